#!/usr/bin/env bash
# The monitor asked for and the screen read back, on X11:
#  - --display 1 on a server with two screens fills the second one, pel for
#    pel what --render draws at its size, and leaves the first alone;
#    --list-displays names both; a monitor that is not there is said so,
#    by the program and by --render, with the same status;
#  - --verify finds the screen exact on a bare server (exit 0), and finds the
#    pels another client's window covers, after a frame and over the idle
#    image within 2 s, and pels drawn straight into the idle window within 3 s
#    (exit 1);
#  - the screen saver (after 2 s idle) stays off while the image shows;
#  - the window's class is the desktop entry's name, whatever the binary's.
#   run_x11_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_x11_e2e.sh BUILD_DIR}" && pwd)
W=640
H=480
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff
x_cover=$build/tests/e2e/x_cover
x_saver_state=$build/tests/e2e/x_saver_state

. "$here/xvfb_lib.sh"

# capture_screen N FILE: X screen N of the server as raw 8-bit RGB.
pel_is_about() { [ "$(pel_settled 5 5)" = 008080 ]; }
capture_screen() { xwd -root -silent -display "$disp.$1" | "$convert" xwd:- -depth 8 "rgb:$2"; }
printf '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n' >"$work/kaldovir.ini"

context="two X screens"
start_xvfb 24 -screen 1 800x600x24 || fail "Xvfb did not start"
DISPLAY=$disp "$kaldovir" --list-displays >"$work/list.out" 2>"$work/list.err" || fail "--list-displays failed"
[ "$(grep -c '^[01]: .* scale 1 (x11)$' "$work/list.out")" = 2 ] || fail "--list-displays: $(cat "$work/list.out")"
grep -q '^1: .* 800x600 ' "$work/list.out" || fail "--list-displays: $(cat "$work/list.out")"
# SDL_VIDEODRIVER as SDL reads it: a list, any case; a virtual driver only when named.
[ "$(DISPLAY=$disp SDL_VIDEODRIVER=X11,offscreen "$kaldovir" --list-displays)" = "$(cat "$work/list.out")" ] ||
    fail "SDL_VIDEODRIVER=X11,offscreen"
env -u DISPLAY SDL_VIDEODRIVER=OFFSCREEN "$kaldovir" --list-displays | grep -q '^0: .* (offscreen)$' ||
    fail "SDL_VIDEODRIVER=OFFSCREEN"

status=0
(cd "$work" && DISPLAY=$disp "$kaldovir" --render none.png --display 3) 2>"$work/render.err" || status=$?
[ "$status" = 2 ] && [ "$(cat "$work/render.err")" = "kaldovir: display 3 does not exist; 2 displays found (0 .. 1)" ] ||
    fail "--render --display 3: status $status, $(cat "$work/render.err")"
(cd "$work" && DISPLAY=$disp "$kaldovir" --render second.png --display 1) || fail "--render --display 1 failed"
"$convert" "$work/second.png" -depth 8 "rgb:$work/second.rgb"
[ "$(stat -c %s "$work/second.rgb")" = $((800 * 600 * 3)) ] || fail "--render took another size than screen 1's"

run_app --display 2
expect_end 2  # a bad value, as with --render
[ "$(cat "$work/app.err")" = "kaldovir: display 2 does not exist; 2 displays found (0 .. 1)" ] ||
    fail "--display 2: $(cat "$work/app.err")"

capture_screen 0 "$work/first-before.rgb"
run_app --display 1
second_is_image() {
    capture_screen 1 "$work/screen1.rgb" &&
        "$screen_diff" "$work/second.rgb" "$work/screen1.rgb" 800 600 --depth 24 >"$work/diff.err"
}
second_has_about() {
    capture_screen 1 "$work/screen1.rgb" && [ "$(od -An -tx1 -j 15 -N3 "$work/screen1.rgb" | tr -d ' \n')" = 008080 ]
}
poll 20 second_has_about || fail "no About box on screen 1"
key Return
poll 20 second_is_image || fail "screen 1 is not the image: $(cat "$work/diff.err")"
capture_screen 0 "$work/first-after.rgb"
cmp -s "$work/first-before.rgb" "$work/first-after.rgb" || fail "screen 0 changed"
key Escape
expect_end 0
echo "$context: --display 1 fills screen 1 exactly, the rest as said"
stop_server

