#!/usr/bin/env bash
# Builds the program and runs it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
exec build/release/kaldovir "$@"
