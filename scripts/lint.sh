#!/usr/bin/env bash
# The habits CI keeps: every C++ file formatted as .clang-format says, and, given a build
# folder with compile_commands.json, every source file clean under .clang-tidy (warnings are
# errors), run in parallel.
#   bash scripts/lint.sh            formatting only
#   bash scripts/lint.sh build      formatting, then clang-tidy over build/'s sources
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(cli runtime export check markdown viewer prompts output markup drawing screen state image platform tests fuzz bench)

find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror

if [ $# -gt 0 ]; then
    # The plain build is configured for GCC; clang-tidy reads its flags as clang 14 does.
    run-clang-tidy -quiet -p "$1" -j "${SELFDOC_JOBS:-$(nproc)}" -extra-arg=-std=c++2b \
        -extra-arg=-Wno-unknown-warning-option \
        '^(?!.*/build[^/]*/).*/(cli|runtime|export|check|markdown|viewer|prompts|output|markup|drawing|screen|state|image|platform|tests)/.*\.cpp$' \
        >"$1/clang-tidy.log" 2>&1 || {
        grep -E "(warning|error):" "$1/clang-tidy.log" | sort -u >&2
        echo "clang-tidy found the faults above (all of it in $1/clang-tidy.log)" >&2
        exit 1
    }
fi
