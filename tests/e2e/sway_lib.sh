# A headless sway for the Wayland end-to-end runs: software rendering, no
# input devices but the virtual keyboard wtype makes, its own runtime
# folder. sway refuses to run as root: then it runs as $sway_user (nobody),
# whose runtime folder root can still reach. Source it after xvfb_lib.sh
# (for $work and poll), with $kaldovir and $screen_diff set; `stop_sway` ends
# it, and so does the script's exit.

sway_user=nobody
sway_pid=""
runtime="$work/runtime"
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

# "${as_sway_user[@]}" COMMAND...: runs it as the user sway runs as.
as_sway_user=()
[ "$(id -u)" = 0 ] && as_sway_user=(setpriv --reuid="$sway_user" --regid="$(id -g "$sway_user")" --clear-groups --)

sway_ready() { [ -n "$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null)" ] && ls "$runtime"/wayland-* >/dev/null 2>&1; }

# start_sway WIDTHxHEIGHT SCALE: one output, HEADLESS-1, at that mode and scale.
start_sway() {
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    [ "$(id -u)" = 0 ] && chown "$sway_user" "$runtime"
    cat >"$work/sway.conf" <<EOF
output HEADLESS-1 mode $1 scale $2 pos 0 0
default_border none
focus_follows_mouse no
EOF
    chmod 644 "$work/sway.conf"
    chmod 755 "$work"
    (cd / && exec "${as_sway_user[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
        WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf") >"$work/sway.log" 2>&1 &
    sway_pid=$!
    poll 10 sway_ready || return 1
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
    WAYLAND_DISPLAY=$(basename "$(ls -d "$runtime"/wayland-* | grep -v lock | head -n1)")
    export SWAYSOCK WAYLAND_DISPLAY
}

stop_sway() {
    if [ -n "$sway_pid" ]; then
        swaymsg exit >/dev/null 2>&1 || true
        poll 5 sway_gone || kill -KILL "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
    fi
    sway_pid=""
}
sway_gone() { ! kill -0 "$sway_pid" 2>/dev/null; }
trap 'stop; stop_sway; rm -rf "$work"' EXIT

# A key typed on the virtual keyboard. wtype makes a new keyboard each time,
# which the window must first be told of: it waits a moment before typing.
wkey() { wtype -s 150 -k "$1"; }
# shot FILE [OUTPUT]: the output's physical pixels as raw 8-bit RGB.
shot() {
    grim ${2:+-o "$2"} -t png "$work/grim.png" && "$convert" "$work/grim.png" -depth 8 "rgb:$1"
}

# The program natively on Wayland, in $work, output to app.out and app.err.
run_wayland() {
    clear_app_output
    (cd "$work" && exec "$kaldovir" "$@") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
}
# shows_render NAME WIDTH HEIGHT [OUTPUT]: the output shows, pel for pel, the
# image --render drew into NAME.png.
shows_render() {
    shot "$work/screen.rgb" "${4:-}" &&
        "$screen_diff" "$work/$1.rgb" "$work/screen.rgb" "$2" "$3" --depth 24 >"$work/diff.err"
}
render() {  # render NAME ARGS...: --render to NAME.png, as raw RGB in NAME.rgb
    local name=$1
    shift
    (cd "$work" && "$kaldovir" --render "$name.png" "$@") 2>"$work/render.err" || fail "--render $*"
    "$convert" "$work/$name.png" -depth 8 "rgb:$work/$name.rgb"
}
# exact_run NAME WIDTH HEIGHT OUTPUT ARGS...: the program past its About box
# shows what --render drew, then ends on Esc with status 0.
exact_run() {
    local name=$1 w=$2 h=$3 output=$4
    shift 4
    run_wayland "$@"
    poll 20 not_image "$name" "$w" "$h" "$output" || fail "no About box"
    swaymsg focus output "$output" >/dev/null  # the keys go where the window is
    wkey Return
    poll 20 shows_render "$name" "$w" "$h" "$output" || fail "the screen is not the image: $(head -3 "$work/diff.err")"
    [ ! -s "$work/app.err" ] || fail "it said: $(cat "$work/app.err")"
    wkey Escape
    expect_end 0
}
# The program has said one line on stderr.
said_once() { [ "$(grep -c . "$work/app.err")" = 1 ]; }
not_image() { ! shows_render "$@" && grep -q 'pels differ$' "$work/diff.err"; }
