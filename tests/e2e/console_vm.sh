# A virtual machine with the Linux console for the end-to-end runs: the
# Debian kernel (fetched once with apt-get download into the build tree,
# nothing installed on the host) booted under QEMU's TCG with a small
# initramfs that holds busybox, the program and the libraries it loads, its
# font and the display's kernel modules. Source it after xvfb_lib.sh (for
# $work, poll and fail) with $build set.
#   boot DEVICE WIDTH HEIGHT   QEMU with that display device (bochs-display,
#                              virtio-gpu-pci) at that size, until its init is ready
#   guest COMMAND ARGS...      a command of the init's (see guest_init), its
#                              output in $work/guest.out, its status returned
#   vmkey KEY...               keys pressed together and released, as QMP names them
#   vmshot FILE                the guest's screen as raw 8-bit RGB
#   expect_end STATUS          the program in the guest ended so (saying
#                              nothing where 0), what it said in $work/guest.out
#   expect_saved B P           the profile it left holds background B and pattern P
#   fail MESSAGE               says it in $context with the run's files, and
#                              the tail of the guest's file $guest_log where set
# The guest's serial console goes to $work/serial.log; commands reach its
# second serial port through a FIFO; the monitor is $work/qmp.sock.

qmp=$build/tests/e2e/qmp
kernel_cache=$build/tests/e2e/console-kernel
vm_pid=""
guest_seq=0

