#!/usr/bin/env bash
# Makes the tests' private wine prefix (the first start of wine, which takes seconds) and
# says how long it took; a prefix made before is used as it is.
set -euo pipefail
prefix=$1
# No display, and neither Mono nor Gecko: wine would offer to download them.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
started=$(date +%s%N)
if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
fi
wineserver --wait
echo "wine prefix $prefix ready in $((($(date +%s%N) - started) / 1000000)) ms"
