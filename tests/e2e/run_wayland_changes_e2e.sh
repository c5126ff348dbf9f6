#!/usr/bin/env bash
# Natively on Wayland (a headless sway), the output changed while the image
# shows: a new scale or place, or a half turn, keeps the screen's size, and the
# program follows it, the frame again the --render image pel for pel and
# nothing said; a new mode or a quarter turn does not, and the program says
# so in one line, saves the choice and exits 1.
#   run_wayland_changes_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_wayland_changes_e2e.sh BUILD_DIR}" && pwd)
W=1920
H=1080
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"
. "$here/sway_lib.sh"

# Green with the fine grid, the choice each run starts from.
fresh_profile() { store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'; }
fresh_profile

# showing NAME WIDTH HEIGHT ARGS...: the program runs, past its About box,
# showing the --render image NAME.
showing() {
    local name=$1 w=$2 h=$3
    shift 3
    run_wayland "$@"
    poll 20 not_image "$name" "$w" "$h" || fail "no About box"
    wkey Return
    poll 20 shows_render "$name" "$w" "$h" || fail "the screen is not the image: $(head -3 "$work/diff.err")"
}
# followed NAME WIDTH HEIGHT: after the change the frame is the image again,
# nothing was said, and Esc ends the program with status 0.
followed() {
    poll 20 shows_render "$1" "$2" "$3" || fail "the screen is not the image after the change: $(head -3 "$work/diff.err")"
    [ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
    wkey Escape
    expect_end 0
    echo "$context: followed, the frame is the --render image at $2x$3 again, pel for pel, nothing said"
}
# choose NAME WIDTH HEIGHT: P steps to the next pattern, which
# shows instead of the image NAME.
choose() {
    wkey p
    poll 20 not_image "$@" || fail "P did not change the image"
}
# ended LINE: the program said LINE, saved the choice P made and exited
# with status 1.
ended() {
    expect_end 1
    [ "$(cat "$work/app.err")" = "kaldovir: $1" ] || fail "stderr: $(cat "$work/app.err")"
    grep -q '^PATTERN = hex:02 00 00 00$' "$profile" || fail "the choice was not saved: $(cat "$profile")"
    fresh_profile
    echo "$context: one line, the choice saved, status 1"
}

start_sway ${W}x$H 1 || fail "sway did not start"
render full
render small --size 1024x768

context="scale 1 to 2"
showing full $W $H
swaymsg output HEADLESS-1 scale 2 >/dev/null
followed full $W $H

context="transform normal to 180"
swaymsg output HEADLESS-1 scale 1 >/dev/null
showing full $W $H
swaymsg output HEADLESS-1 transform 180 >/dev/null
followed full $W $H
swaymsg output HEADLESS-1 transform normal >/dev/null

context="place 0,0 to 200,100"
showing full $W $H
swaymsg output HEADLESS-1 pos 200 100 >/dev/null
followed full $W $H
swaymsg output HEADLESS-1 pos 0 0 >/dev/null

context="mode 1920x1080 to 1280x1024"
showing full $W $H
choose full $W $H
swaymsg output HEADLESS-1 mode 1280x1024 >/dev/null
ended "output HEADLESS-1 changed from 1920x1080 to 1280x1024 while the image showed; start the program again to fill it"

context="mode 1024x768 to 1920x1080"
swaymsg output HEADLESS-1 mode 1024x768 >/dev/null
showing small 1024 768
choose small 1024 768
swaymsg output HEADLESS-1 mode ${W}x$H >/dev/null
ended "output HEADLESS-1 changed from 1024x768 to 1920x1080 while the image showed; start the program again to fill it"

context="transform normal to 90"
showing full $W $H
choose full $W $H
swaymsg output HEADLESS-1 transform 90 >/dev/null
ended "output HEADLESS-1 changed from 1920x1080 to 1080x1920 (transform 270) while the image showed; start the program again to fill it"
