#!/usr/bin/env bash
# Checks a built .deb as a distributor would: its control fields and files,
# lintian, the hardening of the program, and an install with dpkg into an
# empty scratch root, where the installed tree passes check-install.sh and
# the package removes without a trace.
#   check-deb.sh FILE.deb [FORBIDDEN_DIR...]
set -euo pipefail
deb="$(realpath "$1")"
shift
here="$(cd "$(dirname "$0")" && pwd)"
failures=0
fail() { echo "check-deb: $*" >&2; failures=$((failures + 1)); }

dpkg-deb -I "$deb"
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
for path in usr/bin/kaldovir usr/share/man/man1/kaldovir.1.gz usr/share/applications/kaldovir.desktop \
            usr/share/icons/hicolor/64x64/apps/kaldovir.png usr/share/metainfo/org.kaldovir.kaldovir.metainfo.xml \
            usr/share/doc/kaldovir/copyright usr/share/doc/kaldovir/changelog.gz; do
  grep -q " \./$path$" <<<"$contents" || fail "no $path in the package"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-dejavu-core; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends names no $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "section is not graphics"

# lintian at its most thorough, shown in full; any tag fails but one false
# alarm: a "spelling error" in the binary that the sources never spell, since
# the compiler's code bytes can read like text (an inlined " more" as " mor").
findings="$(lintian -i -I --pedantic "$deb" 2> >(grep -v 'root privileges' >&2))" || fail "lintian failed"
echo "lintian -i -I --pedantic:"
echo "${findings:-(no tags)}"
while read -r _ _ tag word _; do
  if [ "$tag" = spelling-error-in-binary ] && ! grep -rqw --include='*.cpp' --include='*.h' -- "$word" \
       "$here/../core" "$here/../render" "$here/../ui" "$here/../resources" "$here/../auxiliary" "$here/../platform"; then
    echo "check-deb: $tag '$word' is no word of the sources: a false alarm"
    continue
  fi
  fail "lintian: $tag $word"
done < <(grep -E '^[EWIPX]: ' <<<"$findings" || true)

# Hardened and stripped as Debian builds: PIE, read-only relocations bound at
# start, the stack protector and fortified functions; no symbols, debugging
# sections or compiler notes.
bin="$(mktemp -d)"
dpkg-deb -x "$deb" "$bin"
elf="$bin/usr/bin/kaldovir"
readelf -h "$elf" | grep -q 'Type:.*DYN' || fail "the program is not position-independent"
readelf -lW "$elf" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -d "$elf" | grep -qE 'BIND_NOW|FLAGS_1.* NOW' || fail "the program's relocations are not bound at start"
dynsyms="$(readelf --dyn-syms -W "$elf")"
grep -q __stack_chk_fail <<<"$dynsyms" || fail "the program has no stack protector"
grep -qE '__[a-z]+_chk' <<<"$dynsyms" || fail "the program calls no fortified function"
sections="$(readelf -SW "$elf")"
grep -qE ' \.(symtab|comment|debug_[a-z]+) ' <<<"$sections" && fail "the program is not stripped: $(grep -oE ' \.(symtab|comment|debug_[a-z]+) ' <<<"$sections" | tr -d '\n')"
rm -rf "$bin"

root="$(mktemp -d)"
trap 'rm -rf "$root" "$root.log"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The empty root has none of the libraries; the program runs on the host's.
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$root.log" 2>&1 || fail "dpkg -i failed: $(cat "$root.log")"
installed="$("$root/usr/bin/kaldovir" --version | head -n 1)" || fail "installed kaldovir --version failed"
[ "$installed" = "kaldovir $(dpkg-deb -f "$deb" Version)" ] ||
  fail "installed program says '$installed', the package is $(dpkg-deb -f "$deb" Version)"
bash "$here/check-install.sh" "$root/usr" "$@" || fail "the installed package fails its checks"
dpkg --root="$root" --log=/dev/null --force-depends -r kaldovir >"$root.log" 2>&1 || fail "dpkg -r failed: $(cat "$root.log")"
left="$(find "$root/usr" -type f 2>/dev/null || true)"
[ -z "$left" ] || fail "files left after removal: $left"

if [ "$failures" -gt 0 ]; then
  echo "check-deb: $failures failed" >&2
  exit 1
fi
echo "check-deb: $(basename "$deb"): all checks passed"
