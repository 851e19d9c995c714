#!/usr/bin/env bash
# Measures the autopilot: 20 seeded Prime Time shifts of every map that exists, and
# per map the shifts without a crash or a wrong exit and those with a promotion.
#
#   tools/autopilot-figures.sh [BUILD_DIR] [-- options of autopilot-figures]
#
# BUILD_DIR (default build-auto) is configured as a Release build when needed;
# only the core library is built there, then the small measuring program next to it.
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
cmake --build "$build" -j2 --target tarmivo_core >/dev/null

libs=(-lz)
if pkg-config --exists alsa 2>/dev/null; then libs+=($(pkg-config --libs alsa)); fi
exe="$build/autopilot-figures"
if [ ! -x "$exe" ] || [ "$exe" -ot "$build/libtarmivo_core.a" ] || [ "$exe" -ot "$here/tools/autopilot-figures.cpp" ]; then
  ${CXX:-c++} -std=c++17 -O2 -I"$here/src" -I"$build/generated" "$here/tools/autopilot-figures.cpp" \
    "$build/libtarmivo_core.a" "${libs[@]}" -o "$exe"
fi
exec "$exe" "$@"
