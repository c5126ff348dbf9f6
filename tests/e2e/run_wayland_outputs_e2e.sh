#!/usr/bin/env bash
# Natively on Wayland (a headless sway) on outputs that are turned, mirrored
# or scaled: the presented frame is, pel for pel, what --render draws at the
# output's size as the user sees it, and nothing is said; --list-displays
# shows the turned size and the transform, and the scale as set. A scale
# that does not divide the output's size is said in one line.
#   run_wayland_outputs_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_wayland_outputs_e2e.sh BUILD_DIR}" && pwd)
W=1920
H=1080
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"
. "$here/sway_lib.sh"

# Green with the fine grid: lines and outline on every edge pel, and a grid
# that starts at one corner, so that a turn the wrong way shows.
store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'

# exact_output NAME MODE SCALE TRANSFORM LISTED: with HEADLESS-1 set so,
# --list-displays says LISTED, and a run shows the --render image.
exact_output() {
    local name=$1 mode=$2 scale=$3 transform=$4 listed=$5
    context="$name"
    swaymsg output HEADLESS-1 mode "$mode" scale "$scale" transform "$transform" >/dev/null
    "$kaldovir" --list-displays >"$work/list.out" 2>"$work/list.err" || fail "--list-displays"
    [ "$(cat "$work/list.out")" = "0: HEADLESS-1 $listed (wayland)" ] || fail "--list-displays: $(cat "$work/list.out")"
    local size=${listed%% *}
    render "$name"
    exact_run "$name" "${size%x*}" "${size#*x}" HEADLESS-1
    echo "$name: the frame is the --render image at $size, pel for pel, nothing said"
}

start_sway ${W}x$H 1 || fail "sway did not start"
# sway turns clockwise, Wayland counts counter-clockwise: sway's 90 is Wayland's 270.
exact_output "transform 90" ${W}x$H 1 90 "1080x1920 at 0,0 scale 1 transform 270"
exact_output "transform 270" ${W}x$H 1 270 "1080x1920 at 0,0 scale 1 transform 90"
exact_output "transform 90 at scale 2" ${W}x$H 2 90 "1080x1920 at 0,0 scale 2 transform 270"
exact_output "mirrored and turned" ${W}x$H 1 flipped-90 "1080x1920 at 0,0 scale 1 transform flipped-270"
# sway offers no fractional-scale protocol: through the viewport all the same.
exact_output "scale 1.25" ${W}x$H 1.25 normal "1920x1080 at 0,0 scale 1.25"
exact_output "scale 1.5" ${W}x$H 1.5 normal "1920x1080 at 0,0 scale 1.5"
exact_output "scale 1.5 turned" ${W}x$H 1.5 180 "1920x1080 at 0,0 scale 1.5 transform 180"

context="scale 3 on 1024x768"
swaymsg output HEADLESS-1 mode 1024x768 scale 3 transform normal >/dev/null
run_wayland
poll 20 said_once || fail "no warning"
grep -qx "kaldovir: warning: output HEADLESS-1 (1024x768, scale 3): 1024x768 is not a multiple of the scale 3, .*; set a scale that divides 1024x768 (1, 2 or 4)" \
    "$work/app.err" || fail "the warning: $(cat "$work/app.err")"
kill -TERM "$app_pid"
expect_end 0
echo "$context: the size does not divide by the scale: one line says so, naming the size and what to do"