context="--verify"
start_xvfb 24 || fail "Xvfb did not start"
readonly exact="kaldovir: verify: exact: 640 x 480 pels"
said() { grep -qxF "$1" "$work/app.out"; }
run_app --verify
poll 20 said "$exact" || fail "not exact at start"
key Escape  # the About box takes only Enter
changed_by Return || fail "Return did not close the About box"
key Escape
expect_end 0
[ "$(sort -u "$work/app.out")" = "$exact" ] || fail "more than exact: $(cat "$work/app.out")"

# A panel of another client over the bottom 30 rows, then a frame to check.
run_app --verify
poll 20 said "$exact" || fail "not exact at start"
key Return
DISPLAY=$disp "$x_cover" 0 450 640 30 ff00ff &
cover_pid=$!
covered() { [ "$(pel_now 10 470)" = ff00ff ]; }
poll 20 covered || fail "the cover did not show"
key Right
poll 20 said "kaldovir: verify: 19200 of 307200 pels differ, within x 0..639, y 0..29 (origin lower-left)" ||
    fail "the covered rows were not found"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
key Escape
expect_end 1

# A window over the idle image: nothing is drawn, the screen is read back anyway.
run_app --verify
poll 20 said "$exact" || fail "not exact at start"
key Return
DISPLAY=$disp "$x_cover" 100 0 200 30 ff00ff &
cover_pid=$!
poll 2 said "kaldovir: verify: 6000 of 307200 pels differ, within x 100..299, y 450..479 (origin lower-left)" ||
    fail "the window over the idle image was not found within 2 s: $(cat "$work/app.out")"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
[ "$(tail -n1 "$work/app.out")" = "$exact" ] || poll 2 eval '[ "$(tail -n1 "$work/app.out")" = "$exact" ]' ||
    fail "not exact again once uncovered: $(cat "$work/app.out")"
key Escape
expect_end 1

# Pels drawn straight into the program's window by another client: no expose,
# no change of visibility, nothing drawn by the program; the once-a-second look
# finds them.
run_app --verify
poll 20 said "$exact" || fail "not exact at start"
key Return
poll 20 eval '! pel_is_about' || fail "the About box did not close"
window=$(DISPLAY=$disp xdotool search --classname '^kaldovir$' | head -n1)
[ -n "$window" ] || fail "no window of class kaldovir"
DISPLAY=$disp "$x_cover" 10 20 40 5 ff00ff "$window" || fail "could not draw into the window"
poll 3 said "kaldovir: verify: 200 of 307200 pels differ, within x 10..49, y 455..459 (origin lower-left)" ||
    fail "pels drawn into the idle window were not found within 3 s: $(cat "$work/app.out")"
key Escape
expect_end 1
echo "$context: exact on a bare server, the covering window found, after a frame and over the idle image; pels drawn into the idle window found"
stop_server

context="screen saver"
start_xvfb 24 || fail "Xvfb did not start"
saver() { [ "$(DISPLAY=$disp "$x_saver_state")" = "$1" ]; }
DISPLAY=$disp xset s 2 0
poll 10 saver on || fail "the screen saver never came on by itself"
DISPLAY=$disp xset s reset
run_app
poll 20 pel_is_about || fail "no About box"
key Return
sleep 5  # what is asked is that nothing happens for a while
saver off || fail "the screen saver came on while the image showed"
key Escape
expect_end 0
echo "$context: it came on after 2 s idle without the program, and stays off 5 s into the image"

context="window class"
cp "$kaldovir" "$work/renamed"
kaldovir=$work/renamed
run_app
poll 20 pel_is_about || fail "no About box"
class=$(DISPLAY=$disp xprop -id "$(DISPLAY=$disp xdotool search --classname '^kaldovir$' | head -n1)" WM_CLASS) ||
    fail "no window of class kaldovir"
[ "$class" = 'WM_CLASS(STRING) = "kaldovir", "kaldovir"' ] || fail "$class"
changed_by Return || fail "Return did not close the About box"
key Escape
expect_end 0
echo "$context: kaldovir for a binary named otherwise"
