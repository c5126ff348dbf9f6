#!/usr/bin/env bash
# Xorg's modesetting driver on a real DRM device: the console's QEMU machine
# (bochs-display) runs Xorg without acceleration, where RandR can rotate and
# reflect an output (the server draws the screen turned into the output's
# own scan-out). Rotated before the program starts, the device shows, pel for
# pel, what --render draws at the rotated size, turned as RandR says it turns
# the screen (worked out here with ImageMagick), and nothing is said; rotated
# while the image shows, the program ends with one line and status 1, saving
# the choice, and --verify says exact no more.
#   run_console_xorg_e2e.sh BUILD_DIR WIDTH HEIGHT
set -euo pipefail

build=$(cd "${1:?usage: run_console_xorg_e2e.sh BUILD_DIR WIDTH HEIGHT}" && pwd)
W=$2
H=$3
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff

. "$here/xvfb_lib.sh"
. "$here/console_vm.sh"
context="Xorg modesetting on bochs-display ${W}x$H"

need_kernel

xorg_modules=/usr/lib/xorg/modules
# The server, its driver and the tools the test runs in the guest, with the
# keyboard maps the server compiles as it starts. No input devices of its
# own (xdotool types through XTEST), no GLX, no glamor: the server draws
# the screen in memory and turns it into the device's dumb buffer.
guest_extras() {
    local root=$1
    copy_with_libraries "$root" /usr/lib/xorg/Xorg "$xorg_modules/drivers/modesetting_drv.so" "$xorg_modules/libshadow.so" \
        "$(command -v xrandr)" "$(command -v xdotool)" "$(command -v xkbcomp)"
    mkdir -p "$root/usr/share/X11" "$root/var/lib/xkb" "$root/etc/X11"
    cp -r /usr/share/X11/xkb "$root/usr/share/X11/"
    cat >"$root/etc/X11/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
Section "Module"
    Disable "glx"
EndSection
Section "Device"
    Identifier "card"
    Driver "modesetting"
    Option "kmsdev" "/dev/dri/card0"
    Option "AccelMethod" "none"
EndSection
EOF
}

# In the guest: X on :0 for every command.
x() { guest sh "DISPLAY=:0 $*"; }
# The program's output lines so far (the guest's /tmp/app.out), in $work/app.out.
app_out() { guest sh "cat /tmp/app.out" && cp "$work/guest.out" "$work/app.out"; }
app_said() { app_out && grep -qxF "$1" "$work/app.out"; }

# expected NAME TURN: the host's --render image NAME.png (at the screen's
# size as the program sees it) turned as RandR shows it on the output, as
# raw RGB in expected.rgb. TURN is xrandr's --rotate or --reflect: RandR
# turns the screen counterclockwise (left: 90 degrees), ImageMagick
# clockwise; reflect x mirrors left to right.
expected() {
    local turn
    case $2 in
        normal) turn="" ;;
        left) turn="-rotate 270" ;;
        right) turn="-rotate 90" ;;
        inverted) turn="-rotate 180" ;;
        x) turn="-flop" ;;
        y) turn="-flip" ;;
    esac
    # shellcheck disable=SC2086  # the options of the turn
    "$convert" "$work/$1.png" $turn -depth 8 "rgb:$work/expected.rgb"
}
shows_expected() {
    vmshot "$work/screen.rgb" && "$screen_diff" "$work/expected.rgb" "$work/screen.rgb" "$W" "$H" >"$work/diff.err"
}

# Geometry, whose label in the middle shows which way the image lies.
printf '[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:0A 00 00 00\n' >"$work/kaldovir.ini"
boot bochs-display "$W" "$H"
guest_log=/tmp/xorg.log
guest sh "/usr/lib/xorg/Xorg :0 -config /etc/X11/xorg.conf -noreset -nolisten tcp -logfile /tmp/xorg.log vt2 \
    >/tmp/xorg.out 2>&1 &"
guest sh 'while pidof Xorg >/dev/null; do DISPLAY=:0 xrandr >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1' ||
    fail "Xorg did not start"
x xrandr || fail "xrandr: $(cat "$work/guest.out")"
output=$(awk '/ connected/ { print $1; exit }' "$work/guest.out")
[ -n "$output" ] || fail "no output connected: $(cat "$work/guest.out")"
echo "$context: Xorg is up, output $output"

