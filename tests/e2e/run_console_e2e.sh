#!/usr/bin/env bash
# On the Linux console, without a desktop: the program booted in a QEMU
# virtual machine on a display device, its screen taken through QEMU's
# monitor and compared pel for pel with what --render draws on the host and
# with the screen model, keys typed on the machine's keyboard.
#   run_console_e2e.sh BUILD_DIR DEVICE WIDTH HEIGHT
# On bochs-display the program runs as a user in the group video, as one
# logged in on a text console does: --list-displays, --render's size, the
# About box, the image, arrows, P and Esc, the choice saved, the console's
# text and keyboard given back; without the group, one line says what it
# needs, and so does a second program while the first one shows. On
# virtio-gpu-pci (which shows what changed only when told) it runs
# as root: the image, an arrow, Ctrl+C ending it with the choice saved, and
# a crash that still gives the console back.
set -euo pipefail

build=$(cd "${1:?usage: run_console_e2e.sh BUILD_DIR DEVICE WIDTH HEIGHT}" && pwd)
device=$2
W=$3
H=$4
here=$(cd "$(dirname "$0")" && pwd)
kaldovir=$build/kaldovir
screen_diff=$build/tests/e2e/screen_diff
model_diff=$build/tests/e2e/model_diff

. "$here/xvfb_lib.sh"
. "$here/console_vm.sh"
context="$device ${W}x$H"

need_kernel

# The screen equals the model's expectation (model_diff's words).
shows_model() { vmshot "$work/screen.rgb" && "$model_diff" "$work/screen.rgb" "$W" "$H" 24 "$@" >"$work/model.err"; }
# The screen equals the host's --render image in NAME.rgb.
shows_render() {
    vmshot "$work/screen.rgb" && "$screen_diff" "$work/$1.rgb" "$work/screen.rgb" "$W" "$H" >"$work/diff.err"
}
expect_model() { poll 30 shows_model "$@" || fail "the screen is not '$*': $(head -3 "$work/model.err")"; }
render() {  # render NAME B P: the host's --render at the screen's size, as raw RGB
    "$kaldovir" --render "$work/$1.png" --size "${W}x$H" --background "$2" --pattern "$3" 2>"$work/render.err" ||
        fail "--render on the host"
    "$convert" "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
}
redrawn() { vmshot "$work/console.rgb" && ! cmp -s "$work/before.rgb" "$work/console.rgb"; }
# After the program the console draws its text again (grey on black, where
# the image was green) and its keyboard types lines into the terminal.
expect_console_back() {
    vmshot "$work/before.rgb" || fail "no screen"
    guest text "console text again"
    poll 10 redrawn || fail "the console draws no text"
    local colours
    colours=$("$convert" -size "${W}x$H" -depth 8 "rgb:$work/console.rgb" -unique-colors -format '%c' histogram:info:- |
        grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
    [ "$colours" = "#000000 #AAAAAA " ] || fail "the console's text is not back: colours $colours"
    guest_send typed
    poll 20 said "reading $guest_seq" || fail "the guest does not read tty1"
    vmkey o
    vmkey k
    vmkey ret
    guest_answer || fail "nothing typed"
    [ "$(cat "$work/guest.out")" = ok ] || fail "the keyboard typed '$(cat "$work/guest.out")', not 'ok'"
}

printf '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n' >"$work/kaldovir.ini"
boot "$device" "$W" "$H"
guest text "console text"
render first 3 1

case $device in
bochs-display)
    guest list || fail "--list-displays: $(cat "$work/guest.out")"
    [ "$(cat "$work/guest.out")" = "0: Virtual-1 ${W}x$H at 0,0 scale 1 (console)" ] ||
        fail "--list-displays: $(cat "$work/guest.out")"
    guest render 3 1 || fail "--render in the guest: $(cat "$work/guest.out")"
    base64 -d "$work/guest.out" >"$work/guest.png" && "$convert" "$work/guest.png" -depth 8 "rgb:$work/guest.rgb" &&
        "$screen_diff" "$work/first.rgb" "$work/guest.rgb" "$W" "$H" >"$work/diff.err" ||
        fail "--render in the guest is not the image at the screen's size: $(head -3 "$work/diff.err")"
    echo "$context: --list-displays names the connector; --render takes its size"

    guest run stranger
    expect_end 1
    grep -qx "kaldovir: cannot open the console display /dev/dri/card0: Permission denied (it needs the group video, .*)" \
        "$work/guest.out" || fail "without the group video: $(cat "$work/guest.out")"
    [ "$(wc -l <"$work/guest.out")" = 1 ] || fail "more than one line: $(cat "$work/guest.out")"
    echo "$context: without access to the card, one line says what it needs"

    guest run user
    expect_model about
    status=0
    guest again || status=$?
    [ "$status" = 1 ] && grep -qx "kaldovir: another program shows on the console display /dev/dri/card0 .*" \
        "$work/guest.out" && [ "$(wc -l <"$work/guest.out")" = 1 ] ||
        fail "a second program on the card, status $status: $(cat "$work/guest.out")"
    echo "$context: a second program on the same card says in one line that another one shows there"
    vmkey ret
    poll 30 shows_render first || fail "the screen is not the --render image: $(head -3 "$work/diff.err")"
    echo "$context: the console under qemu shows the --render image, pel for pel"
    expect_model image 3 1 0 0
    vmkey right
    expect_model image 3 1 1 0
    vmkey up
    expect_model image 3 1 1 1
    vmkey left
    expect_model image 3 1 0 1
    echo "$context: each arrow moves the image one pel"
    vmkey p
    expect_model image 3 2 0 1
    vmkey esc
    expect_end 0
    expect_saved 3 2
    echo "$context: P steps the pattern, Esc ends the program and saves the choice"
    expect_console_back
    echo "$context: the console's text and keyboard are back"
    ;;
virtio-gpu-pci)
    guest run root
    expect_model about
    vmkey ret
    poll 30 shows_render first || fail "the screen is not the --render image: $(head -3 "$work/diff.err")"
    echo "$context: the console under qemu shows the --render image, pel for pel"
    vmkey down
    expect_model image 3 1 0 -1
    echo "$context: an arrow moves the image one pel, and the device shows it"
    vmkey b
    expect_model image 4 1 0 -1
    vmkey alt a  # the About box over the image: a part of the screen changes
    expect_model image 4 1 0 -1 about
    vmkey ret
    expect_model image 4 1 0 -1
    echo "$context: the About box comes and goes over the image"
    vmkey ctrl c
    expect_end 0
    expect_saved 4 1
    echo "$context: Ctrl+C ends the program and saves the choice"

    guest run root
    expect_model about
    guest signal SEGV
    expect_end 139
    expect_console_back
    echo "$context: after a crash the console's text and keyboard are back"
    ;;
*) fail "no such device" ;;
esac
