#!/usr/bin/env bash
# Sets up a fresh Debian machine for selfdoc, checks the layers and the formatting, builds
# it, runs each fuzz target for a short while (SELFDOC_FUZZ_SECONDS, 15 by default), then
# every test twice: in a plain build (then clang-tidy over its sources), and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${dos_packages[@]}" "${browser_packages[@]}" "${check_packages[@]}" "${test_packages[@]}" "${export_test_packages[@]}" \
    "${windows_test_packages[@]}"

jobs=$(nproc)

# The layers point down only: an include that reaches up or sideways fails before any build,
# and so does a file that is not formatted.
python3 scripts/check-layers.py
bash scripts/lint.sh

run_suite() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --output-on-failure --parallel "$jobs"
}

bash fuzz/run.sh "${SELFDOC_FUZZ_SECONDS:-15}"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash scripts/lint.sh build
# The web viewer and the Windows runtime are built once, by the plain build; the sanitizer
# build packs with them, and runs no wine tests (the Windows program is the same in both).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSELFDOC_SANITIZE=ON \
    -DSELFDOC_WEB_TEMPLATE="$PWD/build/web-page/selfdoc_page.html" \
    -DSELFDOC_WINDOWS_RUNTIME="$PWD/build/windows-runtime/selfdoc-runtime.exe"
