#!/usr/bin/env bash
# Through Xwayland under weston's desktop shell (headless, scale 1): the
# program's X11 window is full screen over the panel, and the screen is, pel
# for pel, what --render draws; nothing is said.
#   run_weston_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_weston_e2e.sh BUILD_DIR}" && pwd)
W=1024
H=768
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"

runtime="$work/runtime"
mkdir -m 700 "$runtime" "$work/shots"
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY
context="weston through Xwayland"

# --debug lets weston-screenshooter read the output; weston starts Xwayland
# when the first X11 client comes.
weston --backend=headless-backend.so --use-pixman --width=$W --height=$H --xwayland --debug --socket=wayland-1 \
    --log="$work/weston.err" >/dev/null 2>&1 &
server_pid=$!
x11_display() { grep -so 'xserver listening on display :[0-9]*' "$work/weston.err" | grep -o ':[0-9]*$'; }
poll 20 x11_display >/dev/null || fail "weston did not start"
disp=$(x11_display)
export WAYLAND_DISPLAY=wayland-1  # as in a user's session: the program is told of the Wayland outputs too

# shot FILE: the output as raw 8-bit RGB.
shot() {
    rm -f "$work"/shots/*.png
    (cd "$work/shots" && weston-screenshooter >/dev/null 2>&1) &&
        "$convert" "$work"/shots/*.png -alpha off -depth 8 "rgb:$1"
}
about_up() { shot "$work/screen.rgb" && [ "$(od -An -tx1 -j $(((5 * W + 5) * 3)) -N3 "$work/screen.rgb" | tr -d ' \n')" = 008080 ]; }
shows_render() { shot "$work/screen.rgb" && "$screen_diff" "$work/render.rgb" "$work/screen.rgb" $W $H >"$work/diff.err"; }

store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'
(cd "$work" && "$kaldovir" --render render.png --size ${W}x$H) || fail "--render"
"$convert" "$work/render.png" -depth 8 "rgb:$work/render.rgb"

clear_app_output
(cd "$work" && DISPLAY=$disp SDL_VIDEODRIVER=x11 exec "$kaldovir") >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
poll 20 about_up || fail "no About box over the whole output"  # weston fades the window in
key Return
poll 20 shows_render || fail "the screen is not the image: $(head -3 "$work/diff.err")"
[ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
key Escape || true  # weston may end its Xwayland with the program, under xdotool's feet
expect_end 0
echo "$context: full screen, the frame is the --render image, pel for pel"
