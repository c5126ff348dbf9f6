#!/usr/bin/env bash
# Checks an installed tree as a user and a distributor meet it:
#   check-install.sh PREFIX [FORBIDDEN_DIR...]
# The program runs from PREFIX alone; its man page renders and documents every
# option; the desktop entry and the metainfo validate; the binary has no
# run path into any FORBIDDEN_DIR (the source and build trees) and exports
# PRGWINPROC but nothing of the platform.
set -euo pipefail
prefix="$(realpath "$1")"
shift
bin="$prefix/bin/kaldovir"
man="$prefix/share/man/man1/kaldovir.1.gz"
failures=0
fail() { echo "check-install: $*" >&2; failures=$((failures + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

version="$("$bin" --version | head -n 1)" || fail "--version failed"  # then copyright and licence
[[ "$version" =~ ^kaldovir\ ([0-9][0-9.]*)$ ]] || fail "--version printed '$version'"
v="${BASH_REMATCH[1]:-?}"
zgrep -q "^\.TH KALDOVIR 1 \"[^\"]*\" \"kaldovir $v\"" "$man" || fail "man page is not of version $v"
grep -q "<release version=\"$v\"" "$prefix/share/metainfo/org.kaldovir.kaldovir.metainfo.xml" ||
  fail "metainfo names no release $v"

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --render image.png --size 64x48 --background red --pattern "crosshatch 2" ||
  fail "--render failed"
[[ "$(file -b image.png)" == "PNG image data, 64 x 48,"* ]] || fail "--render wrote $(file -b image.png)"
[ -z "$(ls -A | grep -v '^image.png$')" ] || fail "--render left files beside the image: $(ls -A)"

rendered="$(MANWIDTH=80 man --warnings -l "$man" 2>"$work/man.err")" || fail "man -l failed"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "KEYS AND MOUSE" FILES "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" <<<"$rendered" || fail "man page has no $section section"
done
options_section="$(sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' <<<"$rendered")"
for option in $("$bin" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$options_section" ||
    fail "man page's OPTIONS do not name $option"
done

desktop-file-validate "$prefix/share/applications/kaldovir.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.kaldovir.kaldovir.metainfo.xml" >"$work/as.out" ||
  fail "metainfo does not validate: $(cat "$work/as.out")"
[[ "$(file -b "$prefix/share/icons/hicolor/64x64/apps/kaldovir.png")" == "PNG image data, 64 x 64,"* ]] ||
  fail "no 64x64 PNG icon"
[ -s "$prefix/share/doc/kaldovir/copyright" ] || fail "no copyright file"

runpath="$(readelf -d "$bin" | grep -E 'R(UN)?PATH' || true)"
for dir in "$@"; do
  if [ -n "$runpath" ] && grep -qF "$(realpath -m "$dir")" <<<"$runpath"; then
    fail "run path into $dir: $runpath"
  fi
done
[ -z "$runpath" ] || echo "check-install: note: $runpath"
symbols="$(nm -D --defined-only "$bin")"
grep -q ' T PRGWINPROC$' <<<"$symbols" || fail "PRGWINPROC is not exported"
exported="$(grep -E ' [TDB] (Win|Gpi|Dev|Prf|Dos|_ZN2pm)' <<<"$symbols" || true)"
[ -z "$exported" ] || fail "platform symbols exported: $(head -3 <<<"$exported")"

if [ "$failures" -gt 0 ]; then
  echo "check-install: $failures failed" >&2
  exit 1
fi
echo "check-install: $prefix: all checks passed (kaldovir $v)"
