#!/usr/bin/env bash
# Makes the kernel hand arm64 binaries to qemu-user, as the arm64 test run
# needs (death tests run their own binary again). A handler that works
# already (registered by the host, or earlier) is kept; else binfmt_misc is
# mounted where it is not, and qemu-user-binfmt's entry registered or, where
# it exists but is off, turned on. It lasts until the next boot.
#   arm64-binfmt.sh [--check]   --check (or KALDOVIR_NO_INSTALL=1): only say
#                               whether it works, status 1 when it does not
set -euo pipefail
probe=/lib/ld-linux-aarch64.so.1   # libc6:arm64's loader, an arm64 program
runs() { [ -e "$probe" ] && "$probe" --version >/dev/null 2>&1; }
runs && exit 0
if [ "${1:-}" = --check ] || [ "${KALDOVIR_NO_INSTALL:-0}" != 0 ]; then
  echo "missing: the kernel's binfmt_misc handler for arm64 binaries (qemu-user-binfmt's, registered by scripts/arm64-binfmt.sh)"
  exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
binfmt=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-aarch64.conf
if ! mountpoint -q "$binfmt"; then
  echo "arm64-binfmt.sh: mounting binfmt_misc on $binfmt"
  $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ -e "$binfmt/qemu-aarch64" ]; then
  echo "arm64-binfmt.sh: turning on the kernel's qemu-aarch64 handler"
  echo 1 | $sudo tee "$binfmt/qemu-aarch64" >/dev/null
else
  echo "arm64-binfmt.sh: registering qemu-aarch64 with the kernel (until the next boot)"
  # Another registration between the look and this one leaves "File exists": kept.
  grep -v '^#' "$conf" | $sudo tee "$binfmt/register" >/dev/null 2>&1 || [ -e "$binfmt/qemu-aarch64" ]
fi
runs || { echo "arm64-binfmt.sh: arm64 binaries still do not run (the handler: $(head -2 "$binfmt/qemu-aarch64" | tr '\n' ' '))" >&2; exit 1; }
