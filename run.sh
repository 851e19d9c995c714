#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Arguments are
# passed to the game, for example: ./run.sh --seed 42
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
BUILD=${BUILD_DIR:-build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTARMIVO_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target tarmivo -j"$(nproc)"
exec "$BUILD/tarmivo" "$@"
