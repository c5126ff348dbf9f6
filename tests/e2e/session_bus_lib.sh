# What a desktop session gives its programs, private to one test: a runtime
# folder and a session bus, for a desktop compositor and the test's clients
# of it. Source it after xvfb_lib.sh; the session ends with the script.

runtime="$work/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
unset DISPLAY WAYLAND_DISPLAY

# "${session_env[@]}" [VAR=VALUE...] COMMAND...: runs it as part of the
# session, with nothing of the test's own environment.
session_env=(env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime"
             DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")

session_pids=()
# session_start NAME [VAR=VALUE...] COMMAND...: a process of the session, in
# the background, its output in NAME.err, its id in $session_pid.
session_start() {
    local name=$1
    shift
    (cd / && exec "${session_env[@]}" "$@") >"$work/$name.err" 2>&1 &
    session_pid=$!
    session_pids+=("$session_pid")
}
start_session_bus() {
    session_start bus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
    poll 10 test -S "$runtime/bus" || fail "the session bus did not start"
}
# session_end PID: ends that process of the session, killed when it has not
# ended 5 s after SIGTERM (a compositor may hang on its way out).
session_end() {
    local pid kept=()
    if kill "$1" 2>/dev/null && ! poll 5 process_gone "$1"; then kill -KILL "$1" 2>/dev/null || true; fi
    wait "$1" 2>/dev/null || true
    for pid in "${session_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    session_pids=("${kept[@]}")
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }
# Ends the session's processes, the last started first.
end_session() {
    while [ ${#session_pids[@]} -gt 0 ]; do session_end "${session_pids[-1]}"; done
}
trap 'stop; end_session; rm -rf "$work"' EXIT