# run_turned ROTATE REFLECT: the output turned so before the program
# starts: --list-displays and --render take the turned size, and the device
# shows the image turned.
run_turned() {
    local rotate=$1 reflect=$2 turn=$1 sw=$W sh=$H
    [ "$reflect" = normal ] || turn=$reflect
    case $rotate in left | right) sw=$H sh=$W ;; esac
    context="output $output, --rotate $rotate --reflect $reflect"
    x xrandr --output "$output" --rotate "$rotate" --reflect "$reflect" || fail "xrandr: $(cat "$work/guest.out")"
    x kaldovir --list-displays || fail "--list-displays: $(cat "$work/guest.out")"
    [ "$(cat "$work/guest.out")" = "0: $output ${sw}x$sh at 0,0 scale 1 (x11)" ] ||
        fail "--list-displays: $(cat "$work/guest.out")"
    "$kaldovir" --render "$work/turned.png" --size "${sw}x$sh" --background 0 --pattern 10 2>"$work/render.err" || fail "--render"
    "$convert" "$work/turned.png" -depth 8 "rgb:$work/turned.rgb"
    x "kaldovir --render /tmp/render.png && base64 /tmp/render.png" || fail "--render: $(cat "$work/guest.out")"
    base64 -d "$work/guest.out" >"$work/guest.png" && "$convert" "$work/guest.png" -depth 8 "rgb:$work/guest.rgb" &&
        "$screen_diff" "$work/turned.rgb" "$work/guest.rgb" "$sw" "$sh" >"$work/diff.err" ||
        fail "--render in the guest is not the image at ${sw}x$sh: $(head -3 "$work/diff.err")"
    expected turned "$turn"
    guest bg "DISPLAY=:0 kaldovir --verify >/tmp/app.out"
    poll 30 app_said "kaldovir: verify: exact: $sw x $sh pels" || fail "no frame verified: $(cat "$work/app.out")"
    x xdotool key Return
    poll 30 shows_expected || fail "the device does not show the image turned: $(head -3 "$work/diff.err")"
    x xdotool key Escape
    expect_end 0
    echo "$context: the device shows the --render image at ${sw}x$sh turned, pel for pel; nothing said"
}
for turn in "left normal" "right normal" "inverted normal" "normal x" "normal y"; do
    # shellcheck disable=SC2086  # two words
    run_turned $turn
done

# Turned while the image shows: the image was made for the output as it
# was. (--verify says a line each time what it finds changes: none said
# after the turn may be exact.)
context="output $output turned while the image shows"
x xrandr --output "$output" --rotate normal --reflect normal || fail "xrandr: $(cat "$work/guest.out")"
"$kaldovir" --render "$work/black.png" --size "${W}x$H" --background 0 --pattern 10 2>"$work/render.err" || fail "--render"
"$kaldovir" --render "$work/white.png" --size "${W}x$H" --background 1 --pattern 10 2>"$work/render.err" || fail "--render"
guest bg "DISPLAY=:0 kaldovir --verify >/tmp/app.out"
poll 30 app_said "kaldovir: verify: exact: $W x $H pels" || fail "no frame verified: $(cat "$work/app.out")"
# each key once the one before has shown: a key typed while the About box
# closes is the box's
x xdotool key Return
expected black normal
poll 30 shows_expected || fail "the device does not show the image: $(head -3 "$work/diff.err")"
x xdotool key b
expected white normal
poll 30 shows_expected || fail "the device does not show the white image: $(head -3 "$work/diff.err")"
app_out
[ "$(cat "$work/app.out")" = "kaldovir: verify: exact: $W x $H pels" ] || fail "--verify: $(cat "$work/app.out")"
x xrandr --output "$output" --rotate left || fail "xrandr: $(cat "$work/guest.out")"
expect_end 1
[ "$(cat "$work/guest.out")" = "kaldovir: output $output changed its scale, rotation or transform while the program ran; start the program again" ] ||
    fail "stderr: $(cat "$work/guest.out")"
app_out
! tail -n +2 "$work/app.out" | grep -q "exact" || fail "--verify said exact once turned: $(cat "$work/app.out")"
expect_saved 1 a
echo "$context: one line, status 1, the choice saved; --verify not exact once turned"
