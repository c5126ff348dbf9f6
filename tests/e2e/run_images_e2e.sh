#!/usr/bin/env bash
# The keys that move and change the image, end to end: the real binary on
# Xvfb driven by xdotool, each screen compared pel for pel with what
# `kaldovir --render` writes for the same choice; P steps through every image,
# and on Flicker Tab and Space blink the whole screen as the model has it;
# --cycle steps on by itself after its seconds.
#   run_images_e2e.sh BUILD_DIR WIDTH HEIGHT DEPTH
set -euo pipefail

build=$(cd "${1:?usage: run_images_e2e.sh BUILD_DIR WIDTH HEIGHT DEPTH}" && pwd)
W=$2
H=$3
depth=$4
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff
model_diff=$build/tests/e2e/model_diff
flicker=13

. "$here/xvfb_lib.sh"

fail() {
    echo "FAIL (${W}x${H}x$depth): $*" >&2
    for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
    exit 1
}

# reference NAME BACKGROUND PATTERN [LINE_COLOUR]: the exported image as raw RGB.
reference() {
    "$kaldovir" --render "$work/$1.png" --size "${W}x$H" --background "$2" --pattern "$3" --line-colour "${4:-0}" \
        2>"$work/render.err" || fail "--render $2 $3 ${4:-0} failed"
    "$convert" "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
}

# crop IN OUT GEOMETRY: part of a W x H raw RGB screen.
crop() { "$convert" -size "${W}x$H" -depth 8 "rgb:$1" -crop "$3" +repage -depth 8 "rgb:$2"; }