guest_log=""
fail() {
    echo "FAIL ($context): $*" >&2
    for f in "$work"/*.err "$work/guest.out" "$work/serial.log"; do
        [ -s "$f" ] && { echo "--- $f"; tail -20 "$f"; } >&2
    done
    if [ -n "$guest_log" ] && [ -n "$vm_pid" ] && kill -0 "$vm_pid" 2>/dev/null; then
        local log=$guest_log
        guest_log=""  # asked once: a guest that does not answer fails again
        guest sh "tail -20 $log" && { echo "--- $log in the guest"; cat "$work/guest.out"; } >&2
    fi
    exit 1
}

stop_vm() {
    if [ -n "$vm_pid" ] && kill "$vm_pid" 2>/dev/null; then wait "$vm_pid" 2>/dev/null || true; fi
    vm_pid=""
}
trap 'stop_vm; rm -rf "$work"' EXIT

# The test is skipped without a kernel to boot (where tools may be missing).
need_kernel() {
    fetch_kernel && return 0
    [ "${KALDOVIR_REQUIRE_E2E_TOOLS:-0}" = 1 ] && fail "no Debian kernel to boot"
    echo "SKIPPED: no Debian kernel to boot (apt-get download linux-image-amd64 failed)"
    exit 77
}

# The kernel and the modules of the display devices, unpacked once into the
# build tree from the Debian package linux-image-amd64 names; several runs
# at once share one download.
fetch_kernel() {
    mkdir -p "$kernel_cache"
    (
        flock 9
        [ -s "$kernel_cache/vmlinuz" ] && exit 0
        local package tmp
        package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ { print $2; exit }')
        [ -n "$package" ] || { echo "apt knows no package linux-image-amd64 (apt-get update?)" >&2; exit 1; }
        tmp=$(mktemp -d -p "$kernel_cache")
        (cd "$tmp" && apt-get download -q "$package" >download.log 2>&1) ||
            { echo "apt-get download $package failed: $(tail -2 "$tmp/download.log")" >&2; rm -rf "$tmp"; exit 1; }
        dpkg-deb --fsys-tarfile "$tmp"/*.deb | tar -x -C "$tmp" --wildcards './boot/vmlinuz-*' \
            './lib/modules/*/kernel/drivers/gpu/drm/*' './lib/modules/*/kernel/drivers/virtio/*' ||
            { rm -rf "$tmp"; exit 1; }
        rm -rf "$kernel_cache/modules"
        mv "$tmp"/lib/modules/* "$kernel_cache/modules"
        mv "$tmp"/boot/vmlinuz-* "$kernel_cache/vmlinuz"
        rm -rf "$tmp"
    ) 9>"$kernel_cache.lock"
}

# modules_for NAME...: the module files those need, each after what it needs.
modules_for() {
    local name file deps
    for name in "$@"; do
        case " $loaded " in *" $name "*) continue ;; esac
        file=$(find "$kernel_cache/modules" -name "$name.ko" -o -name "${name//_/-}.ko" | head -n1)
        [ -n "$file" ] || { echo "no module $name in the kernel package" >&2; return 1; }
        deps=$(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr ',' ' ')
        # shellcheck disable=SC2086  # a list of names
        [ -z "$deps" ] || modules_for $deps
        loaded="$loaded $name"
        echo "${file#"$kernel_cache/modules/"}"
    done
}

# copy_with_libraries ROOT FILE...: the files at their paths under ROOT,
# with every library they load.
copy_with_libraries() {
    local root=$1 f
    shift
    for f in "$@" $(ldd "$@" | awk '/=> \// { print $3 } /^\t\/.*ld-linux/ { print $1 }' | sort -u); do
        mkdir -p "$root$(dirname "$f")"
        cp -L "$f" "$root$f"
    done
}

# The init: mounts, modules, the card for the group video, then commands
# from the second serial port, each "N COMMAND ARGS", answered with its
# output as "N: LINE" and "done N STATUS" on the console:
#   list                   --list-displays
#   render B P             --render with the card's size, the PNG in base64
#   run AS ARGS            the program on tty1 (its controlling terminal) in
#                          the background, as root, user (uid 1000 in group
#                          video) or stranger (uid 1000, no group)
#   end                    waits for it: its status and what it wrote to stderr
#   again                  the program once more as root, while the first one shows
#   signal SIG             sends it SIG
#   profile                the profile the program left
#   text LINE              writes LINE on tty1
#   typed                  a line read from tty1 as a shell would read it,
#                          once tty1 is open saying "reading N"
#   sh LINE                LINE run by the shell, as root
#   bg LINE                LINE run by the shell in the background, as root,
#                          in place of the program: end waits for it
guest_init() {
    cat <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs tmp /tmp
for m in $(cat /modules.list); do insmod "/lib/modules/$m"; done
while [ ! -e /dev/dri/card0 ]; do sleep 0.05; done
chgrp 44 /dev/dri/card0
chmod 660 /dev/dri/card0
chown -R 1000:1000 /home/tester
export HOME=/home/tester PATH=/bin:/usr/bin
cd /home/tester
exec 3</dev/ttyS1
stty -F /dev/ttyS1 -echo
echo ready
pid=""
while read -r n cmd a b <&3; do
    status=0
    : >/tmp/out
    case $cmd in
        list) kaldovir --list-displays >/tmp/out 2>&1 || status=$? ;;
        render)
            kaldovir --render /tmp/render.png --background "$a" --pattern "$b" >/tmp/out 2>&1 || status=$?
            [ $status = 0 ] && base64 /tmp/render.png >/tmp/out ;;
        run)
            case $a in
                root) as="" ;;
                user) as="/usr/bin/setpriv --reuid=1000 --regid=1000 --groups=44 --" ;;
                stranger) as="/usr/bin/setpriv --reuid=1000 --regid=1000 --clear-groups --" ;;
            esac
            : >/tmp/app.err
            # Not the last command of the subshell, which would make
            # setsid a group leader: that one forks, and its PID ends at once.
            (setsid -c $as kaldovir $b </dev/tty1 >/dev/tty1 2>/tmp/app.err; exit $?) &
            pid=$! ;;
        end) wait "$pid" || status=$?; cp /tmp/app.err /tmp/out ;;
        again) kaldovir >/tmp/out 2>&1 </dev/null || status=$? ;;
        signal) kill -"$a" $(pidof kaldovir) || status=$? ;;
        profile) cat .config/kaldovir/kaldovir.ini >/tmp/out 2>&1 || status=$? ;;
        text) echo "$a $b" >/dev/tty1 ;;
        sh) sh -c "$a $b" >/tmp/out 2>&1 || status=$? ;;
        bg)
            : >/tmp/app.err
            (sh -c "$a $b" 2>/tmp/app.err; exit $?) &
            pid=$! ;;
        typed) { echo "reading $n"; read -r line; } </dev/tty1; echo "$line" >/tmp/out ;;
    esac
    sed "s/^/$n: /" /tmp/out
    echo "done $n $status"
done
INIT
}

# make_initramfs FILE MODULE...: the guest's root as a newc archive. A test
# that needs more in it defines guest_extras, which is called with the root.
make_initramfs() {
    local out=$1 root="$work/root" loaded=""
    shift
    rm -rf "$root"
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,home/tester,lib/modules,etc/fonts}
    cp /bin/busybox "$root/bin/busybox"
    copy_with_libraries "$root" "$kaldovir" "$(command -v setpriv)"
    mkdir -p "$root/usr/bin"
    # a copy, not a link to the build tree's path: the guest mounts its own
    # /tmp over a build tree there (a scratch copy's)
    cp "$kaldovir" "$root/usr/bin/kaldovir"
    local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    mkdir -p "$root$(dirname "$font")"
    cp "$font" "$root$font"
    printf '<fontconfig><dir>/usr/share/fonts</dir><cachedir>/tmp/fontconfig</cachedir></fontconfig>\n' \
        >"$root/etc/fonts/fonts.conf"
    mkdir -p "$root/home/tester/.config/kaldovir"
    [ -f "$work/kaldovir.ini" ] && cp "$work/kaldovir.ini" "$root/home/tester/.config/kaldovir/"
    printf 'root:x:0:0::/root:/bin/sh\ntester:x:1000:1000::/home/tester:/bin/sh\n' >"$root/etc/passwd"
    printf 'root:x:0:\nvideo:x:44:tester\ntester:x:1000:\n' >"$root/etc/group"
    modules_for "$@" >"$root/modules.list" || return 1
    while read -r m; do
        mkdir -p "$root/lib/modules/$(dirname "$m")"
        cp "$kernel_cache/modules/$m" "$root/lib/modules/$m"
    done <"$root/modules.list"
    if declare -F guest_extras >/dev/null; then guest_extras "$root" || return 1; fi
    guest_init >"$root/init"
    chmod 755 "$root/init"
    (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) >"$out"
}

boot() {
    local device=$1 w=$2 h=$3 modules
    case $device in
        bochs-display) modules="bochs" ;;
        virtio-gpu-pci) modules="virtio_pci virtio_gpu" ;;
    esac
    # shellcheck disable=SC2086  # a list of names
    make_initramfs "$work/initramfs" $modules || fail "cannot make the initramfs"
    mkfifo "$work/cmd.in" "$work/cmd.out"
    : >"$work/serial.log"
    qemu-system-x86_64 -machine pc -accel tcg -m 512 -nodefaults -vga none -display none -no-reboot \
        -device "$device,xres=$w,yres=$h" -serial "file:$work/serial.log" \
        -chardev "pipe,id=cmd,path=$work/cmd" -device isa-serial,chardev=cmd \
        -qmp "unix:$work/qmp.sock,server=on,wait=off" \
        -kernel "$kernel_cache/vmlinuz" -initrd "$work/initramfs" \
        -append "console=ttyS0 quiet panic=-1 logo.nologo" >"$work/qemu.err" 2>&1 &
    vm_pid=$!
    poll 120 booted || fail "the guest did not boot: $(tail -5 "$work/serial.log")"
    # Drained, so that QEMU never waits for the port's output.
    cat "$work/cmd.out" >/dev/null &
}
booted() {
    kill -0 "$vm_pid" 2>/dev/null || fail "QEMU ended: $(cat "$work/qemu.err")"
    said ready
}

guest() {
    guest_send "$@"
    guest_answer
}
guest_send() {
    guest_seq=$((guest_seq + 1))
    echo "$guest_seq $*" >"$work/cmd.in"
}
guest_answer() {
    poll 60 said "done $guest_seq [0-9]*" || fail "the guest did not answer: $(tail -5 "$work/serial.log")"
    tr -d '\r' <"$work/serial.log" | sed -n "s/^$guest_seq: //p" >"$work/guest.out"
    return "$(tr -d '\r' <"$work/serial.log" | sed -n "s/^done $guest_seq //p")"
}
# said LINE: the guest's console has a line matching it.
said() { tr -d '\r' <"$work/serial.log" | grep -qx "$1"; }

vmkey() {
    local keys="" k
    for k in "$@"; do keys="$keys${keys:+,}{\"type\":\"qcode\",\"data\":\"$k\"}"; done
    "$qmp" "$work/qmp.sock" "{\"execute\":\"send-key\",\"arguments\":{\"keys\":[$keys]}}" >/dev/null
}

vmshot() {
    rm -f "$work/shot.ppm"
    "$qmp" "$work/qmp.sock" "{\"execute\":\"screendump\",\"arguments\":{\"filename\":\"$work/shot.ppm\"}}" \
        >/dev/null && "$convert" "$work/shot.ppm" -depth 8 "rgb:$1"
}

expect_end() {
    local status=0
    guest end || status=$?
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
    [ ! -s "$work/guest.out" ] || [ "$1" != 0 ] || fail "it said: $(cat "$work/guest.out")"
}
expect_saved() {
    guest profile || fail "no profile: $(cat "$work/guest.out")"
    grep -Eiq "^BACKGROUND *= *hex:0$1 00 00 00" "$work/guest.out" &&
        grep -Eiq "^PATTERN *= *hex:0$2 00 00 00" "$work/guest.out" || fail "the profile: $(cat "$work/guest.out")"
}
