#!/usr/bin/env bash
# Installs the Debian packages the game needs to build (and, with --test, to test),
# when they are missing. As root it runs apt-get; otherwise it prints the exact
# command and fails.
set -euo pipefail

# What the game needs to build and run (./run.sh).
PACKAGES=(
  build-essential cmake pkg-config zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev libasound2-dev
)
# Only the test suite needs these (./test.sh): GoogleTest, Google Benchmark, Python
# for the end-to-end tests, the window tests under Xvfb (with the X fonts that SDL
# draws a message box in) and ImageMagick to look at its picture, clang with its
# fuzzer runtime for the fuzz targets, and LLVM's own C++ library for a build that
# checks the game plays alike whichever standard library it was built against.
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(libgtest-dev libbenchmark-dev python3 xvfb xfonts-base xdotool xauth imagemagick
             clang libclang-rt-dev libc++-dev libc++abi-dev)
fi
# Making the Debian package (tools/make-deb.sh) needs dpkg-shlibdeps; the test that
# installs it also runs lintian and validates the desktop file and the metainfo.
if [ "${1:-}" = "--package" ] || [ "${1:-}" = "--test" ]; then
  PACKAGES+=(dpkg-dev)
fi
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(lintian desktop-file-utils appstream)
fi
# The check that a speech recogniser still understands the recordings.
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(pocketsphinx pocketsphinx-en-us sox)
fi
# The script that rebuilds the recordings (tools/make-sounds.sh): its voices.
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(festival festvox-kallpc16k festvox-us-slt-hts)
fi

# Spoken clearances: the recogniser the game builds against when it is there (the game
# builds and plays without it), its US English model, and for the tests and
# tools/measure-voice.py the voices that speak to it and sox to mix in noise.
PACKAGES+=(libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us)
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(espeak-ng sox festival festvox-kallpc16k festvox-us-slt-hts)
fi

# The browser build (./web.sh): Debian's emscripten, the node module its optimiser
# needs, and Python to serve the page.
if [ "${1:-}" = "--web" ]; then
  PACKAGES=(emscripten node-acorn python3 cmake make)
  # The page's speech recogniser (tools/web-voice.sh): apt-get source unpacks the
  # sources of sphinxbase and pocketsphinx with dpkg-dev; the acoustic model and the
  # dictionary come from pocketsphinx-en-us; a small host program cuts the dictionary.
  PACKAGES+=(dpkg-dev pocketsphinx-en-us g++)
fi
# The browser test drives Debian's chromium (with the browser build above).
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(chromium emscripten node-acorn)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
