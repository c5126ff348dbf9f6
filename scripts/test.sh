#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scenario and end-to-end
# tests), a short run of the benchmarks (every figure must be measurable), the
# same tests under AddressSanitizer and UBSan, the unit and scenario tests under
# ThreadSanitizer, a short run of each fuzzer, the
# unit and scenario tests cross-built for arm64 and run under qemu-user, the
# program built alone as a distribution builds it, installed and checked with
# its build tree moved away, the Debian package built, linted and installed
# into a scratch root, and last a few planted faults that the tests must catch.
# The presets carry the warnings-as-errors setting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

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

echo "== program alone (BUILD_TESTING off), installed"
bash scripts/build.sh program
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install build/program --prefix "$scratch/usr" >/dev/null
mv build/program "$scratch/build"
bash scripts/check-install.sh "$scratch/usr" "$PWD" "$PWD/build/program" || { mv "$scratch/build" build/program; exit 1; }
mv "$scratch/build" build/program

echo "== Debian package"
deb="$(bash scripts/package.sh)"
bash scripts/check-deb.sh "$deb" "$PWD"

# A few planted faults, from the files the latest commits changed, must each
# make a test fail: release and ASan builds as they were built above.
echo "== planted faults"
python3 tools/planted_faults.py --in-place --changed-since HEAD~20 --most 4 --jobs "$jobs"
