#!/usr/bin/env bash
# Motion on the display's frame clock: under Xvfb (X11 Present's vertical
# blanks) and natively under a headless sway (frame callbacks), the debug
# log names each frame shown and where it puts the bar; over 300 frames the
# bar moves exactly 8 pels a frame shown, the frames follow one another
# (on X11 MSC after MSC, a quarter late allowed on a busy machine) at the
# output's refresh, and the screen, looked at meanwhile, shows the bar
# where the log says.
#   run_motion_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_motion_e2e.sh BUILD_DIR}" && pwd)
W=1024
H=768
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir

. "$here/xvfb_lib.sh"
. "$here/sway_lib.sh"

frames=300
bar=$((W / 32))
way=$((W - 2 + bar))

frame_lines() { tr -d '\r' <"$work/kaldovir.dbg" 2>/dev/null | grep -E 'frame [0-9]+ shown, the next: bar at -?[0-9]+, 8 pels a frame$' || true; }
enough_frames() { [ "$(frame_lines | wc -l)" -gt "$frames" ]; }

# The bar's leftmost column on screen in the row a quarter from the top,
# from a raw RGB shot: the first pel of the line colour (white) after the
# outline.
bar_on_screen() {
    od -An -v -tx1 -j $(((H / 4) * W * 3)) -N $((W * 3)) "$1" | tr -s ' \n' ' ' |
        awk -v w="$W" '{ for (x = 1; x < w - 1; ++x) if ($(3*x+1) == "ff" && $(3*x+2) == "ff" && $(3*x+3) == "ff") { print x; exit } }'
}
# Drawn at some frame: the bar's column as one of the logged ones shows it.
logged_at() {
    frame_lines | awk -v col="$1" '{ x = $(NF-4) + 0; sub(",", "", x); if ((x < 1 ? 1 : x) == col) found = 1 } END { exit !found }'
}

# The log: frame counts one apart (late frames counted, at most `late`),
# the bar 8 pels further each time round its way across.
check_log() {
    local late_allowed=$1
    frame_lines | head -n $((frames + 1)) | awk -v way="$way" -v allowed="$late_allowed" '
        { seq = $3 + 0; x = $(NF-4); sub(",", "", x); x += 0 }
        NR > 1 {
            if (((x - px) % way + way) % way != 8) { printf "bar from %d to %d at frame %d\n", px, x, seq; bad = 1 }
            if (seq - pseq != 1) late += seq - pseq - 1
            if (seq <= pseq) { printf "frame %d after %d\n", seq, pseq; bad = 1 }
        }
        { px = x; pseq = seq }
        END { if (late > allowed) { printf "%d refreshes missed\n", late; bad = 1 } print "late " (late + 0) > "/dev/stderr"; exit bad }'
}

# 300 frames at the refresh (60 a second) take five seconds, not less.
paced() { [ $((SECONDS - started)) -ge 4 ] || fail "$frames frames in $((SECONDS - started)) s: not paced by the refresh"; }

# The host's ways: launch ARGS..., shoot FILE (raw RGB), press KEY.
# check_motion LATE: past the About box, 300 frames paced and logged, the
# bar on the screen where the log says, Esc; at most LATE refreshes missed.
shown_up() { shoot "$work/screen.rgb" && ! cmp -s "$work/screen.rgb" "$work/empty.rgb" && shoot "$work/again.rgb" && cmp -s "$work/screen.rgb" "$work/again.rgb"; }
check_motion() {
    rm -f "$work/kaldovir.dbg"
    # a stored choice: no first start, whose help box would cover the image
    printf '[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:01 00 00 00\n' >"$work/kaldovir.ini"
    chmod 666 "$work/kaldovir.ini"
    shoot "$work/empty.rgb"
    launch --pattern Motion --debug
    poll 20 shown_up || fail "no About box"
    press Return
    started=$SECONDS
    poll 30 enough_frames || fail "only $(frame_lines | wc -l) frames in the log"
    paced
    shoot "$work/shot.rgb"
    column=$(bar_on_screen "$work/shot.rgb")
    [ -n "$column" ] && logged_at "$column" || fail "the bar on the screen (column ${column:-none}) is at no logged place"
    press Escape
    expect_end 0
    check_log "$1" 2>"$work/late.out" >"$work/log.err" || fail "the log: $(head -3 "$work/log.err")"
    echo "$context: $frames frames, the bar 8 pels further each, $(cat "$work/late.out"); on screen where the log says"
}

context="X11 (Xvfb, Present)"
start_xvfb 24 || fail "Xvfb did not start"
launch() { run_app "$@"; }
shoot() { capture "$1"; }
press() { key "$1"; }
check_motion $((frames / 4))  # a busy machine misses some; a frame every other refresh would miss them all
stop_server

context="Wayland (sway, frame callbacks)"
start_sway ${W}x$H 1 || fail "sway did not start"
launch() {
    clear_app_output
    (cd "$work" && exec "$kaldovir" "$@") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
}
shoot() { grim -o HEADLESS-1 -t png "$work/grim.png" && "$convert" "$work/grim.png" -depth 8 "rgb:$1"; }
press() { wkey "$1"; }
check_motion 0
