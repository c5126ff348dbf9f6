#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scenario and end-to-end
# tests), a short run of the benchmarks (every figure must be measurable), the
# same tests under AddressSanitizer and UBSan, the unit and scenario tests under
# ThreadSanitizer, a short run of each fuzzer, the unit and scenario tests
# cross-built for arm64 and run under qemu-user, the program built alone as a
# distribution builds it, installed and checked with its build tree moved away,
# the Debian package built, linted and installed into a scratch root, and the
# program built from the README on a fresh Debian 12 chroot, its package
# installed into another (scripts/test-chroot.sh), and last a few planted
# faults that the tests must catch.
# The presets carry the warnings-as-errors setting.
#
# What it changes on this machine, where not done already:
# - installs the Debian packages of every group of scripts/install-deps.sh with
#   apt-get, through sudo when not root (about 680 with their dependencies on
#   a fresh Debian 12, the program's own 250 of them: compilers, X servers,
#   compositors, a cross tool chain);
# - adds the arm64 architecture to dpkg, for the cross build's libraries;
# - mounts binfmt_misc and registers qemu's arm64 handler with the kernel,
#   until the next boot, so that arm64 test binaries run;
# - downloads a minimal Debian 12 (debootstrap) into the temporary folder for
#   the chroots, as root (sudo), and removes it at the end.
# It builds in build/ of this tree and keeps scratch files in the temporary
# folder. KALDOVIR_NO_INSTALL=1 changes nothing: it lists what is missing and
# stops when anything is.
set -euo pipefail
cd "$(dirname "$0")/.."
sed -n '2,/^set -e/{/^#/s/^# \?//p}' "$0"
echo
if [ "${KALDOVIR_NO_INSTALL:-0}" != 0 ]; then
    ready=0
    bash scripts/install-deps.sh --check || ready=1
    bash scripts/arm64-binfmt.sh --check || ready=1
    [ "$ready" = 0 ] || { echo "test.sh: install what is missing, or run without KALDOVIR_NO_INSTALL" >&2; exit 1; }
else
    bash scripts/install-deps.sh
    bash scripts/arm64-binfmt.sh
fi

jobs="$(nproc)"
# Everything the tests need is installed above: a test that cannot run is an error.
export KALDOVIR_REQUIRE_E2E_TOOLS=1
run_ctest() {
    local log status=0
    log=$(mktemp)
    ctest "$@" | tee "$log" || status=1
    if grep -q '(Skipped)$' "$log"; then
        echo "some tests were skipped" >&2
        status=1
    fi
    rm -f "$log"
    return "$status"
}

echo "== release"
bash scripts/build.sh release
run_ctest --preset release -j "$jobs"

echo "== benchmarks (short)"
bench/run --short

echo "== asan + ubsan"
bash scripts/build.sh asan
run_ctest --preset asan -j "$jobs" -LE e2e

echo "== tsan (suppressions: tests/tsan.supp)"
bash scripts/build.sh tsan
run_ctest --preset tsan -j "$jobs"

echo "== fuzz"
bash scripts/build.sh fuzz
run_ctest --preset fuzz -j "$jobs"

echo "== arm64 under qemu-user"
bash scripts/test-arm64.sh

echo "== program alone (preset deb: BUILD_TESTING off, hardened), installed"
deb="$(bash scripts/package.sh)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install build/deb --prefix "$scratch/usr" >/dev/null
mv build/deb "$scratch/build"
bash scripts/check-install.sh "$scratch/usr" "$PWD" "$PWD/build/deb" || { mv "$scratch/build" build/deb; exit 1; }
mv "$scratch/build" build/deb

echo "== Debian package"
bash scripts/check-deb.sh "$deb" "$PWD"

echo "== fresh Debian 12 chroots: the README's packages and commands, the package installed"
bash scripts/test-chroot.sh

# A few planted faults, from the files the latest commits changed, must each
# make a test fail: release and ASan builds as they were built above.
echo "== planted faults"
python3 tools/planted_faults.py --in-place --changed-since HEAD~20 --most 4 --jobs "$jobs"
