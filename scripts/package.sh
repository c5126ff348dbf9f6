#!/usr/bin/env bash
# Builds the Debian package of the program alone (preset deb: no tests, no
# benchmarks) with Debian's hardening flags, and prints its path
# (build/deb/kaldovir_VERSION_ARCH.deb). It installs only the packages of the
# build and package groups. Install the result with
#   sudo apt-get install ./build/deb/kaldovir_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build package >&2
# All of Debian's hardening: the stack protector, fortified functions,
# read-only relocations bound at start (PIE is the compiler's default).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
bash scripts/build.sh deb \
  -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" >&2
rm -f build/deb/kaldovir_*.deb
log="$(cpack --preset deb 2>&1)" || { echo "$log" >&2; exit 1; }
ls build/deb/kaldovir_*.deb
