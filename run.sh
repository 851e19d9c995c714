#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Arguments are
# passed to the game, for example: ./run.sh --seed 42
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
BUILD=${BUILD_DIR:-build}
# Configured as README.md's build by hand is, so that a later cmake and ctest in the
# same folder find the options they expect (and the tests, once GoogleTest is there).
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target tarmivo -j"$(nproc)"
exec "$BUILD/tarmivo" "$@"
