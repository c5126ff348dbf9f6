#!/usr/bin/env bash
# Every background, pattern, line colour and key the program's --help names
# is named in each text that describes the program to a user: the README, the
# man page, the AppStream metainfo and the Debian package's description.
#   images_keys_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program="$1"
cd "$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --help with each entry's wrapped lines joined to it.
help="$("$program" --help | sed -E ':a; N; $!ba; s/\n {20,}/ /g')"
choices() {  # the names in "--OPTION X   0 Name, 1 Name ... (default ...)"
  grep -E "^  --$1 " <<<"$help" | sed -E 's/^  --[a-z-]+ [A-Z]+ +//; s/ \(default.*//; s/, /\n/g' | sed -E 's/^[0-9]+ //'
}
names=()
mapfile -t -O "${#names[@]}" names < <(choices background)
mapfile -t -O "${#names[@]}" names < <(choices pattern)
[ ${#names[@]} -ge 10 ] || fail "--help names only ${#names[@]} backgrounds and patterns: ${names[*]}"
mapfile -t -O "${#names[@]}" names < <(choices line-colour)
keys_section="$(sed -n '/^Keys/,/^$/p' <<<"$help" | sed '1d;/^$/d')"
[ -n "$keys_section" ] || fail "--help has no section of keys"
mapfile -t -O "${#names[@]}" names < <(sed -E 's/^  (.*[^ ])  .*/\1/; s/, /\n/g' <<<"$keys_section")

# Each text as a reader sees it: roff and XML markup and escapes gone.
texts=(README.md packaging/kaldovir.1.in packaging/kaldovir.metainfo.xml.in packaging/description.txt)
for text in "${texts[@]}"; do
  plain="$(sed -E 's/<[^>]+>//g; s/\\-/-/g; s/\\ / /g; s/\\\(dq/"/g; s/^\.[A-Z]+ ?//' "$text")"
  for name in "${names[@]}"; do
    grep -qiwF -- "$name" <<<"$plain" || fail "$text does not name '$name'"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "${#names[@]} backgrounds, patterns, line colours and keys named in ${texts[*]}"
