#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ (index.html, tarmivo.js,
# tarmivo.wasm, tarmivo.data, and the recogniser's voice.*) and says how to serve it; installs what is missing
# first (Debian's emscripten). With --serve it also serves the page on 127.0.0.1
# ($PORT, default 8000) until interrupted. See docs/web.md.
set -euo pipefail
cd "$(dirname "$0")"
serve=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$a' (only --serve)" >&2; exit 2 ;;
  esac
done
tools/deps.sh --web
# Debian's emscripten runs its optimiser with Debian's node modules, which a node of
# another origin does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
BUILD=${BUILD_DIR:-build-web}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)"
# The speech recogniser, fetched by the page only when the player first talks.
# Without it the page plays as before and says why voice is off.
if ! tools/web-voice.sh "$BUILD"; then
  echo "web.sh: the speech recogniser was not built; the page will play without voice" >&2
  rm -f "$BUILD"/voice.js "$BUILD"/voice.wasm "$BUILD"/voice.data
fi
port=${PORT:-8000}
echo
echo "Built $BUILD/: index.html, tarmivo.js, tarmivo.wasm, tarmivo.data"
echo "Serve it with:  python3 -m http.server --bind 127.0.0.1 --directory $BUILD $port"
echo "then open http://127.0.0.1:$port/ (./web.sh --serve does both)"
if [ $serve -eq 1 ]; then
  exec python3 -m http.server --bind 127.0.0.1 --directory "$BUILD" "$port"
fi
