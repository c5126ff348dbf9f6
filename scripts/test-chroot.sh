#!/usr/bin/env bash
# Builds the program as a new user would on a fresh Debian 12: in a minbase
# debootstrap from the mirror this machine's apt uses, with exactly the
# packages the README lists and its CMake commands, then the Debian package
# with scripts/package.sh; installs that package into a second fresh copy of
# the same debootstrap, where kaldovir --version, --render and a start without
# a display must work. Runs as root (through sudo otherwise), in a mount
# namespace of its own, so its mounts go with it; the chroots lie in the
# temporary folder and are removed at the end.
#   test-chroot.sh [--suite]
#   --suite: instead, runs bash scripts/test.sh in the first chroot, as its
#            first run on a new machine (binfmt_misc not mounted there)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi
if [ -z "${KALDOVIR_CHROOT_NS:-}" ]; then
  # Inside a chroot whose root is no mount point the propagation cannot be
  # changed; the mounts are then undone by the trap below alone.
  propagation=private
  unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
  exec env KALDOVIR_CHROOT_NS=1 unshare --mount --propagation "$propagation" bash "$0" "$@"
fi
suite=0
[ "${1:-}" = --suite ] && suite=1

work="$(mktemp -d)"
# The mounts under the chroots go first, the innermost first.
unmount_all() { findmnt -rn -o TARGET | grep "^$work/" | sort -r | xargs -r umount -l; }
trap 'unmount_all; rm -rf --one-file-system "$work"' EXIT
took() { echo "test-chroot: $1 in $((SECONDS - start)) s"; start=$SECONDS; }
start=$SECONDS

mirror="$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' | awk '$1 == "bookworm" { print $2; exit }')"
[ -n "$mirror" ] || { echo "test-chroot: this machine's apt has no bookworm source to take a mirror from" >&2; exit 1; }
debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; exit 1; }
# The same sources as this machine, with its apt's checks of their dates.
rm -f "$work/base/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$work/base/etc/apt/sources.list.d/" 2>/dev/null || true
cp /etc/apt/sources.list.d/*.list "$work/base/etc/apt/sources.list.d/" 2>/dev/null || true
[ ! -f /etc/apt/sources.list ] || cp /etc/apt/sources.list "$work/base/etc/apt/"
apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' >"$work/base/etc/apt/apt.conf.d/50host" || true
took "debootstrap from $mirror"

fresh() {  # NAME: a copy of the debootstrap with /proc
  cp -a "$work/base" "$work/$1"
  mount -t proc proc "$work/$1/proc"
}
inside() {  # ROOT COMMAND: runs COMMAND in ROOT's /src as a login would
  chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "cd /src && $2"
}
installs() {  # the summary line of an apt-get install
  grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' || true
}

fresh a
mkdir "$work/a/src"
tar -C "$top" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/a/src" -xf -

if [ "$suite" = 1 ]; then
  mount --rbind /dev "$work/a/dev"
  mount -t sysfs sysfs "$work/a/sys"
  mount -t tmpfs tmpfs "$work/a/tmp"
  mount -t tmpfs tmpfs "$work/a/run"
  mountpoint -q "$work/a/proc/sys/fs/binfmt_misc" && { echo "test-chroot: binfmt_misc is mounted already" >&2; exit 1; }
  inside "$work/a" "apt-get update -qq && apt-get install -y -qq --no-install-recommends ca-certificates sudo >/dev/null"
  status=0
  inside "$work/a" "CI=true bash scripts/test.sh" >"$work/suite.log" 2>&1 || status=$?
  grep -E '^== |tests passed|check-deb: .*passed|test-chroot: ' "$work/suite.log" || true
  took "bash scripts/test.sh in a fresh chroot (status $status)"
  [ "$status" = 0 ] || { tail -60 "$work/suite.log"; exit 1; }
  exit 0
fi

packages="$(bash "$top/scripts/readme-packages.sh" "$top/README.md")"
echo "test-chroot: the README's packages: $packages"
inside "$work/a" "apt-get update -qq && apt-get install -y --no-install-recommends $packages" >"$work/a.log" 2>&1 ||
  { tail -20 "$work/a.log" >&2; exit 1; }
echo "test-chroot: $(installs <"$work/a.log")"
took "the README's packages installed"

# The README's CMake commands as they stand, run as root.
mapfile -t commands < <(grep -E '^(sudo )?cmake ' "$top/README.md" | sed 's/^sudo //')
[ ${#commands[@]} -ge 2 ] || { echo "test-chroot: the README has no CMake commands" >&2; exit 1; }
for c in "${commands[@]}"; do
  echo "test-chroot: $c"
  inside "$work/a" "$c" >"$work/cmake.log" 2>&1 || { tail -30 "$work/cmake.log" >&2; exit 1; }
done
inside "$work/a" "kaldovir --version"
took "built with the README's CMake commands"

deb="$(inside "$work/a" "bash scripts/package.sh" 2>"$work/package.log")" || { tail -30 "$work/package.log" >&2; exit 1; }
grep '^install-deps.sh: ' "$work/package.log" | sed 's/^/test-chroot: package.sh: /' || true
took "the package built by scripts/package.sh"

fresh b
mkdir "$work/b/src"
cp "$work/a/src/$deb" "$work/b/src/"
inside "$work/b" "apt-get update -qq && apt-get install -y --no-install-recommends ./$(basename "$deb")" >"$work/b.log" 2>&1 ||
  { tail -20 "$work/b.log" >&2; exit 1; }
echo "test-chroot: the .deb: $(installs <"$work/b.log")"
version="$(inside "$work/b" "kaldovir --version" | head -1)"
echo "test-chroot: installed: $version"
[[ "$version" == "kaldovir "[0-9]* ]] || { echo "test-chroot: kaldovir --version printed '$version'" >&2; exit 1; }
inside "$work/b" "cd /tmp && kaldovir --render image.png --size 64x48 --background red --pattern 'crosshatch 2'"
# The PNG signature, then the header's width and height.
header="$(od -An -tx1 -N24 "$work/b/tmp/image.png" | tr -d ' \n')"
[ "$header" = 89504e470d0a1a0a0000000d494844520000004000000030 ] ||
  { echo "test-chroot: --render wrote no 64x48 PNG: $header" >&2; exit 1; }
said="$(inside "$work/b" "cd /tmp && kaldovir" 2>&1)" && { echo "test-chroot: kaldovir started without a display" >&2; exit 1; }
grep -q "no display found" <<<"$said" || { echo "test-chroot: without a display kaldovir said: $said" >&2; exit 1; }
echo "test-chroot: without a display: $said"
took "the package installed and run in a second fresh chroot"