# The screen equals reference NAME; with DX DY the reference moved by that
# much (x right, y up), compared where both lie on the screen.
same_as() {
    capture "$work/screen.rgb" || return 1
    local dx=${2:-0} dy=${3:-0}
    local w=$((W - ${dx#-})) h=$((H - ${dy#-}))
    local sx=$((dx > 0 ? dx : 0)) sy=$((dy < 0 ? -dy : 0)) rx=$((dx < 0 ? -dx : 0)) ry=$((dy > 0 ? dy : 0))
    crop "$work/screen.rgb" "$work/screen-part.rgb" "${w}x$h+$sx+$sy"
    crop "$work/$1.rgb" "$work/ref-part.rgb" "${w}x$h+$rx+$ry"
    "$screen_diff" "$work/ref-part.rgb" "$work/screen-part.rgb" "$w" "$h" --depth "$depth" >"$work/diff.err"
}
expect() { poll 20 same_as "$@" || fail "screen is not '$1' moved by (${2:-0}, ${3:-0}): $(cat "$work/diff.err")"; }
# The still rows of Motion as --render has them.
same_still() {
    capture "$work/screen.rgb" || return 1
    still_rows "$work/screen.rgb" "$work/screen-still.rgb"
    still_rows "$work/$1.rgb" "$work/ref-still.rgb"
    "$screen_diff" "$work/ref-still.rgb" "$work/screen-still.rgb" "$W" "$(still_height)" --depth "$depth" >"$work/diff.err"
}
# The screen is Flicker on Black blinking, in phase $1, as the model has it.
blinks() {
    capture "$work/screen.rgb" &&
        "$model_diff" "$work/screen.rgb" "$W" "$H" "$depth" image 0 "$flicker" 0 0 blink "$1" >"$work/diff.err"
}
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
about_shown() { settled && ! cmp -s "$work/screen.rgb" "$work/empty.rgb"; }

# start [ARGS...]: the program in $work/run with Circle 1 on Black stored,
# past its About box; $past_about the time Return was pressed, in ms.
start() {
    rm -rf "$work/run"
    mkdir -p "$work/run"
    printf '[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:03 00 00 00\n' >"$work/run/kaldovir.ini"
    capture "$work/empty.rgb"
    (cd "$work/run" && DISPLAY=$disp SDL_VIDEODRIVER=x11 exec "$kaldovir" "$@") 2>"$work/app.err" &
    app_pid=$!
    poll 20 about_shown || fail "the About box did not show"
    past_about=$(now_ms)
    DISPLAY=$disp xdotool key Return
    expect circles
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
quit_app() {
    DISPLAY=$disp xdotool key Escape
    poll 20 app_ended || fail "Esc did not end the program"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "the program exited with status $status"
}

# Every image on Black, as many as --pattern takes by number.
patterns=0
while "$kaldovir" --render "$work/probe.png" --size 8x8 --pattern "$patterns" 2>/dev/null; do
    reference "pattern$patterns" 0 "$patterns"
    patterns=$((patterns + 1))
done
[ "$patterns" -ge 14 ] || fail "--pattern took only $patterns images"
reference circles 0 3
reference circles-grey 7 3
reference circles-grey-white 7 3 1

start_xvfb "$depth" || fail "Xvfb did not start"

# From a fresh start, the first press of each arrow moves the image one pel.
for arrow in "Right 1 0" "Left -1 0" "Up 0 1" "Down 0 -1"; do
    read -r key dx dy <<<"$arrow"
    start
    DISPLAY=$disp xdotool key "$key"
    expect circles "$dx" "$dy"
    quit_app
done

# P through every image from Circle 1 round to it again, then Shift+B from
# Black to the last grey and C to white lines; Esc saves the choice.
start
for ((i = 1; i <= patterns; i++)); do
    DISPLAY=$disp xdotool key p
    shown=$(((3 + i) % patterns))
    if [ "$shown" = "$motion" ]; then
        poll 20 same_still "pattern$shown" || fail "Motion's still rows are not --render's: $(cat "$work/diff.err")"
    elif [ "$shown" = "$flicker" ]; then
        expect "pattern$shown"
        # Tab: the blink, bare until Space starts it, then lit and bare in turn
        DISPLAY=$disp xdotool key Tab
        poll 20 blinks 0 || fail "Tab: not Flicker's blink: $(head -3 "$work/diff.err")"
        DISPLAY=$disp xdotool key space
        poll 20 blinks 1 || fail "Space: the blink not seen lit: $(head -3 "$work/diff.err")"
        poll 20 blinks 0 || fail "the blink not seen bare again: $(head -3 "$work/diff.err")"
    else
        expect "pattern$shown"
    fi
done
DISPLAY=$disp xdotool key shift+b
expect circles-grey
DISPLAY=$disp xdotool key c
expect circles-grey-white
quit_app
for line in 'BACKGROUND *= *hex:07 00 00 00' 'PATTERN *= *hex:03 00 00 00' 'LINECOLOUR *= *hex:01 00 00 00'; do
    grep -Eq "^$line" "$work/run/kaldovir.ini" || fail "profile: $(cat "$work/run/kaldovir.ini")"
done

# --cycle 1: the next image no sooner than a second after the About box,
# the one after no sooner than two (each seen up to a capture late); a key
# stops it, and what it showed is not saved.
start --cycle 1
expect pattern4
first=$(now_ms)
[ $((first - past_about)) -ge 1000 ] || fail "the slideshow stepped after $((first - past_about)) ms"
expect pattern5
second=$(now_ms)
[ $((second - past_about)) -ge 2000 ] || fail "the slideshow stepped twice in $((second - past_about)) ms"
DISPLAY=$disp xdotool key x
sleep 1.5  # longer than a step: the screen must not change
expect pattern5
quit_app
grep -Eq '^PATTERN *= *hex:03 00 00 00' "$work/run/kaldovir.ini" || fail "the slideshow's image was saved"
echo "${W}x${H}x$depth: arrows move one pel, P shows each of the $patterns exported images, Flicker's blink both phases, Shift+B and C too, choice stored; --cycle 1 steps after $((first - past_about)) and $((second - past_about)) ms and stops at a key"
