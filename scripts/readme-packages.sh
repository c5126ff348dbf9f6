#!/usr/bin/env bash
# Prints the Debian packages the README lists for building the program (its
# one "apt-get install --no-install-recommends" line), as a new user would
# copy them; status 1 when there is no such line or more than one.
#   readme-packages.sh [README]
set -euo pipefail
lines="$(grep -E '^sudo apt-get install --no-install-recommends ' "${1:-README.md}" || true)"
[ -n "$lines" ] && [ "$(wc -l <<<"$lines")" -eq 1 ] || exit 1
echo "${lines#sudo apt-get install --no-install-recommends }"
