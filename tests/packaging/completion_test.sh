#!/bin/bash
# The bash completion: commands, each command's options (all that its --help lists), the
# values of --encoding and --format, and file names by the extensions a command reads.
# Usage: completion_test.sh COMPLETION_FILE SELFDOC
set -uo pipefail
completion=$1
selfdoc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$completion"
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _selfdoc
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local expected=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "selfdoc ${*:2}: got '$got', expected '$expected'"
}

expect "check convert " selfdoc c
expect "--markdown " selfdoc view --m
expect "auto cp437 utf-8 " selfdoc pack --encoding ""
expect "json text " selfdoc check --format ""

# Every option a command's --help lists is offered.
for command in view pack unpack info check convert export; do
    offered=$(complete_words selfdoc "$command" -)
    for option in $("$selfdoc" "$command" --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
        grep -qx -- "$option" <<<"$offered" || fail "$command does not offer $option"
    done
done

# File names by extension: convert reads Markdown, pack text and Markdown, view anything.
mkdir "$work/folder"
touch "$work/notes.md" "$work/notes.txt" "$work/notes.png" "$work/program"
cd "$work" || exit 1
expect "folder notes.md " selfdoc convert ""
expect "folder notes.md notes.txt " selfdoc pack ""
expect "folder notes.md notes.png notes.txt program " selfdoc view ""
expect "notes.md notes.png notes.txt " selfdoc convert -o notes.

[ "$failures" -eq 0 ] || exit 1
echo "completion: every case offered as expected"
