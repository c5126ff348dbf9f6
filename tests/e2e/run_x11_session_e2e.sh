#!/usr/bin/env bash
# What the program asks of the desktop session besides the X server: nothing.
#  - with no session bus (none given, none at the runtime folder), keys reach
#    the window and no D-Bus daemon is left running for the display
#    (where dbus-x11 is installed, libdbus would launch one);
#  - with an input method (ibus, in a session bus of its own, XMODIFIERS and
#    the toolkit variables naming it), keys still reach the window.
#   run_x11_session_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_x11_session_e2e.sh BUILD_DIR}" && pwd)
W=640
H=480
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir

. "$here/xvfb_lib.sh"

readonly desktop=008080 red=ff0000
pel_is() { [ "$(pel_settled "$1" "$2")" = "$3" ]; }
mkdir -m 700 "$work/home" "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset DBUS_SESSION_BUS_ADDRESS XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE

# A D-Bus process the program left: libdbus's autolaunch gives it the
# program's environment, this run's HOME among it (another run's daemon may
# have the same display number).
dbus_left() {
    local p
    for p in $(pgrep -x dbus-launch || true) $(pgrep -x dbus-daemon || true); do
        tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "HOME=$HOME" && return 0
    done
    return 1
}

# keys_reach: past the About box with Return, the background stepped by the
# settings dialog's Up, Esc closing the dialog and the program, saving; status 0.
keys_reach() {
    printf '[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\n' >"$work/kaldovir.ini"
    run_app
    poll 20 pel_is 5 5 "$desktop" || fail "no About box"
    key Return
    poll 5 pel_is 5 5 "$red" || fail "Return did not reach the About box"
    DISPLAY=$disp xdotool mousemove 5 5 click 1
    poll 5 eval '! pel_is 100 300 "$red"' || fail "no settings dialog"
    changed_by Tab || fail "Tab did not move the focus"
    key Up
    poll 5 pel_is 5 5 00ff00 || fail "Up did not reach the settings dialog"
    changed_by Escape || fail "Escape did not close the settings dialog"
    key Escape
    expect_end 0 5
    grep -Eq '^BACKGROUND *= *hex:03 00 00 00' "$work/kaldovir.ini" || fail "not saved: $(cat "$work/kaldovir.ini")"
}

if [ "${2:-}" != in-bus ]; then
    context="no session bus"
    start_xvfb 24 || fail "Xvfb did not start"
    keys_reach
    ! dbus_left || fail "a D-Bus daemon was left running for $disp"
    stop_server
    echo "$context: keys reach the window, no D-Bus daemon left$(command -v dbus-launch >/dev/null || echo ' (dbus-launch is not installed here)')"
    rm -rf "$work"
    # The rest in a session bus of its own.
    exec env -u XDG_RUNTIME_DIR dbus-run-session -- bash "$0" "$1" in-bus
fi

context="an input method in a session bus"
start_xvfb 24 || fail "Xvfb did not start"
DISPLAY=$disp ibus-daemon --xim --daemonize --replace --panel=disable
trap 'DISPLAY=$disp ibus exit >/dev/null 2>&1 || true; stop; rm -rf "$work"' EXIT
poll 10 eval 'DISPLAY=$disp ibus address >/dev/null 2>&1' || fail "ibus did not start"
export XMODIFIERS=@im=ibus GTK_IM_MODULE=ibus QT_IM_MODULE=ibus
keys_reach
echo "$context: keys reach the window"
