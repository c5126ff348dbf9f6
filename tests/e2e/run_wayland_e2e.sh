#!/usr/bin/env bash
# Natively on Wayland (a headless sway): the presented frame is, pel for pel,
# what --render draws at the output's physical size, at output scale 1 and 2
# (the window named by its desktop entry and holding off idleness meanwhile)
# and on the second of two outputs with --display 1, and after each P through
# every image; --list-displays names the outputs with their scales. At scale
# 1.5, whose units do not divide 1024x768, and through Xwayland on the scaled
# output the program says in one line that pels do not map 1:1; through
# Xwayland at scale 1 the frame is exact too, and on the wrong output the program says where it went and
# exits 1; a signal and a lost compositor end it.
#   run_wayland_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_wayland_e2e.sh BUILD_DIR}" && pwd)
W=1024
H=768
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"
. "$here/sway_lib.sh"

# Green with the fine grid: lines and outline on every edge pel.
store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'
chmod 777 "$XDG_CONFIG_HOME" "${profile%/*}" && chmod 666 "$profile"  # the Xwayland run is the sway user's

# The program as an X11 client of sway's Xwayland, which only lets sway's user
# in; that user may not reach the build tree, so it runs a copy in $work.
cp "$kaldovir" "$work/kaldovir-x11"
chmod 755 "$work/kaldovir-x11"
run_xwayland() {
    clear_app_output
    (cd "$work" && exec "${as_sway_user[@]}" env DISPLAY="$(cat "$runtime/x11-display")" SDL_VIDEODRIVER=x11 \
        "$work/kaldovir-x11" "$@") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
}

context="output scale 1"
start_sway ${W}x$H 1 || fail "sway did not start"
render scale1
exact_run scale1 $W $H HEADLESS-1
echo "$context: the frame is the --render image, pel for pel"

# While the image shows, the window holds an idle inhibitor and names its desktop entry.
run_wayland
poll 20 not_image scale1 $W $H || fail "no About box"
wkey Return
poll 20 shows_render scale1 $W $H || fail "the screen is not the image: $(head -3 "$work/diff.err")"
swaymsg -t get_tree >"$work/tree.json"
grep -q '"app_id": "kaldovir"' "$work/tree.json" || fail "no app_id kaldovir in sway's tree"
grep -q '"inhibit_idle": true' "$work/tree.json" && grep -q '"application": "enabled"' "$work/tree.json" ||
    fail "no idle inhibitor: $(grep -A3 idle "$work/tree.json")"
wkey Escape
expect_end 0
echo "$context: while the image shows, sway lists the window as app_id kaldovir with an application idle inhibitor"

# P from Crosshatch 1 through every image, round to it again, each exact.
context="P through every image"
patterns=0
while (cd "$work" && "$kaldovir" --render probe.png --size 8x8 --pattern "$patterns") 2>/dev/null; do
    render "pattern$patterns" --pattern "$patterns"
    patterns=$((patterns + 1))
done
[ "$patterns" -gt "$motion" ] || fail "--pattern took only $patterns images"
run_wayland
poll 20 not_image scale1 $W $H HEADLESS-1 || fail "no About box"
wkey Return
poll 20 shows_render scale1 $W $H HEADLESS-1 || fail "the screen is not the image: $(head -3 "$work/diff.err")"
# Motion's still rows: those --render draws too.
still_as_render() {
    shot "$work/screen.rgb" HEADLESS-1 && still_rows "$work/screen.rgb" "$work/screen-still.rgb" &&
        still_rows "$work/$1.rgb" "$work/ref-still.rgb" &&
        "$screen_diff" "$work/ref-still.rgb" "$work/screen-still.rgb" $W "$(still_height)" --depth 24 >"$work/diff.err"
}
for ((i = 1; i <= patterns; i++)); do
    wkey p
    shown=$(((1 + i) % patterns))
    if [ "$shown" = "$motion" ]; then
        poll 20 still_as_render "pattern$shown" || fail "P: Motion's still rows are not --render's: $(head -3 "$work/diff.err")"
    else
        poll 20 shows_render "pattern$shown" $W $H HEADLESS-1 || fail "P: the screen is not pattern$shown: $(head -3 "$work/diff.err")"
    fi
done
wkey Escape
expect_end 0
echo "$context: each of the $patterns images is the --render image, pel for pel"

