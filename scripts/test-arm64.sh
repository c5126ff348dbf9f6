#!/usr/bin/env bash
# Cross-builds the unit and scenario tests for arm64 (Debian's cross toolchain
# over multiarch :arm64 libraries, without the SDL driver) and runs them under
# qemu-user. Death tests run their own binary again, so the kernel must hand
# arm64 binaries to qemu: the binfmt_misc entry that qemu-user-binfmt ships is
# registered here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh cross

binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  mountpoint -q "$binfmt" || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  grep -v '^#' /usr/lib/binfmt.d/qemu-aarch64.conf | $sudo tee "$binfmt/register" >/dev/null
fi

bash scripts/build.sh arm64
ctest --preset arm64 -j "$(nproc)"
