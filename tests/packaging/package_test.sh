#!/bin/bash
# What cmake --install puts where, and the Debian package cpack builds: its files, its
# control fields and dependencies, and lintian's verdict (no errors, no warnings).
# Usage: package_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/root" >/dev/null
for installed in bin/selfdoc share/man/man1/selfdoc.1.gz \
    share/bash-completion/completions/selfdoc \
    share/doc/selfdoc/README.md share/doc/selfdoc/AUTHORING.md share/doc/selfdoc/copyright \
    share/doc/selfdoc/changelog.gz share/doc/selfdoc/examples/presentation.md \
    share/doc/selfdoc/examples/tour.txt; do
    [ -e "$work/root/$installed" ] || fail "cmake --install did not install $installed"
done
"$work/root/bin/selfdoc" --version >/dev/null || fail "the installed program does not run"
zcat "$work/root/share/man/man1/selfdoc.1.gz" | grep -q '^\.SH NAME' ||
    fail "the man page is not a compressed man page"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/selfdoc_*_amd64.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for packaged in ./usr/bin/selfdoc ./usr/share/man/man1/selfdoc.1.gz \
    ./usr/share/bash-completion/completions/selfdoc ./usr/share/doc/selfdoc/copyright \
    ./usr/share/doc/selfdoc/changelog.gz ./usr/share/doc/selfdoc/examples/presentation.md; do
    grep -qx "$packaged" <<<"$contents" || fail "the package lacks $packaged"
done
if grep -v '^\./usr/' <<<"$contents" | grep -qv '^\./$'; then
    fail "the package installs outside /usr: $(grep -v '^\./usr/' <<<"$contents")"
fi
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = selfdoc ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
grep -q '<.*@.*>' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
for needed in libc6 libstdc++6; do
    grep -q "$needed" <<<"$(field Depends)" || fail "Depends lacks $needed: $(field Depends)"
done
if ldd "$build/selfdoc" | grep -q libmd4c; then
    grep -q libmd4c0 <<<"$(field Depends)" || fail "Depends lacks libmd4c0: $(field Depends)"
fi

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (scripts/packages.sh test_packages)" >&2
    exit 77
fi
verdict=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $verdict"
echo "package: $(basename "$deb"), $(wc -l <<<"$contents") entries, lintian clean"
