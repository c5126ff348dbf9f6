#!/usr/bin/env bash
# The lists that must agree: the README's package list for building the
# program is the build group of scripts/install-deps.sh; every package that
# configure names for a missing module belongs to a group; every picture in
# docs/ is shown in the README or docs/DEVELOPING.md, and every picture they
# show is there.
#   lists_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
sorted() { tr ' ' '\n' | grep . | sort; }

readme_list="$(bash scripts/readme-packages.sh README.md)" || fail "the README has no package list"
build_group="$(bash scripts/install-deps.sh --list build)"
[ "$(sorted <<<"$readme_list")" = "$(sorted <<<"$build_group")" ] ||
  fail "the README lists '$readme_list', the build group is '$build_group'"
[ "$(sorted <<<"$readme_list" | uniq -d)" = "" ] || fail "the README names a package twice"

all_groups=" $(bash scripts/install-deps.sh --list) "
for package in $(sed -n 's/^ *[^ #=]*=\([^ )]*\))\?$/\1/p' cmake/packages.cmake); do
  [[ "$all_groups" == *" $package "* ]] || fail "configure names $package, which no group of install-deps.sh installs"
done

shown="$( { grep -o '](docs/[^)]*\.png)' README.md | sed 's/^](//; s/)$//'
            grep -o '](\([^)/]*\.png\))' docs/DEVELOPING.md | sed 's/^](/docs\//; s/)$//'; } | sort -u)"
for picture in docs/*.png; do
  grep -qx "$picture" <<<"$shown" || fail "$picture is shown nowhere"
done
for picture in $shown; do
  [ -f "$picture" ] || fail "$picture is shown but not there"
done

[ "$failures" -eq 0 ] || exit 1
echo "package lists and pictures agree"
