#!/usr/bin/env bash
# How the real binary ends when the host ends it: each of SIGTERM, SIGINT and
# SIGHUP saves a choice changed in the settings (the last two with the
# dialog still open) and exits 0; a killed X server, once with the About box
# up, once with the image shown, and 20 times each 10, 20 and 40 ms after
# the window appeared, ends it within 2 s with one line and status 1, the
# choice saved.
#   run_host_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_host_e2e.sh BUILD_DIR}" && pwd)
W=640
H=480
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
x_map_wait=$build/tests/e2e/x_map_wait

. "$here/xvfb_lib.sh"

readonly desktop=008080 red=ff0000 green=00ff00
pel_is() { [ "$(pel_settled "$1" "$2")" = "$3" ]; }
# The settings dialog (at the lower left, grey) covers the red image there.
dialog_up() { local p; p=$(pel_settled 100 300) && [ -n "$p" ] && [ "$p" != "$red" ]; }

# Starts the program on a fresh server with a red background stored and no
# pattern key (so a save shows as a PATTERN line), until the About box is up.
start() {
    context=$1
    start_xvfb 24 || fail "Xvfb did not start"
    store_profile '[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\n'
    run_app
    poll 20 pel_is 5 5 "$desktop" || fail "no About box"
}
past_about() {
    key Return
    poll 20 pel_is 5 5 "$red" || fail "the image did not come"
}
# Opens the settings and steps the background from red to green.
change_choice() {
    DISPLAY=$disp xdotool mousemove 5 5 click 1
    poll 20 dialog_up || fail "no settings dialog"
    changed_by Tab || fail "Tab did not move the focus"
    key Up
    poll 20 pel_is 5 5 "$green" || fail "the background did not change"
}
expect_stored() {
    grep -Eq "^BACKGROUND *= *hex:0$1 00 00 00" "$profile" && grep -Eq '^PATTERN *=' "$profile" ||
        fail "the choice was not saved: $(cat "$profile")"
}

for signal in TERM INT HUP; do
    start "SIG$signal"
    past_about
    change_choice
    [ "$signal" = TERM ] && key Escape  # the others with the dialog still open
    kill -"$signal" "$app_pid"
    expect_end 0 2
    expect_stored 3
    stop_server
    echo "SIG$signal: saved, status 0"
done

# The server killed: the program ends within 2 s, one line, status 1, saved.
server_killed() {
    kill -KILL "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    expect_end 1 2
    [ "$(cat "$work/app.err")" = "kaldovir: the connection to the X display $disp was lost" ] ||
        fail "stderr: $(cat "$work/app.err")"
    expect_stored 2
}

for phase in about image; do
    start "lost X server, $phase"
    [ "$phase" = image ] && past_about
    server_killed
    echo "lost X server with the $phase shown: one line, status 1, saved"
done

# Killed as the window appears: the program is still opening the display, or
# showing its first frame.
for ms in 10 20 40; do
    for run in $(seq 20); do
        context="X server killed $ms ms after the window mapped, run $run"
        start_xvfb 24 || fail "Xvfb did not start"
        store_profile '[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\n'
        : >"$work/waiter.out"  # before the background shell opens it: no earlier run's line
        DISPLAY=$disp "$x_map_wait" "$ms" >"$work/waiter.out" &
        waiter=$!
        poll 20 grep -qx watching "$work/waiter.out" || fail "the window watcher did not start"
        run_app
        wait "$waiter" || fail "no window appeared"
        server_killed
    done
    echo "X server killed $ms ms after the window mapped, 20 times: one line, status 1, saved"
done
