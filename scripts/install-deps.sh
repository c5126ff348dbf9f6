#!/usr/bin/env bash
# Installs the Debian packages of the named groups (all groups without
# arguments); skips what is already there.
#   build    the program alone: compiler, CMake and its run-time libraries
#   test     unit, scenario, end-to-end tests, sanitizers, fuzzers
#   bench    the benchmarks and the libraries they compare against
#   package  the .deb and the checks of the installed files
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
          gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base dbus-daemon python3 python3-dbus python3-gi
          qemu-system-x86 busybox-static"
  [bench]="libbenchmark-dev libpixman-1-dev libcairo2-dev libxtst-dev libxext-dev"
  [package]="dpkg-dev file man-db lintian desktop-file-utils appstream"
  [cross]="crossbuild-essential-arm64 qemu-user qemu-user-binfmt
           libfreetype-dev:arm64 libfontconfig-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64"
)
order=(build test bench package cross)

chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${order[@]}")
packages=()
for g in "${chosen[@]}"; do
  [ -n "${groups[$g]+set}" ] || { echo "install-deps.sh: no group '$g' (groups: ${order[*]})" >&2; exit 2; }
  # shellcheck disable=SC2206  # the lists are words, split on purpose
  packages+=(${groups[$g]})
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':arm64$' && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
