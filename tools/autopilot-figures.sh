#!/usr/bin/env bash
# Measures the autopilot: 20 seeded Prime Time shifts of every map that exists, and
# per map the shifts without a crash or a wrong exit and those with a promotion.
#
#   tools/autopilot-figures.sh [BUILD_DIR] [-- options of autopilot-figures]
#
# BUILD_DIR (default build-auto) is configured as a Release build when needed;
# only the measuring program (the autopilot-figures target) is built there.
# Options after "--" go to the program: --shifts N, --first-seed S, --map NAME, --verbose.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-auto"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build="$1"
  shift
fi
if [ "${1:-}" = "--" ]; then shift; fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARMIVO_TESTS=OFF -DTARMIVO_SDL=OFF >/dev/null
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
  echo "autopilot-figures: $build is not a Release build; the times will be much longer" >&2
fi
cmake --build "$build" -j2 --target autopilot-figures >/dev/null
exec "$build/autopilot-figures" "$@"
