#!/usr/bin/env bash
# The most memory an hour's recording takes: `selfdoc export --duration 3600` of an
# auto-scroll that goes back to the top and starts again, to a cast and to a GIF, at the first
# speed (P = 8 ticks a line) and at the fastest (P = 1, Insert pressed three times each
# second, since every return to the top starts the show again at P = 8). The figure is the
# largest resident size that /usr/bin/time -v reports.
#
# Usage: bash bench/recording_memory.sh [SELFDOC]   (build/selfdoc unless given)
set -euo pipefail
selfdoc=$(realpath "${1:-build/selfdoc}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    echo "~/H{The show}~/S"
    for line in $(seq 1 119); do
        echo "line $line of the show that goes round and round"
    done
    echo "~/Z"
} > "$work/loop.txt"
fastest=$(for _ in $(seq 1 3600); do printf 'wait:1 Insert Insert Insert '; done)

peak() {
    local output=$1
    shift
    /usr/bin/time -v "$selfdoc" export "$work/loop.txt" -o "$work/$output" --duration 3600 "$@" \
        2>"$work/time.log"
    printf '%-20s %8d KB peak, %10d bytes written, %s\n' "$output" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log")" \
        "$(stat -c %s "$work/$output")" \
        "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.log")"
}

peak hour.cast
peak hour.gif
peak hour-fastest.cast --keys "$fastest"
peak hour-fastest.gif --keys "$fastest"
