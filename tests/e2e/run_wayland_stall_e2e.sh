#!/usr/bin/env bash
# A Wayland compositor that takes the connection and never answers: the
# program, --list-displays and --render without --size each say so in one
# line naming the socket within 5 s; with DISPLAY set they go on through X11
# (Xvfb), the program showing the --render image pel for pel. SIGTERM ends
# the program while it waits.
#   run_wayland_stall_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_wayland_stall_e2e.sh BUILD_DIR}" && pwd)
W=1024
H=768
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"

runtime="$work/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-stalled
unset DISPLAY SDL_VIDEODRIVER
"$build/tests/e2e/mute_socket" "$runtime/$WAYLAND_DISPLAY" 2>"$work/mute.err" &
mute_pid=$!
trap 'stop; kill "$mute_pid" 2>/dev/null; rm -rf "$work"' EXIT
poll 10 test -S "$runtime/$WAYLAND_DISPLAY" || fail "no socket"
store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'

stalled="the Wayland compositor $WAYLAND_DISPLAY did not answer within 3 s"
# within_5s COMMAND...: runs it in $work, which must end within 5 s.
within_5s() {
    local started=$SECONDS status=0
    (cd "$work" && exec timeout 10 "$@") >"$work/app.out" 2>"$work/app.err" || status=$?
    [ $((SECONDS - started)) -le 5 ] || fail "$* took $((SECONDS - started)) s"
    return $status
}

context="no other display"
within_5s "$kaldovir" && fail "it ran"
[ "$(cat "$work/app.err")" = "kaldovir: $stalled" ] || fail "stderr: $(cat "$work/app.err")"
within_5s "$kaldovir" --list-displays && fail "--list-displays listed"
[ "$(cat "$work/app.err")" = "kaldovir: $stalled" ] || fail "--list-displays: $(cat "$work/app.err")"
within_5s "$kaldovir" --render none.png && fail "--render found a size"
[ "$(cat "$work/app.err")" = "kaldovir: $stalled" ] || fail "--render: $(cat "$work/app.err")"
echo "$context: the program, --list-displays and --render each say in one line within 5 s that $WAYLAND_DISPLAY did not answer"

context="SIGTERM while it waits"
clear_app_output
(cd "$work" && exec "$kaldovir") >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
sleep 0.5
kill -TERM "$app_pid"
poll 1 app_ended || fail "still waiting after SIGTERM"
wait "$app_pid" 2>/dev/null || true
app_pid=""
echo "$context: it ends at once"

context="X11 besides"
start_xvfb 24 || fail "Xvfb did not start"
export DISPLAY=$disp
fell_back="kaldovir: warning: $stalled; tried the next display instead"
within_5s "$kaldovir" --list-displays || fail "--list-displays: $(cat "$work/app.err")"
[ "$(cat "$work/app.err")" = "$fell_back" ] || fail "--list-displays said: $(cat "$work/app.err")"
grep -q "^0: .* ${W}x$H at 0,0 .*(x11)$" "$work/app.out" || fail "--list-displays: $(cat "$work/app.out")"
within_5s "$kaldovir" --render image.png || fail "--render: $(cat "$work/app.err")"
"$convert" "$work/image.png" -depth 8 "rgb:$work/image.rgb"
[ "$(stat -c %s "$work/image.rgb")" = $((W * H * 3)) ] || fail "--render took another size than the X screen's"
clear_app_output
(cd "$work" && exec "$kaldovir") >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
said() { [ -s "$work/app.err" ]; }
poll 5 said || fail "nothing said within 5 s"
[ "$(cat "$work/app.err")" = "$fell_back" ] || fail "it said: $(cat "$work/app.err")"
shows_image() { settled && "$screen_diff" "$work/image.rgb" "$work/screen.rgb" $W $H --depth 24 >"$work/diff.err"; }
about() { settled && ! shows_image && grep -q 'pels differ$' "$work/diff.err"; }
poll 20 about || fail "no About box on X11"
key Return
poll 20 shows_image || fail "the X screen is not the image: $(head -3 "$work/diff.err")"
key Escape
expect_end 0
echo "$context: one line, then --list-displays lists X11's screens, --render takes its size and the program shows the --render image on X11, pel for pel"
