#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the seconds given (default 20),
# starting from its seed corpus. A crash stops the run, and its input is left in
# fuzz/findings/ to be kept as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${check_packages[@]}"
seconds=${1:-20}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSELFDOC_FUZZ=ON -DSELFDOC_BUILD_TESTS=OFF -DSELFDOC_STATIC=OFF -DSELFDOC_WEB=OFF \
    -DSELFDOC_WINDOWS=OFF >/dev/null
# The build's progress is not shown, but a failure is: ninja prints its errors to stdout.
build_log=$(mktemp)
if ! cmake --build build-fuzz --parallel "$(nproc)" --target fuzz_loaders fuzz_packer fuzz_viewer \
    fuzz_check fuzz_key_decoder fuzz_terminfo fuzz_markdown >"$build_log" 2>&1; then
    cat "$build_log" >&2
    rm -f "$build_log"
    echo "the fuzz targets did not build" >&2
    exit 1
fi
rm -f "$build_log"
mkdir -p fuzz/findings
for target in loaders packer viewer check key_decoder terminfo markdown; do
    work=$(mktemp -d)
    cp fuzz/corpus/"$target"/* "$work"/
    echo "== fuzz_$target for $seconds s"
    status=0
    build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=fuzz/findings/"$target"- "$work" fuzz/corpus/"$target" \
        > "$work.log" 2>&1 || status=$?
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)" "$work.log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$work.log" >&2
    fi
    rm -rf "$work" "$work.log"
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$target found a failure; see fuzz/findings/" >&2
        exit 1
    fi
done
