#!/usr/bin/env bash
# A first start as a new user meets it, on X11 (Xvfb, at scale 1 and at the
# scale Xft.dpi sets) or natively on Wayland (a headless sway at scale 2):
# the About box, then the help box over the image, any key closing it; F1
# shows it again; the boxes at the output's scale, each screen against the
# screen model; the next start, with the choice stored, shows no help box.
#   run_first_start_e2e.sh BUILD_DIR x11|wayland
set -euo pipefail

build=$(cd "${1:?usage: run_first_start_e2e.sh BUILD_DIR x11|wayland}" && pwd)
host=${2:?usage: run_first_start_e2e.sh BUILD_DIR x11|wayland}
W=1600
H=1200
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
model_diff=$build/tests/e2e/model_diff

. "$here/xvfb_lib.sh"
if [ "$host" = wayland ]; then
    . "$here/sway_lib.sh"
    screen() { shot "$1"; }
    press() { wkey "$1"; }
    launch() {
        clear_app_output
        (cd "$work" && exec "$kaldovir") >"$work/app.out" 2>"$work/app.err" &
        app_pid=$!
    }
else
    screen() { capture "$1"; }
    press() { key "$1"; }
    launch() { run_app; }
fi

# shows WORDS...: the screen is what the model says for them (polled: the
# program may still be drawing).
shows() { screen "$work/screen.rgb" && "$model_diff" "$work/screen.rgb" $W $H 24 "$@" >"$work/model.err"; }
expect() { poll 20 shows "$@" || fail "not $*: $(head -4 "$work/model.err")"; }

# first_start SCALE: a fresh user's first start and the next one.
first_start() {
    local scale=$1
    rm -rf "$XDG_CONFIG_HOME"
    launch
    expect scale "$scale" about
    press Return
    expect image 0 0 0 0 scale "$scale" help
    press space
    expect image 0 0 0 0
    press F1
    expect image 0 0 0 0 scale "$scale" help
    press Escape  # closes the help box alone
    expect image 0 0 0 0
    press Escape
    expect_end 0
    [ -s "$profile" ] || fail "the choice was not stored in $profile"
    [ "$(stat -c %a "${profile%/*}")" = 700 ] || fail "the settings folder is open to others"
    [ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
    launch
    expect scale "$scale" about
    press Return
    expect image 0 0 0 0
    press Escape
    expect_end 0
}

if [ "$host" = wayland ]; then
    context="Wayland, output scale 2"
    start_sway ${W}x$H 2 || fail "sway did not start"
    first_start 2
    echo "$context: the About box, then the help box at scale 2 over the 1:1 image; F1 again; none the next time"
else
    start_xvfb 24 || fail "Xvfb did not start"
    context="X11, scale 1"
    first_start 1
    echo "$context: the About box, then the help box over the image; F1 again; none the next time"
    context="X11, Xft.dpi 192"
    echo "Xft.dpi: 192" | DISPLAY=$disp xrdb -merge || fail "xrdb"
    first_start 2
    echo "$context: the boxes at scale 2, the image 1:1"
fi
