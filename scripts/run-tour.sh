#!/usr/bin/env bash
# Sets up a fresh Debian machine for selfdoc, builds it, and opens the tour in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}"
echo "Building selfdoc..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target selfdoc
exec build/selfdoc view examples/tour.txt
