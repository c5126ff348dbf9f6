# Shared by the end-to-end runs: a scratch folder ($work) with the user's
# configuration folder in it, an X server, the
# program under test ($app_pid), polling, screen captures. Source it after
# setting W and H; everything is cleaned up on exit.

convert=/usr/bin/convert  # by full path: another convert may come first in PATH
work=$(mktemp -d)
# The program keeps its settings here unless the run leaves a kaldovir.ini where it starts.
export XDG_CONFIG_HOME="$work/config"
profile="$XDG_CONFIG_HOME/kaldovir/kaldovir.ini"
# store_profile TEXT: the stored settings (printf's format) where the program finds them.
store_profile() { mkdir -p "${profile%/*}" && printf "$1" >"$profile"; }
server_pid=""
disp=""
app_pid=""

# Ends the program under test (killed when it does not end within 5 s) and the server.
# Its status does not matter here: with errexit a killed program's would end
# the EXIT trap before the server, which would then hold the test's output open.
stop() {
    if [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; then
        poll 5 app_ended || kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=""
    stop_server
}
trap 'stop; rm -rf "$work"' EXIT

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# start_server COMMAND...: an X server that takes -displayfd, on a free
# display number, in $disp. Another server starting at the same moment may
# take the same number: then it tries again. One that has not said its
# number within 60 s (a machine under load) is ended before the next try,
# never waited for while it runs.
start_server() {
    local attempt
    for attempt in 1 2 3 4 5; do
        rm -f "$work/server.fd"
        "$@" -displayfd 3 3>"$work/server.fd" 2>"$work/server.err" &
        server_pid=$!
        poll 60 server_reported || true
        if [ -s "$work/server.fd" ]; then
            disp=":$(head -n1 "$work/server.fd")"
            return 0
        fi
        stop_server
    done
    return 1
}
# The server wrote its display number, or it is gone.
server_reported() { test -s "$work/server.fd" || ! kill -0 "$server_pid" 2>/dev/null; }

# start_xvfb DEPTH [ARGS...]: Xvfb with screen 0 at W x H.
# Keys do not repeat (-r): xdotool held back on a busy machine between a
# key's press and release would type it again.
start_xvfb() {
    local depth=$1
    shift
    start_server Xvfb -noreset -r -screen 0 "${W}x${H}x$depth" "$@" -nolisten tcp
}

# Ends the server: asked, then killed when it has not gone within 5 s (an
# Xorg that misses the request would be waited for without end).
stop_server() {
    if [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; then
        poll 5 server_gone || kill -KILL "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=""
}
server_gone() { ! kill -0 "$server_pid" 2>/dev/null; }

# Motion (--pattern 14) moves by itself: against its still image only the
# rows that do not move are compared, those above its bar and below it down
# to its blocks, and those below the blocks.
motion=14
# still_rows IN OUT: those rows of a W x H raw RGB screen, one after another.
still_rows() {
    local cell=$((H / 64 > 1 ? H / 64 : 1))
    local blocks=$((H - H / 4 - 2 * cell)) below=$((H - H / 4 + 2 * cell))
    "$convert" -size "${W}x$H" -depth 8 "rgb:$1" \( -clone 0 -crop "${W}x1+0+0" \) \
        \( -clone 0 -crop "${W}x$((blocks - H / 2))+0+$((H / 2))" \) \( -clone 0 -crop "${W}x$((H - below))+0+$below" \) \
        -delete 0 -append +repage -depth 8 "rgb:$2"
}
still_height() { local cell=$((H / 64 > 1 ? H / 64 : 1)); echo $((1 + (H - H / 4 - 2 * cell - H / 2) + (H / 4 - 2 * cell))); }

# capture FILE: the root window as raw 8-bit RGB, top row first.
capture() { xwd -root -silent -display "$disp" | "$convert" xwd:- -depth 8 "rgb:$1"; }
# The screen has settled when two captures in a row are equal.
settled() { capture "$work/prev.rgb" && capture "$work/screen.rgb" && cmp -s "$work/prev.rgb" "$work/screen.rgb"; }

# pel_of FILE X Y: the RRGGBB of pel (x, y), top-left origin, of a capture.
pel_of() { od -An -tx1 -j $((($3 * W + $2) * 3)) -N3 "$1" | tr -d ' \n'; }
# pel_now X Y: that pel of the screen as it is now.
pel_now() { capture "$work/now.rgb" && pel_of "$work/now.rgb" "$1" "$2"; }
# pel_settled X Y: that pel once the screen has settled (a frame the program
# presents in parts may be caught half shown), before typing at what it shows.
pel_settled() { settled && pel_of "$work/screen.rgb" "$1" "$2"; }
# changed_by KEY...: types the keys, then waits until the screen has settled
# on something else. A key goes to the window that has the focus when the
# program takes it from the display, so keys typed at once can reach a box
# that the one before them was closing, or a control it was leaving: the
# next key waits until the screen shows what these did.
changed_by() {
    poll 20 settled || return 1
    cp "$work/screen.rgb" "$work/before.rgb"
    key "$@"
    poll 20 eval 'settled && ! cmp -s "$work/before.rgb" "$work/screen.rgb"'
}

# For the runs of the program binary ($kaldovir) in $work, named by $context.
context=""
fail() {
    echo "FAIL ($context): $*" >&2
    for f in "$work"/*.err "$work"/*.out; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
    exit 1
}
key() { DISPLAY=$disp xdotool key "$@"; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# Empties the program's output files before a run: the shell that starts it
# in the background opens them only later, and a check that polls them must
# not read the last run's.
clear_app_output() { : >"$work/app.out"; : >"$work/app.err"; }
# run_app ARGS...: the program in $work on the server, output to app.out and app.err.
run_app() {
    clear_app_output
    (cd "$work" && DISPLAY=$disp SDL_VIDEODRIVER=x11 exec "$kaldovir" "$@") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
}
# expect_end STATUS [SECONDS]: the program ends within SECONDS (20) with STATUS.
expect_end() {
    poll "${2:-20}" app_ended || fail "still running after ${2:-20} s"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}
