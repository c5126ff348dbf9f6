#!/usr/bin/env bash
# Cross-builds the unit and scenario tests for arm64 (Debian's cross toolchain
# over multiarch :arm64 libraries, without the SDL driver) and runs them under
# qemu-user, which the kernel starts for arm64 binaries (arm64-binfmt.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh cross
bash scripts/arm64-binfmt.sh
bash scripts/build.sh arm64
ctest --preset arm64 -j "$(nproc)"
