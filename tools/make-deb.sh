#!/usr/bin/env bash
# Makes the Debian package: a Release build of just the game in build-deb, then
# CPack's DEB generator. Prints the package's path.
#   tools/make-deb.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$here/build-deb"}
"$here/tools/deps.sh" --package
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTARMIVO_TESTS=OFF -DTARMIVO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/tarmivo_*_*.deb
