#!/usr/bin/env bash
# Installs the Debian packages that building and testing selfdoc need; "dos" installs only
# those of the DOS viewer's tests (nasm, Unicorn, DOSBox). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
if [ "${1:-}" = "dos" ]; then
    ensure_packages "${dos_packages[@]}"
else
    ensure_packages "${build_packages[@]}" "${dos_packages[@]}" "${browser_packages[@]}" "${test_packages[@]}" \
        "${export_test_packages[@]}" "${windows_test_packages[@]}"
fi
