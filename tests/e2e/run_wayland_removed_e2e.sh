#!/usr/bin/env bash
# Natively on Wayland under a headless mutter with two monitors: the one the
# image fills is taken away (the display configuration keeps only the
# other), and the program says so in one line and exits with status 1.
# (sway's headless outputs cannot be disabled, so mutter shows this.)
#   run_wayland_removed_e2e.sh BUILD_DIR
set -euo pipefail

# In a session bus of its own, which mutter's display configuration needs.
if [ -z "${KALDOVIR_SESSION_BUS:-}" ]; then
    KALDOVIR_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

build=$(cd "${1:?usage: run_wayland_removed_e2e.sh BUILD_DIR}" && pwd)
W=1024
H=768
kaldovir=$build/kaldovir
. "$(dirname "$0")/xvfb_lib.sh"

# Its own runtime folder, also its home, as a desktop session has.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime" WAYLAND_DISPLAY=wayland-test
unset DISPLAY
mutter --wayland --headless --no-x11 --virtual-monitor ${W}x$H --virtual-monitor 800x600 \
    --wayland-display "$WAYLAND_DISPLAY" >"$work/mutter.log" 2>&1 &
server_pid=$!
config() {
    gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
        --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
}
mutter_ready() { [ -S "$runtime/$WAYLAND_DISPLAY" ] && config GetCurrentState >"$work/state" 2>/dev/null; }
poll 20 mutter_ready || fail "mutter did not start: $(tail -3 "$work/mutter.log")"
serial=$(sed -E 's/^\(uint32 ([0-9]+),.*/\1/' "$work/state")

context="output removed"
"$kaldovir" --list-displays >"$work/list.out" 2>&1 || fail "--list-displays"
grep -qx "1: Meta-1 800x600 at $W,0 scale 1 (wayland)" "$work/list.out" || fail "--list-displays: $(cat "$work/list.out")"
clear_app_output
(cd "$work" && WAYLAND_DEBUG=1 exec "$kaldovir" --display 1) >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
# The window is up once mutter says it entered an output.
entered() { grep -q 'wl_surface@[0-9]*\.enter(' "$work/app.err"; }
poll 20 entered || fail "the window never showed"
config ApplyMonitorsConfig "$serial" 1 "[(0, 0, 1.0, uint32 0, true, [('Meta-0', '${W}x$H@60.000', @a{sv} {})])]" \
    "@a{sv} {}" >/dev/null || fail "mutter kept both monitors"
expect_end 1
[ "$(grep '^kaldovir:' "$work/app.err")" = "kaldovir: output Meta-1 went away while the image showed" ] ||
    fail "stderr: $(grep -v '^\[' "$work/app.err")"
echo "$context: one line, status 1"
