#!/usr/bin/env bash
# Natively on Wayland under GNOME's mutter (headless, one virtual monitor of
# 1920x1080 pels) at scale 1 and 2, and with fractional scaling on at 2, 1.25
# and 1.5: --list-displays names the scale; the frame is, pel for pel, what
# --render draws at the physical size; keys sent through mutter's remote
# desktop move the image one pel and change the pattern, Esc stores the
# choice; nothing is said.
#   run_mutter_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_mutter_e2e.sh BUILD_DIR}" && pwd)
W=1920
H=1080
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"
. "$here/desktop_lib.sh"
. "$here/session_bus_lib.sh"

export WAYLAND_DISPLAY=mutter-e2e
context="mutter"
start_session_bus
session_start pipewire pipewire
poll 10 test -S "$runtime/pipewire-0" || fail "pipewire did not start"
session_start wireplumber wireplumber  # links the screen cast's stream to its readers

# start_mutter FEATURES: mutter with those experimental features (in a keyfile
# of the session's own settings), at scale 1. GNOME's "fractional scaling"
# is the feature scale-monitor-framebuffer: windows are then laid out in
# logical units, else in physical pels.
start_mutter() {
    local list=""
    [ -z "$1" ] || list="'$1'"
    mkdir -p "$runtime/.config/glib-2.0/settings"
    printf '[org/gnome/mutter]\nexperimental-features=[%s]\n' "$list" >"$runtime/.config/glib-2.0/settings/keyfile"
    session_start mutter GSETTINGS_BACKEND=keyfile mutter --wayland --headless --no-x11 --virtual-monitor ${W}x$H \
        --wayland-display "$WAYLAND_DISPLAY"
    mutter_pid=$session_pid
    poll 20 lists "0: Meta-0 ${W}x$H at 0,0 scale 1 (wayland)" || fail "mutter did not start, or --list-displays: $(lists)"
}

# The screen and the keys through mutter_remote.py, one coprocess for each scale.
trap '' PIPE  # a helper that ended fails the request instead of the script
open_remote() {
    coproc remote { exec /usr/bin/python3 "$here/mutter_remote.py" "$1" 2>"$work/remote.err"; }
    remote_pid=$remote_PID
    session_pids+=("$remote_pid")
    local answer
    read -r -t 20 answer <&"${remote[0]}" && [ "$answer" = ready ] || fail "mutter_remote.py did not start"
    poll 20 shot "$work/screen.rgb" || fail "no frame of the screen cast"
}
close_remote() {
    eval "exec ${remote[1]}>&-"
    poll 10 process_gone "$remote_pid" || fail "mutter_remote.py did not end"
    session_end "$remote_pid"
}
# ask REQUEST...: the helper did what was asked.
ask() {
    local answer
    echo "$*" >&"${remote[1]}" && read -r -t 30 answer <&"${remote[0]}" && [ "$answer" = ok ]
}
shot() { ask shot "$1"; }
send_keys() { ask keys "$@"; }

for case in 1 2 2-fractional 1.25-fractional 1.5-fractional; do
    scale=${case%-fractional}
    features=""
    [ "$scale" = "$case" ] || features=scale-monitor-framebuffer
    context="mutter scale $scale${features:+, fractional scaling on}"
    if [ "$features" != "${running_features-none}" ]; then
        [ -z "${mutter_pid:-}" ] || session_end "$mutter_pid"
        start_mutter "$features"
        running_features=$features
    fi
    open_remote "$scale"
    lists "0: Meta-0 ${W}x$H at 0,0 scale $scale (wayland)" || fail "--list-displays: $(lists)"
    desktop_run
    echo "$context: the frame is the --render image at ${W}x$H, pel for pel; arrows move it one pel, P shows the next pattern, Esc stores it; $told"
    close_remote
done