context="output scale 2"
swaymsg output HEADLESS-1 scale 2 >/dev/null
"$kaldovir" --list-displays >"$work/list.out" 2>"$work/list.err" || fail "--list-displays"
[ "$(cat "$work/list.out")" = "0: HEADLESS-1 ${W}x$H at 0,0 scale 2 (wayland)" ] ||
    fail "--list-displays: $(cat "$work/list.out")"
render scale2  # the size from the output: its physical pixels
[ "$(stat -c %s "$work/scale2.rgb")" = $((W * H * 3)) ] || fail "--render took another size than the mode"
exact_run scale2 $W $H HEADLESS-1
echo "$context: the frame is the --render image at the physical size, pel for pel"

context="output scale 1.5"
# 1024 / 1.5 is no whole number of sway's units: the window lies at fractions of a pixel.
swaymsg output HEADLESS-1 scale 1.5 >/dev/null
run_wayland
poll 20 said_once || fail "no warning"
grep -qx "kaldovir: warning: output HEADLESS-1 (${W}x$H, scale 1.5): its size in the compositor's units, 682x512, is not ${W}x$H divided by its scale, .*; set a scale that divides ${W}x$H (1, 2 or 4)" \
    "$work/app.err" || fail "the warning: $(cat "$work/app.err")"
kill -TERM "$app_pid"
expect_end 0
echo "$context: 1024x768 does not divide by 1.5 into sway's whole units: one line says so, naming the size"
swaymsg output HEADLESS-1 scale 2 >/dev/null

context="Xwayland on the scaled output"
swaymsg exec "echo \$DISPLAY >$runtime/x11-display" >/dev/null
poll 10 test -s "$runtime/x11-display" || fail "sway told no X11 display"
chmod 777 "$work"
run_xwayland
poll 20 said_once || fail "no warning"
grep -qx "kaldovir: warning: output HEADLESS-1 (${W}x$H, scale 2) shows this X11 window scaled through Xwayland: .*" \
    "$work/app.err" || fail "the warning: $(cat "$work/app.err")"
kill -TERM "$app_pid"
expect_end 0
echo "$context: one line says so"

context="two outputs"
swaymsg output HEADLESS-1 scale 1 >/dev/null
swaymsg create_output >/dev/null
swaymsg output HEADLESS-2 mode 800x600 scale 1 pos $W 0 >/dev/null
two_outputs() { [ "$("$kaldovir" --list-displays 2>/dev/null | grep -c '^1: HEADLESS-2 800x600 ')" = 1 ]; }
poll 10 two_outputs || fail "--list-displays: $("$kaldovir" --list-displays 2>&1)"
render second --display 1
[ "$(stat -c %s "$work/second.rgb")" = $((800 * 600 * 3)) ] || fail "--render --display 1 took another size"
swaymsg focus output HEADLESS-1 >/dev/null  # not where the window is to go
exact_run second 800 600 HEADLESS-2 --display 1
echo "$context: --display 1 fills the second output with the --render image, pel for pel"

# Through Xwayland on an output at scale 1 the X11 window is 1:1 as well.
swaymsg focus output HEADLESS-1 >/dev/null
run_xwayland
poll 20 not_image scale1 $W $H HEADLESS-1 || fail "no About box through Xwayland"
wkey Return
poll 20 shows_render scale1 $W $H HEADLESS-1 || fail "through Xwayland the screen is not the image: $(head -3 "$work/diff.err")"
[ ! -s "$work/app.err" ] || fail "through Xwayland it said: $(cat "$work/app.err")"
wkey Escape
expect_end 0
echo "$context: through Xwayland at scale 1 the frame is the --render image, pel for pel"

# Through Xwayland sway puts a new window on the focused output: said, status 1.
swaymsg focus output HEADLESS-1 >/dev/null
run_xwayland --display 1
expect_end 1
[ "$(cat "$work/app.err")" = "kaldovir: the window went to display 0, not to display 1 as asked (the window manager put it there)" ] ||
    fail "Xwayland, --display 1: $(cat "$work/app.err")"
echo "$context: through Xwayland on the wrong output, one line and status 1"

context="ended by the host"
run_wayland
poll 20 not_image scale1 $W $H HEADLESS-1 || fail "no About box"
kill -TERM "$app_pid"
expect_end 0 2
run_wayland
poll 20 not_image scale1 $W $H HEADLESS-1 || fail "no About box"
stop_sway
expect_end 1 2
[ "$(cat "$work/app.err")" = "kaldovir: the connection to the Wayland compositor $WAYLAND_DISPLAY was lost" ] ||
    fail "stderr: $(cat "$work/app.err")"
echo "$context: SIGTERM ends it with status 0; the compositor gone, one line and status 1"
