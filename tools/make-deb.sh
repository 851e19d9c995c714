#!/usr/bin/env bash
# Makes the Debian package: a Release build with the prefix /usr, then CPack's DEB
# generator. Says what it is doing on the error stream and prints the package's path
# last, on its own.
#   tools/make-deb.sh [BUILD_DIR]
# A new BUILD_DIR (default build-deb) is configured for the game alone, without tests
# or benchmarks. An existing one that is a Release build with the prefix /usr (such as
# ./test.sh's build-test) is used as it is: its options are left alone, and it is
# only brought up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$here/build-deb"}
say() { echo "make-deb: $*" >&2; }
"$here/tools/deps.sh" --package
cache=$build/CMakeCache.txt
if [ -f "$cache" ]; then
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
  prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$cache")
  if [ "$type" != Release ] || [ "$prefix" != /usr ]; then
    say "$build is a '${type}' build with the prefix '${prefix}'; the package needs Release and /usr."
    say "Give a new folder, or reconfigure this one:"
    say "  cmake -S $here -B $build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr"
    exit 1
  fi
  say "using the Release build in $build as it is configured"
else
  say "configuring $build: Release, prefix /usr, the game alone"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTARMIVO_TESTS=OFF \
    -DTARMIVO_BENCH=OFF >&2
fi
# CPack builds all of the folder before it installs, without a word: built here first,
# with its progress shown (a new folder takes a few minutes, one already built none).
say "building $build"
cmake --build "$build" -j"$(nproc)" >&2
say "packing it with CPack (dpkg-shlibdeps works out the dependencies)"
(cd "$build" && cpack -G DEB) >&2
deb=$(ls -t "$build"/tarmivo_*_*.deb | head -1)
say "made $deb"
echo "$deb"
