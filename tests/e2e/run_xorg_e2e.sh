#!/usr/bin/env bash
# Xorg's dummy driver with two RandR outputs, of different sizes and of the
# same size, bare and under openbox: --display 0 and --display 1 each fill
# exactly their output, pel for pel what --render --display N draws, and
# leave the other output as it was; --list-displays names both. An output
# RandR reports scaled is said in one line, naming it, and the program goes
# on; an output that changes its mode, goes off, moves or rotates under the
# image ends it, saying so; --verify finds an xterm opened over the idle
# image under openbox.
#   run_xorg_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_xorg_e2e.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff
randr_scaled=$build/tests/e2e/librandr_scaled.so
randr_rotated=$build/tests/e2e/librandr_rotated.so

W=0  # the root's size, set for each layout
H=0
. "$here/xvfb_lib.sh"

readonly desktop=008080
wm_pid=""
stop_wm() {
    if [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; then wait "$wm_pid" 2>/dev/null || true; fi
    wm_pid=""
}
trap 'stop_wm; stop; rm -rf "$work"' EXIT

# No input devices of its own (xdotool types through XTEST), nothing read
# from the system's configuration folder.
cat >"$work/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2048
    EndSubSection
EndSection
EOF
mkdir "$work/xorg.conf.d"
# Keys do not repeat (-r), as in start_xvfb.
start_xorg() {
    start_server Xorg -config "$work/xorg.conf" -configdir "$work/xorg.conf.d" -noreset -r -nolisten tcp \
        -logfile "$work/xorg.log"
}
randr() { DISPLAY=$disp xrandr "$@"; }

# output NAME WIDTH HEIGHT [XRANDR ARGS...]: the output on at a mode of that
# size, made for it.
output() {
    local name=$1 w=$2 h=$3 mode="${2}x${3}_e2e"
    shift 3
    randr --newmode "$mode" 60 "$w" $((w + 8)) $((w + 16)) $((w + 24)) "$h" $((h + 1)) $((h + 2)) $((h + 3)) \
        2>/dev/null || true
    randr --addmode "$name" "$mode"
    randr --output "$name" --mode "$mode" "$@"
}

# crop X Y WIDTH HEIGHT FILE: that part of the root as raw 8-bit RGB.
crop() {
    xwd -root -silent -display "$disp" | "$convert" xwd:- -crop "${3}x${4}+$1+$2" +repage -depth 8 "rgb:$5"
}
store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'

# render N WIDTH HEIGHT: --render --display N, as raw RGB in renderN.rgb, of that size.
render() {
    (cd "$work" && DISPLAY=$disp "$kaldovir" --render "render$1.png" --display "$1") 2>"$work/render.err" ||
        fail "--render --display $1"
    "$convert" "$work/render$1.png" -depth 8 "rgb:$work/render$1.rgb"
    [ "$(stat -c %s "$work/render$1.rgb")" = $(($2 * $3 * 3)) ] || fail "--render --display $1: not ${2}x$3"
}
# shows_render N X Y WIDTH HEIGHT: the root shows at (X, Y), pel for pel, what render N drew.
shows_render() {
    crop "$2" "$3" "$4" "$5" "$work/shown.rgb" &&
        "$screen_diff" "$work/render$1.rgb" "$work/shown.rgb" "$4" "$5" >"$work/diff.err"
}

# run_on N X Y WIDTH HEIGHT OTHER_X OTHER_Y OTHER_WIDTH OTHER_HEIGHT: the
# program with --display N past its About box shows, pel for pel, what
# --render --display N drew, at (X, Y) of the root, and the other output
# stays as it was; Esc ends it with status 0.
run_on() {
    local n=$1
    render "$n" "$4" "$5"
    crop "$6" "$7" "$8" "$9" "$work/other-before.rgb"
    run_app --display "$n"
    poll 20 about_at "$2" "$3" || fail "no About box on display $n"
    key Return
    poll 20 shows_render "$n" "$2" "$3" "$4" "$5" || fail "display $n is not the image: $(head -3 "$work/diff.err")"
    crop "$6" "$7" "$8" "$9" "$work/other-after.rgb"
    cmp -s "$work/other-before.rgb" "$work/other-after.rgb" || fail "the other output changed"
    [ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
    key Escape
    expect_end 0
}
about_at() { [ "$(pel_settled $(($1 + 5)) $(($2 + 5)))" = "$desktop" ]; }

# layout W0 H0 W1 H1: DUMMY0 at the left, DUMMY1 right of it.
layout() {
    output DUMMY0 "$1" "$2" --pos 0x0
    output DUMMY1 "$3" "$4" --right-of DUMMY0
    W=$(($1 + $3))
    H=$(($2 > $4 ? $2 : $4))
    # The dummy driver tells an output it turned on as connected once asked again.
    randr --query >/dev/null
    DISPLAY=$disp "$kaldovir" --list-displays >"$work/list.out" 2>"$work/list.err" || fail "--list-displays"
    [ "$(cat "$work/list.out")" = "0: DUMMY0 ${1}x$2 at 0,0 scale 1 (x11)
1: DUMMY1 ${3}x$4 at $1,0 scale 1 (x11)" ] || fail "--list-displays: $(cat "$work/list.out")"
}

start_openbox() {
    rm -f "$work/wm.up"
    (cd "$work" && DISPLAY=$disp HOME=$work exec openbox --sm-disable --startup "touch $work/wm.up") \
        >"$work/wm.log" 2>&1 &
    wm_pid=$!
    poll 20 test -e "$work/wm.up" || fail "openbox did not start"
}

for sizes in "1024 768 800 600" "800 600 800 600"; do
    set -- $sizes
    for wm in bare openbox; do
        context="outputs ${1}x$2 and ${3}x$4, $wm"
        start_xorg || fail "Xorg did not start: $(tail -5 "$work/xorg.log" 2>/dev/null)"
        layout "$@"
        [ "$wm" = openbox ] && start_openbox
        run_on 0 0 0 "$1" "$2" "$1" 0 "$3" "$4"
        run_on 1 "$1" 0 "$3" "$4" 0 0 "$1" "$2"
        stop_wm
        stop_server
        echo "$context: --display 0 and 1 each fill their output exactly, the other untouched"
    done
done

# --verify keeps reading the screen back while nothing is drawn: an xterm
# opened over the idle image is said within 2 s, and the status says so.
context="--verify under openbox, an xterm over the idle image"
start_xorg || fail "Xorg did not start: $(tail -5 "$work/xorg.log" 2>/dev/null)"
layout 1024 768 800 600
start_openbox
run_app --display 0 --verify
poll 20 about_at 0 0 || fail "no About box"
key Return
poll 20 grep -qxF "kaldovir: verify: exact: 1024 x 768 pels" "$work/app.out" || fail "not exact: $(cat "$work/app.out")"
DISPLAY=$disp xterm -geometry 40x10+100+100 -e sleep 60 &
xterm_pid=$!
poll 2 grep -Eq '^kaldovir: verify: [0-9]+ of 786432 pels differ' "$work/app.out" ||
    fail "the xterm was not said within 2 s: $(cat "$work/app.out")"
kill "$xterm_pid"
wait "$xterm_pid" 2>/dev/null || true
key Escape
expect_end 1
stop_wm
stop_server
echo "$context: said within 2 s, status 1"

# The server here refuses CRTC transforms: the program is told of one by
# a preloaded stand-in for libXrandr's reply, as `xrandr --scale 2x2` would
# make it.
context="an output RandR reports scaled"
start_xorg || fail "Xorg did not start: $(tail -5 "$work/xorg.log" 2>/dev/null)"
layout 1024 768 800 600
[ "$(DISPLAY=$disp LD_PRELOAD=$randr_scaled "$kaldovir" --list-displays | sed -n 2p)" = "1: DUMMY1 800x600 at 1024,0 scale 2x2 (x11)" ] ||
    fail "--list-displays: $(DISPLAY=$disp LD_PRELOAD=$randr_scaled "$kaldovir" --list-displays 2>&1)"
render 1 800 600
LD_PRELOAD=$randr_scaled run_app --display 1
poll 20 about_at 1024 0 || fail "no About box on display 1"
[ "$(cat "$work/app.err")" = "kaldovir: warning: output DUMMY1 (800x600, scale 2x2) shows the X screen scaled through RandR: pels will not map 1:1; set its scale to 1 (xrandr --output DUMMY1 --scale 1x1)" ] ||
    fail "the warning: $(cat "$work/app.err")"
key Return
poll 20 shows_render 1 1024 0 800 600 || fail "display 1 is not the image: $(head -3 "$work/diff.err")"
key Escape
expect_end 0
echo "$context: --list-displays shows the scale; one line names it, its mode, scale and what to do; the program goes on"
stop_server

# An output rotated while the program runs (told by a stand-in for RandR's
# reply once a file exists) is never exact for --verify, and ends the
# program with one line and status 1 with the next RandR news (here the
# other output's new mode). (The
# stand-in cannot show a rotated output from the start: the server's screen
# stays as it is, and SDL would make the window for a rotated one.)
context="an output RandR reports rotated while the program runs"
start_xorg || fail "Xorg did not start: $(tail -5 "$work/xorg.log" 2>/dev/null)"
layout 1024 768 800 600
render 1 800 600
RANDR_ROTATED_AFTER=$work/rotated LD_PRELOAD=$randr_rotated run_app --display 1 --verify
poll 20 about_at 1024 0 || fail "no About box on display 1"
key Return
poll 20 shows_render 1 1024 0 800 600 || fail "display 1 is not the image: $(head -3 "$work/diff.err")"
poll 5 grep -qxF "kaldovir: verify: exact: 800 x 600 pels" "$work/app.out" || fail "not exact: $(cat "$work/app.out")"
touch "$work/rotated"
# Read back within a second, the screen's pels are the image's, yet it is not exact.
poll 3 grep -qxF "kaldovir: cannot verify the screen: output DUMMY1 changed its scale, rotation or transform" \
    "$work/app.out" || fail "--verify: $(cat "$work/app.out")"
output DUMMY0 800 600
expect_end 1
[ "$(cat "$work/app.err")" = "kaldovir: output DUMMY1 changed its scale, rotation or transform while the program ran; start the program again" ] ||
    fail "stderr: $(cat "$work/app.err")"
echo "$context: --verify not exact, then one line, status 1"
stop_server

# The image was made for the output as it was: a new mode, the output
# turned off or moved (the monitor would show the image shifted), ends the
# program with one line and status 1, saving.
for change in mode off pos; do
    context="output DUMMY1 changed ($change) while the program runs"
    start_xorg || fail "Xorg did not start: $(tail -5 "$work/xorg.log" 2>/dev/null)"
    layout 1024 768 800 600
    run_app --display 1
    poll 20 about_at 1024 0 || fail "no About box on display 1"
    key Return
    poll 20 shows_render 1 1024 0 800 600 || fail "display 1 is not the image: $(head -3 "$work/diff.err")"
    if [ "$change" = mode ]; then
        output DUMMY1 640 480
        said="kaldovir: output DUMMY1 changed to 640x480 (the image is 800x600) while the program ran; start the program again"
    elif [ "$change" = off ]; then
        randr --output DUMMY1 --off
        said="kaldovir: output DUMMY1 moved or was turned off while the program ran; start the program again"
    else
        randr --output DUMMY1 --pos 1100x0
        said="kaldovir: output DUMMY1 moved or was turned off while the program ran; start the program again"
    fi
    expect_end 1
    [ "$(cat "$work/app.err")" = "$said" ] || fail "stderr: $(cat "$work/app.err")"
    stop_server
    echo "$context: one line, status 1"
done
