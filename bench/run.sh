#!/usr/bin/env bash
# Runs every benchmark of selfdoc in a Release build: the micro-benchmarks on the emulated
# machine, packed documents beside less and beside the floor in pseudo-terminals, the idle
# costs, and the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${dos_packages[@]}" "${browser_packages[@]}" \
    "${windows_test_packages[@]}" "${bench_packages[@]}"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSELFDOC_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A varied text, the same on every machine: numbered lines of words drawn at random.
build-bench/bench/selfdoc_varied_text 600 78 > "$work/varied600.txt"
# Lines of one to three characters, in turn.
for line in $(seq 1 600); do
    printf 'abc' | cut -c1-$((line % 3 + 1))
done > "$work/short600.txt"
# Every line the same words, numbered: kept only for one figure, labelled as such.
for line in $(seq 1 600); do
    printf 'L%04d %s\n' "$line" "$(printf 'lorem ipsum %.0s' 1 2 3 4 5 6 7)" | cut -c1-78
done > "$work/repeated600.txt"
: > "$work/empty.txt"

echo "== Micro-benchmarks (emulated machine)"
build-bench/bench/selfdoc_micro_bench --benchmark_min_time=0.2
echo
echo "== Packed documents beside less and the floor"
build-bench/bench/selfdoc_terminal_bench build-bench/selfdoc build-bench/bench/selfdoc-floor \
    "$work" "$work/varied600.txt" "$work/short600.txt" examples/tour.txt "$work/repeated600.txt"
echo
echo "== Key costs: the 8086 viewer on the emulated CPU beside the C++ viewer"
build-bench/bench/selfdoc_dos_key_costs
echo
echo "== Markdown: converting 50 KB, and view --watch from a save to the redrawn screen"
build-bench/bench/selfdoc_markdown_bench --benchmark_min_time=0.2
build-bench/bench/selfdoc_watch_bench build-bench/selfdoc
echo
echo "== selfdoc export: the tour to PDF, a recorded show, the sizes of each output"
build-bench/bench/selfdoc_export_bench examples/tour.txt
echo
echo "== selfdoc export: the most memory an hour's recording takes"
bash bench/recording_memory.sh build-bench/selfdoc
echo
echo "== Sizes"
build-bench/selfdoc pack examples/tour.txt -o "$work/tour"
printf 'selfdoc program:        %9d bytes\n' "$(stat -c %s build-bench/selfdoc)"
printf 'packed-document runtime:%9d bytes\n' "$(stat -c %s build-bench/selfdoc-runtime)"
printf 'empty packed document:  %9d bytes (text 0 bytes)\n' "$(stat -c %s "$work/empty")"
printf 'packed tour:            %9d bytes (text %d bytes)\n' "$(stat -c %s "$work/tour")" \
    "$(build-bench/selfdoc info "$work/tour" | sed -n 's/^text: \([0-9]*\).*/\1/p')"
build-bench/selfdoc pack --dos "$work/empty.txt" -o "$work/EMPTY.EXE"
build-bench/selfdoc pack --dos examples/tour.txt -o "$work/TOUR.EXE"
printf 'empty DOS document:     %9d bytes (the fixed part before the text, and one table entry)\n' \
    "$(stat -c %s "$work/EMPTY.EXE")"
printf 'DOS tour:               %9d bytes\n' "$(stat -c %s "$work/TOUR.EXE")"
build-bench/selfdoc pack --windows examples/tour.txt -o "$work/tour.exe"
printf 'Windows runtime:        %9d bytes\n' \
    "$(stat -c %s build-bench/windows-runtime/selfdoc-runtime.exe)"
printf 'Windows tour:           %9d bytes\n' "$(stat -c %s "$work/tour.exe")"
echo
echo "== The Windows program under wine beside the Linux program: start to the first screen"
rm -rf "$work/wine-prefix"
bash tests/e2e/wine_prefix.sh "$work/wine-prefix"  # the first start of wine: a new prefix
build-bench/bench/selfdoc_windows_bench "$work/tour" "$work/tour.exe" "$(command -v wine)" \
    "$work/wine-prefix" 10
echo
echo "== selfdoc check: its time against the size of the text"
build-bench/bench/selfdoc_check_bench
echo
node bench/browser_bench.mjs build-bench/selfdoc examples/tour.txt
