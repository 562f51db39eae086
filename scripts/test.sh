#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${ZL4_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
