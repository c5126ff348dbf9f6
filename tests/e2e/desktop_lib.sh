# One run of the program under a desktop compositor that shows its window
# natively on Wayland (kwin, mutter), at whatever scale the compositor's
# output has. Source it after xvfb_lib.sh and set W x H, the output's
# physical size; the compositor's script defines
#   shot FILE           the output's physical pels as raw 8-bit RGB, top row first
#   send_keys CODE...   presses and releases evdev key codes for the focused window
# and exports WAYLAND_DISPLAY.

declare -A evdev=([Escape]=1 [p]=25 [Return]=28 [Up]=103 [Left]=105 [Right]=106 [Down]=108)
press() {
    local name codes=()
    for name; do codes+=("${evdev[$name]}"); done
    send_keys "${codes[@]}" || fail "the compositor took no keys"
}

# lists LINE: --list-displays prints that line alone; without LINE it prints what it says.
lists() {
    if [ $# = 0 ]; then "$kaldovir" --list-displays 2>&1; else [ "$("$kaldovir" --list-displays 2>/dev/null)" = "$1" ]; fi
}
# render NAME ARGS...: --render at the display's size, as raw RGB in NAME.rgb.
render() {
    local name=$1
    shift
    (cd "$work" && "$kaldovir" --render "$name.png" "$@") 2>"$work/render.err" || fail "--render $*"
    "$convert" "$work/$name.png" -depth 8 "rgb:$work/$name.rgb"
    [ "$(stat -c %s "$work/$name.rgb")" = $((W * H * 3)) ] || fail "--render took another size than ${W}x$H"
}
# shows NAME [DX DY]: the screen is image NAME, moved by DX DY (x right, y up).
shows() {
    shot "$work/screen.rgb" &&
        "$screen_diff" "$work/$1.rgb" "$work/screen.rgb" "$W" "$H" ${2:+--moved "$2" "$3"} >"$work/diff.err"
}
expect() {
    poll 20 shows "$@" || fail "the screen is not the image $1 moved by (${2:-0}, ${3:-0}): $(head -3 "$work/diff.err")"
}
# The program's own desktop (teal, around its About box) fills the output.
window_up() {
    shot "$work/screen.rgb" && [ "$(od -An -tx1 -j $(((5 * W + 5) * 3)) -N3 "$work/screen.rgb" | tr -d ' \n')" = 008080 ]
}

# desktop_run: the program, started on green with the fine grid, past its
# About box shows what --render draws at the physical size; the arrows move
# it one pel and back, P shows the coarse grid, Esc ends it with status 0 and
# stores that pattern; it said nothing ($told says so).
desktop_run() {
    store_profile '[KALDOVIR]\nBACKGROUND = hex:03 00 00 00\nPATTERN = hex:01 00 00 00\n'
    render fine
    render coarse --pattern 2
    clear_app_output
    (cd "$work" && exec "$kaldovir") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    poll 20 window_up || fail "the window did not show"
    press Return
    expect fine
    local arrow key dx dy
    for arrow in "Right 1 0" "Left 0 0" "Up 0 1" "Down 0 0"; do
        read -r key dx dy <<<"$arrow"
        press "$key"
        expect fine "$dx" "$dy"
    done
    press p
    expect coarse
    press Escape
    expect_end 0
    grep -Eq '^PATTERN *= *hex:02 00 00 00' "$profile" || fail "the profile: $(cat "$profile")"
    [ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
    told="nothing said"
}
