#!/usr/bin/env bash
# The real binary on Xvfb while another process holds the lock on its folder
# for good: Esc still ends it promptly, it says so in one line, and the
# settings are saved whole.
#   held_lock_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: held_lock_e2e.sh BUILD_DIR}" && pwd)
W=640
H=480
. "$(cd "$(dirname "$0")/../e2e" && pwd)/xvfb_lib.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/app.err" ] && { echo "--- stderr"; cat "$work/app.err"; } >&2
    exit 1
}
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; stop; rm -rf "$work"' EXIT

start_xvfb 24 || fail "Xvfb did not start"
capture "$work/bare.rgb"
# The screen has settled on something other than the picture in $1.
changed_from() { settled && ! cmp -s "$work/screen.rgb" "$1"; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

mkdir "$work/run"
store_profile '[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\n'  # not a first start: no help box
folder=${profile%/*}
# the holder is the sleep itself, so killing it drops the lock
(exec 9<"$folder" && flock --exclusive 9 && exec sleep 300) >/dev/null 2>&1 9>&- &
holder=$!
poll 10 bash -c "! flock --nonblock '$folder' true" || fail "the lock holder did not take the lock"

(cd "$work/run" && DISPLAY=$disp SDL_VIDEODRIVER=x11 exec "$build/kaldovir") 2>"$work/app.err" &
app_pid=$!
poll 20 changed_from "$work/bare.rgb" || fail "the About box did not show"
cp "$work/screen.rgb" "$work/about.rgb"
DISPLAY=$disp xdotool key Return
poll 20 changed_from "$work/about.rgb" || fail "the About box did not close"

DISPLAY=$disp xdotool key Escape
start=$(date +%s%N)
poll 10 app_ended || fail "still running 10 s after Esc"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
status=0
wait "$app_pid" || status=$?
app_pid=""

[ "$status" = 0 ] || fail "exit status $status"
[ "$(wc -l <"$work/app.err")" = 1 ] || fail "not one line on stderr"
grep -q "kept its folder locked for .* ms; saved without the lock" "$work/app.err" || fail "the line does not say it"
grep -q "^BACKGROUND = hex:00 00 00 00$" "$profile" &&
    grep -q "^PATTERN = hex:00 00 00 00$" "$profile" || fail "settings not saved"
[ "$(ls -A "$folder")" = kaldovir.ini ] || fail "left beside the profile: $(ls -A "$folder")"
[ -z "$(ls -A "$work/run")" ] || fail "left where it ran: $(ls -A "$work/run")"
echo "ended ${elapsed_ms} ms after Esc with the lock held; saved without it, said in one line"
