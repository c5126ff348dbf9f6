#!/usr/bin/env bash
# Builds the program alone (no tests, so only its own packages are needed)
# and runs it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
bash scripts/build.sh program >&2
exec build/program/kaldovir "$@"
