#!/usr/bin/env bash
# Configures and builds one preset (release by default) with every core;
# further arguments are cache settings for the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
