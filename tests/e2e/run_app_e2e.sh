#!/usr/bin/env bash
# The program end-to-end: the real binary on Xvfb, driven by xdotool, its
# screen compared pel for pel with the same input replayed on the headless
# display, then the profile it left behind.
#   run_app_e2e.sh BUILD_DIR WIDTH HEIGHT DEPTH
set -euo pipefail

build=$(cd "${1:?usage: run_app_e2e.sh BUILD_DIR WIDTH HEIGHT DEPTH}" && pwd)
W=$2
H=$3
depth=$4
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
replay=$build/tests/e2e/app_replay
screen_diff=$build/tests/e2e/screen_diff
flow=$here/app_flow.txt

. "$here/xvfb_lib.sh"

fail() {
    echo "FAIL (${W}x${H}x$depth): $*" >&2
    for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
    exit 1
}

mkdir -p "$work/headless" "$work/real" "$work/shots"
(cd "$work/headless" && "$replay" "${W}x$H" "$depth" "$flow" "$work/shots") 2>"$work/replay.err" ||
    fail "headless replay failed"

start_xvfb "$depth" || fail "Xvfb did not start"
# The screen shows the headless shot NAME, pel for pel (polled: the program
# may still be drawing).
same_as() {
    capture "$work/screen.rgb" && "$screen_diff" "$work/$1.rgb" "$work/screen.rgb" "$W" "$H" --depth "$depth" \
        >"$work/diff.err"
}
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

while read -r verb a b c; do
    case "$verb" in
        ""|"#"*) ;;
        start)
            (cd "$work/real" && DISPLAY=$disp SDL_VIDEODRIVER=x11 exec "$kaldovir") 2>"$work/app.err" &
            app_pid=$!
            ;;
        stop)
            DISPLAY=$disp xdotool key Escape
            poll 20 app_ended || fail "Esc did not end the program"
            status=0
            wait "$app_pid" || status=$?
            app_pid=""
            [ "$status" = 0 ] || fail "the program exited with status $status"
            ;;
        key) DISPLAY=$disp xdotool key "$a" ;;
        click) DISPLAY=$disp xdotool mousemove "$a" "$b" click "${c:-1}" ;;
        shot)
            "$convert" "$work/shots/$a.png" -depth 8 "rgb:$work/$a.rgb"
            poll 20 same_as "$a" || fail "screen '$a' differs from headless: $(cat "$work/diff.err")"
            ;;
    esac
done <"$flow"

# Esc saved the choice made in the settings: background White, pattern None.
grep -Eq '^BACKGROUND *= *hex:01 00 00 00' "$work/real/kaldovir.ini" || fail "profile: $(cat "$work/real/kaldovir.ini")"
grep -Eq '^PATTERN *= *hex:00 00 00 00' "$work/real/kaldovir.ini" || fail "profile: $(cat "$work/real/kaldovir.ini")"
echo "${W}x${H}x$depth: every screen equal to headless, settings stored"
