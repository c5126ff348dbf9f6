#!/usr/bin/env bash
# Configure stops at once and names the Debian package to install when a
# pkg-config module of the program, or a file it reads from one, is missing:
# each case hides one module (or empties wayland-protocols' data folder) from
# a pkg-config path that otherwise has every module of this machine.
#   configure_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# module hidden        the package the error must name
cases="freetype2              libfreetype-dev
fontconfig             libfontconfig-dev
libpng                 libpng-dev
libdrm                 libdrm-dev
sdl2                   libsdl2-dev
x11                    libx11-dev
xrandr                 libxrandr-dev
xscrnsaver             libxss-dev
wayland-client         libwayland-dev
wayland-scanner        libwayland-dev
xkbcommon              libxkbcommon-dev
wayland-protocols      wayland-protocols
wayland-protocols-data wayland-protocols"

# A pkg-config folder with every module there is, less one.
pc_dir_without() {
  local dir="$work/pc-$1" d f
  mkdir -p "$dir"
  IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
  for d in "${dirs[@]}"; do
    for f in "$d"/*.pc; do
      [ -e "$f" ] && [ ! -e "$dir/$(basename "$f")" ] && ln -s "$f" "$dir/"
    done
  done
  rm -f "$dir/$1.pc"
  echo "$dir"
}

configure() {  # PKG_CONFIG_LIBDIR BUILD_DIR
  PKG_CONFIG_LIBDIR="$1" PKG_CONFIG_PATH="" cmake -S "$src" -B "$2" -G Ninja -DBUILD_TESTING=OFF >"$2.log" 2>&1
}

if ! configure "$(pc_dir_without none)" "$work/all"; then
  echo "FAIL: configure fails with every module there: $(tail -5 "$work/all.log")"
  exit 1
fi

while read -r hidden package; do
  if [ "$hidden" = wayland-protocols-data ]; then
    pc="$(pc_dir_without wayland-protocols)"
    mkdir -p "$work/empty-protocols"
    printf 'pkgdatadir=%s\nName: wayland-protocols\nDescription: none\nVersion: 1.31\n' \
      "$work/empty-protocols" >"$pc/wayland-protocols.pc"
  else
    pc="$(pc_dir_without "$hidden")"
  fi
  if configure "$pc" "$work/$hidden"; then
    echo "FAIL: without $hidden configure succeeds"
    failures=$((failures + 1))
  elif ! tr -s ' \n' '  ' <"$work/$hidden.log" | grep -q "install the Debian packages\? \([^ ]* \)*$package\b"; then
    echo "FAIL: without $hidden configure does not name $package:"
    grep -A3 'CMake Error' "$work/$hidden.log" | head -8
    failures=$((failures + 1))
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] || exit 1
echo "configure names the package of every missing module"
