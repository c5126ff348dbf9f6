#!/usr/bin/env bash
# Natively on Wayland under KDE's kwin (virtual backend, one output of
# 1920x1080 physical pels) at scale 1, 2, 1.25 and 1.5: the frame is, pel for
# pel, what --render draws at the physical size; keys sent through kwin move
# the image one pel and change the pattern, Esc stores the choice; nothing is
# said.
#   run_kwin_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: run_kwin_e2e.sh BUILD_DIR}" && pwd)
W=1920
H=1080
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff
kwin_keys=$build/tests/e2e/kwin_keys

. "$here/xvfb_lib.sh"
. "$here/desktop_lib.sh"
. "$here/session_bus_lib.sh"

# The packaged kwin_wayland carries file capabilities, which a container
# refuses to run; a plain copy has none.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
export WAYLAND_DISPLAY=kwin-e2e

# start_kwin SCALE: one virtual output whose logical size times SCALE is W x H.
start_kwin() {
    local lw lh
    lw=$(awk "BEGIN { print $W / $1 }")
    lh=$(awk "BEGIN { print $H / $1 }")
    session_start kwin KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$work/kwin_wayland" --virtual --width "$lw" --height "$lh" --scale "$1" --output-count 1 \
        --socket "$WAYLAND_DISPLAY" --no-lockscreen --no-global-shortcuts
    kwin_pid=$session_pid
    poll 20 lists "0: Virtual-0 ${W}x$H at 0,0 scale $1 (wayland)" || fail "kwin did not start, or --list-displays: $(lists)"
    poll 10 shot "$work/screen.rgb" || fail "kwin's screenshot service did not answer"
}
shot() { /usr/bin/python3 "$here/kwin_screenshot.py" "$1" 2>"$work/shot.err"; }
send_keys() { "$kwin_keys" "$@"; }

start_session_bus
for scale in 1 2 1.25 1.5; do
    context="kwin scale $scale"
    start_kwin "$scale"
    desktop_run
    echo "$context: the frame is the --render image at ${W}x$H, pel for pel; arrows move it one pel, P shows the next pattern, Esc stores it; $told"
    session_end "$kwin_pid"
done
