#!/usr/bin/env bash
# Installs the Debian packages of the named groups (all groups without
# arguments) with apt-get, through sudo when not root; skips what is already
# there and says what it installs. The cross group also adds the arm64
# architecture to dpkg.
#   install-deps.sh [--list | --check] [GROUP...]
#   --list   print the groups' packages on one line, change nothing
#   --check  print what is missing, change nothing; status 1 when anything is
#            (KALDOVIR_NO_INSTALL=1 makes every call a --check)
# The groups:
#   build    the program alone: compiler, CMake and its libraries (the README's list)
#   test     unit, scenario, end-to-end tests, sanitizers, fuzzers
#   bench    the benchmarks and the libraries they compare against
#   package  the tools that make the .deb
#   lint     the checks of the .deb and of the installed files
#   chroot   the builds in fresh Debian chroots
#   cross    the arm64 cross build of the tests, run under qemu-user
# Add a package to the group of the step that needs it.
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ pkg-config
           libsdl2-dev libx11-dev libxrandr-dev libxss-dev libx11-xcb-dev libxcb-present-dev libwayland-dev wayland-protocols libxkbcommon-dev
           libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev libdrm-dev"
  [test]="libgtest-dev libtsan2 xvfb xdotool x11-apps imagemagick clang-14 libclang-rt-14-dev
          sway grim wtype xwayland xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils openbox xterm weston ibus dbus-x11
          kwin-wayland plasma-wayland-protocols mutter pipewire wireplumber
          gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base dbus-daemon libglib2.0-bin python3 python3-dbus python3-gi
          qemu-system-x86 busybox-static"
  [bench]="libbenchmark-dev libpixman-1-dev libcairo2-dev libxtst-dev libxext-dev"
  [package]="dpkg-dev file"
  [lint]="lintian man-db desktop-file-utils appstream"
  [chroot]="debootstrap"
  [cross]="crossbuild-essential-arm64 qemu-user qemu-user-binfmt
           libfreetype-dev:arm64 libfontconfig-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64"
)
order=(build test bench package lint chroot cross)

mode=install
case "${1:-}" in
  --list) mode=list; shift ;;
  --check) mode=check; shift ;;
esac
[ "${KALDOVIR_NO_INSTALL:-0}" = 0 ] || [ "$mode" = list ] || mode=check

chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${order[@]}")
packages=()
for g in "${chosen[@]}"; do
  [ -n "${groups[$g]+set}" ] || { echo "install-deps.sh: no group '$g' (groups: ${order[*]})" >&2; exit 2; }
  # shellcheck disable=SC2206  # the lists are words, split on purpose
  packages+=(${groups[$g]})
done
if [ "$mode" = list ]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$mode" = check ]; then
  echo "missing Debian packages (${chosen[*]}): ${missing[*]}"
  exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':arm64$' && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "install-deps.sh: adding the arm64 architecture to dpkg (dpkg --add-architecture arm64)"
  $sudo dpkg --add-architecture arm64
fi
echo "install-deps.sh: installing ${#missing[@]} packages with their dependencies: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
