#!/usr/bin/env bash
# Builds the program alone (no tests, so only its own packages are needed)
# and runs it with the given options in the folder it was called from, so
# that --render FILE and a kaldovir.ini there are the caller's.
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
(
    cd "$tree"
    bash scripts/install-deps.sh build
    bash scripts/build.sh program
) >&2
exec "$tree/build/program/kaldovir" "$@"
