#!/usr/bin/env bash
# Builds zl4 and starts it. The application folder is the current directory at start-up,
# so it starts in ~/ZL4 (made when missing) unless ZL4_HOME names another folder.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$src/build" -j"$(nproc)" --target zl4 zl4sim
home=${ZL4_HOME:-$HOME/ZL4}
mkdir -p "$home"
cd "$home"
exec "$src/build/src/app/zl4" "$@"
