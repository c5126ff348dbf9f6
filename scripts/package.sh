#!/usr/bin/env bash
# Builds the Debian package from the release preset and prints its path
# (build/release/kaldovir_VERSION_ARCH.deb). Install it with
#   sudo apt-get install ./build/release/kaldovir_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build test bench package >&2
bash scripts/build.sh release >&2
rm -f build/release/kaldovir_*.deb
log="$(cpack --preset deb 2>&1)" || { echo "$log" >&2; exit 1; }
ls build/release/kaldovir_*.deb
