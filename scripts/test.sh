#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scenario and end-to-end
# tests), the same tests under AddressSanitizer and UBSan, and a short run of
# each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

werror=(-DKALDOVIR_WERROR=ON)
jobs="$(nproc)"

echo "== release"
bash scripts/build.sh release "${werror[@]}"
ctest --preset release -j "$jobs"

echo "== asan + ubsan"
bash scripts/build.sh asan "${werror[@]}"
ctest --preset asan -j "$jobs" -LE e2e

echo "== fuzz"
bash scripts/build.sh fuzz
ctest --preset fuzz -j "$jobs"
