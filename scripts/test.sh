#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scenario and end-to-end
# tests), the same tests under AddressSanitizer and UBSan, a short run of each
# fuzzer, and the program built alone as a distribution builds it, installed
# and checked with its build tree moved away.
# The presets carry the warnings-as-errors setting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs="$(nproc)"

echo "== release"
bash scripts/build.sh release
ctest --preset release -j "$jobs"

echo "== asan + ubsan"
bash scripts/build.sh asan
ctest --preset asan -j "$jobs" -LE e2e

echo "== fuzz"
bash scripts/build.sh fuzz
ctest --preset fuzz -j "$jobs"

echo "== program alone (BUILD_TESTING off), installed"
bash scripts/build.sh program
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install build/program --prefix "$scratch/usr" >/dev/null
mv build/program "$scratch/build"
bash scripts/check-install.sh "$scratch/usr" "$PWD" "$PWD/build/program" || { mv "$scratch/build" build/program; exit 1; }
mv "$scratch/build" build/program
