#!/usr/bin/env bash
# The frame end-to-end run: e2e_frame on the SDL display under Xvfb at depth
# 24 and 16, driven by xdotool, checked against the same input replayed on
# the headless display: screens pel for pel, messages line for line, and the
# messages and pels the input must produce.
#   run_frame_e2e.sh BUILD_DIR [DEPTH...]
set -euo pipefail

build=${1:?usage: run_frame_e2e.sh BUILD_DIR [DEPTH...]}
shift
if [ $# -gt 0 ]; then depths=("$@"); else depths=(24 16); fi
here=$(cd "$(dirname "$0")" && pwd)
frame=$build/tests/e2e/e2e_frame
screen_diff=$build/tests/e2e/screen_diff
input=$here/frame_input.txt
W=1024
H=768

. "$here/xvfb_lib.sh"

depth=""
fail() {
    echo "FAIL (depth $depth): $*" >&2
    for f in "$work"/*.log "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
    exit 1
}

lines() { wc -l <"$1"; }
sdl_caught_up() { [ "$(grep -vc '^ready$' "$work/sdl.log")" -ge "$(lines "$work/headless.log")" ]; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# pel FILE X Y: the RRGGBB of screen pel (x, y), origin lower-left.
pel() { od -An -tx1 -j $((((H - 1 - $3) * W + $2) * 3)) -N3 "$1" | tr -d ' \n'; }
# expect_pel X Y RRGGBB WHAT: at depth 16 only the bits RGB565 keeps count.
expect_pel() {
    local got mask=0xffffff
    got=$(pel "$work/screen.rgb" "$1" "$2")
    [ "$depth" = 16 ] && mask=0xf8fcf8
    [ $((0x$got & mask)) = $((0x$3 & mask)) ] || fail "pel ($1, $2) is #$got, expected #$3 ($4)"
}
expect_line() { grep -Eq "$1" "$work/sdl.log" || fail "no message matching: $1"; }

for depth in "${depths[@]}"; do
    rm -f "$work"/*
    "$frame" --headless "${W}x${H}:$depth" --script "$input" --png "$work/headless.png" \
        --log "$work/headless.log" 2>"$work/headless.err" || fail "headless run failed"

    start_xvfb "$depth" || fail "Xvfb did not start"

    DISPLAY=$disp SDL_VIDEODRIVER=x11 "$frame" --sdl --log "$work/sdl.log" 2>"$work/sdl.err" &
    app_pid=$!
    poll 20 grep -q '^ready$' "$work/sdl.log" 2>/dev/null || fail "the frame did not start"
    poll 20 settled || fail "the screen did not settle after start"

    while read -r verb arg x y; do
        case "$verb" in
            key) DISPLAY=$disp xdotool key "$arg" ;;
            click) DISPLAY=$disp xdotool mousemove "$x" "$y" click "$([ "$arg" = left ] && echo 1 || echo 3)" ;;
        esac
    done < <(grep -v '^#' "$input")
    poll 20 sdl_caught_up || fail "fewer messages than the headless run"
    poll 20 settled || fail "the screen did not settle after the input"

    # The same messages as the headless run, and the ones the input must give
    # (a click at X11 (x, y) arrives at (x, H-1-y) in the client).
    grep -v '^ready$' "$work/sdl.log" >"$work/sdl-messages.log"
    diff "$work/headless.log" "$work/sdl-messages.log" >"$work/messages.err" || fail "messages differ from headless"
    for vk in VK_RIGHT VK_LEFT VK_UP VK_DOWN; do
        expect_line "^WM_CHAR up=0 .* vk=$vk shift=0 ctrl=0 alt=0 "
        expect_line "^WM_CHAR up=1 .* vk=$vk "
    done
    expect_line "^WM_CHAR up=0 .* ch=0x1b vk=VK_ESC "
    expect_line "^WM_CHAR up=0 .* ch=0x61 vk=0 shift=0 "
    expect_line "^WM_CHAR up=0 .* ch=0x42 vk=0 shift=1 ctrl=0 alt=0 "
    for m in WM_BUTTON1DOWN WM_BUTTON1UP WM_BUTTON1CLICK; do expect_line "^$m x=100 y=$((H - 1 - 200)) "; done
    for m in WM_BUTTON2DOWN WM_BUTTON2UP WM_BUTTON2CLICK; do expect_line "^$m x=900 y=$((H - 1 - 700)) "; done

    # The screen pel for pel, then a few pels that show the client placed at
    # (0, 0) covering the screen and the clicks marked where they landed.
    "$convert" "$work/headless.png" -depth 8 "rgb:$work/headless.rgb"
    "$screen_diff" "$work/headless.rgb" "$work/screen.rgb" "$W" "$H" --depth "$depth" >"$work/screens.err" ||
        fail "screens differ: $(cat "$work/screens.err")"
    expect_pel 0 300 ff0000 "left column"
    expect_pel 300 0 0000ff "bottom row"
    expect_pel 300 $((H - 1)) ffff00 "top row"
    expect_pel $((W - 1)) 300 00ff00 "right column"
    expect_pel 100 $((H - 1 - 200)) 000000 "left click mark"
    expect_pel 900 $((H - 1 - 700)) ffffff "right click mark"

    # The host's close request ends the program normally.
    DISPLAY=$disp xdotool key alt+F4
    poll 20 app_ended || fail "Alt+F4 did not end the frame"
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "the frame exited with status $status"
    stop
    echo "depth $depth: screens equal, messages as expected"
done
