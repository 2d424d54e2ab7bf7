# Installs the Debian packages that are missing, and nothing that is already there.
# Sourced by the scripts beside it.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building selfdoc needs (its tests are configured with it).
# nasm assembles the DOS viewer that selfdoc embeds; the tests run it on Unicorn. musl
# (musl-tools, musl-dev) links the runtime that packed documents carry. The web viewer is
# built with emscripten (its tests run under node, with googletest from source). md4c
# (libmd4c-dev) is the CommonMark parser that reads Markdown for convert, pack and view.
build_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libncurses-dev libcli11-dev libvterm-dev zlib1g-dev python3 nasm libunicorn-dev
                musl-tools musl-dev emscripten nodejs googletest libmd4c-dev
                # selfdoc export: PNG through libpng, GIF through giflib (both linked in
                # statically), and the screen font, Terminus in code page 437 (SIL OFL 1.1).
                libpng-dev libgif-dev xfonts-terminus-dos)
# The Windows runtime that pack --windows embeds is built with mingw-w64 in its win32 thread
# model: the runtime is single-threaded, and the posix model would link winpthreads into
# every packed program.
build_packages+=(g++-mingw-w64-x86-64-win32)
# The Windows program is tested under wine (wine64 runs the 64-bit program); signing after
# packing with osslsigncode and a certificate that openssl makes.
windows_test_packages=(wine wine64 osslsigncode openssl)
# The web page is tested in Chromium, with a font for its screenshot.
browser_packages=(chromium fonts-dejavu-core)
# The export's tests read its PDFs with pdftotext and pdfinfo.
export_test_packages=(poppler-utils)
# The DOS viewer: assembled with nasm, run on an emulated 8086 (Unicorn) and in DOSBox.
dos_packages=(nasm libunicorn-dev dosbox)
# What bench/run.sh needs besides: Google Benchmark, less to compare with, strace to count
# the calls that map memory at start-up, and time for a recording's peak memory.
bench_packages=(libbenchmark-dev less strace time)
# What CI's checks need besides: the fuzz targets' compiler and runtime, and the linters.
check_packages=(clang libclang-rt-14-dev clang-tidy clang-format)
# The tests of the Debian package: lintian checks what cpack -G DEB builds.
test_packages=(lintian)
