#!/usr/bin/env bash
# Runs an end-to-end test when the tools it needs are there:
#   need_tools.sh TOOL... -- COMMAND...
# A TOOL is a name on PATH, or a full path to a file that must exist (a
# server's module, say).
# Without one it reports the test skipped (status 77, which ctest shows as
# such), or failed where KALDOVIR_REQUIRE_E2E_TOOLS=1, as in CI, whose set-up
# installs them.
set -euo pipefail
missing=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
        /*) [ -e "$1" ] || missing+=("$1") ;;
        *) command -v "$1" >/dev/null 2>&1 || missing+=("$1") ;;
    esac
    shift
done
shift
if [ ${#missing[@]} -gt 0 ]; then
    if [ "${KALDOVIR_REQUIRE_E2E_TOOLS:-0}" = 1 ]; then
        echo "FAIL: the tools ${missing[*]} are missing" >&2
        exit 1
    fi
    echo "SKIPPED: the tools ${missing[*]} are missing"
    exit 77
fi
exec "$@"
