#!/usr/bin/env bash
# cmake --install puts the program and its man page under the prefix, and the installed
# program runs.
#   bash install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/selfdoc share/man/man1/selfdoc.1.gz; do
    [ -f "$prefix/$file" ] || { echo "cmake --install did not install $file" >&2; exit 1; }
done
"$prefix/bin/selfdoc" --version >/dev/null
if command -v groff >/dev/null; then
    gzip -dc "$prefix/share/man/man1/selfdoc.1.gz" | groff -man -Tutf8 -z -ww
fi
echo "installed: bin/selfdoc, share/man/man1/selfdoc.1.gz"
