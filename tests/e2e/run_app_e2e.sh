#!/usr/bin/env bash
# The program end-to-end: the real binary on Xvfb, driven by xdotool, its
# screen compared pel for pel with the same input replayed on the headless
# display and with the screen model, and the profile it left behind.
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
model_diff=$build/tests/e2e/model_diff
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
# The profile as a user would write it.
store() {
    printf '[KALDOVIR]\nBACKGROUND = hex:%02x 00 00 00\nPATTERN = hex:%02x 00 00 00\n' "$1" "$2" \
        >"$work/real/kaldovir.ini"
}
saved() {
    grep -Eq "^BACKGROUND *= *hex:$(printf %02x "$1") 00 00 00" "$work/real/kaldovir.ini" &&
        grep -Eq "^PATTERN *= *hex:$(printf %02x "$2") 00 00 00" "$work/real/kaldovir.ini"
}

while read -r verb a b c rest; do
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
        store) store "$a" "$b" ;;
        saved) saved "$a" "$b" || fail "profile after the run: $(cat "$work/real/kaldovir.ini")" ;;
        key) DISPLAY=$disp xdotool key "$a" ;;
        click) DISPLAY=$disp xdotool mousemove "$a" "$b" click "${c:-1}" ;;
        shot)
            "$convert" "$work/shots/$a.png" -depth 8 "rgb:$work/$a.rgb"
            poll 20 same_as "$a" || fail "screen '$a' differs from headless: $(cat "$work/diff.err")"
            # shellcheck disable=SC2086  # the expectation is a list of words
            "$model_diff" "$work/screen.rgb" "$W" "$H" "$depth" $b $c $rest >"$work/model.err" ||
                fail "screen '$a' differs from the model: $(cat "$work/model.err")"
            ;;
    esac
done <"$flow"

echo "${W}x${H}x$depth: every screen equal to headless and to the model, settings stored"
