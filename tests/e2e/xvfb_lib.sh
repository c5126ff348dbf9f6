# Shared by the end-to-end runs: a scratch folder ($work), an Xvfb server, the
# program under test ($app_pid), polling, screen captures. Source it after
# setting W and H; everything is cleaned up on exit.

convert=/usr/bin/convert  # by full path: another convert may come first in PATH
work=$(mktemp -d)
xvfb_pid=""
disp=""
app_pid=""

# Ends the program under test and the server.
stop() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=""
    stop_xvfb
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

# start_xvfb DEPTH: a server on a free display number, in $disp.
start_xvfb() {
    rm -f "$work/xvfb.fd"
    Xvfb -noreset -screen 0 "${W}x${H}x$1" -nolisten tcp -displayfd 3 3>"$work/xvfb.fd" 2>"$work/xvfb.err" &
    xvfb_pid=$!
    poll 10 test -s "$work/xvfb.fd" || return 1
    disp=":$(head -n1 "$work/xvfb.fd")"
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}

# capture FILE: the root window as raw 8-bit RGB, top row first.
capture() { xwd -root -silent -display "$disp" | "$convert" xwd:- -depth 8 "rgb:$1"; }
# The screen has settled when two captures in a row are equal.
settled() { capture "$work/prev.rgb" && capture "$work/screen.rgb" && cmp -s "$work/prev.rgb" "$work/screen.rgb"; }
