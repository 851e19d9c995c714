#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through
# ctest: the browser build (played in chromium by the Release suite), the Release
# build's suite, the clang builds that must play the same games, ThreadSanitizer for
# the audio, the suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fuzz targets. Exits non-zero on any failure. CI runs it without options.
#   ./test.sh --quick      the Release suite only (build-test): for every day's work.
#   SANITIZE=0 ./test.sh   skips the sanitizer builds.
#   FUZZ=0 ./test.sh       skips the fuzz targets (tools/fuzz-ci.sh).
#   CLANG=0 ./test.sh      skips the clang builds that check a seed plays the same game.
#   WEB=0 ./test.sh        skips the browser build and its test in chromium.
set -euo pipefail
cd "$(dirname "$0")"
for arg in "$@"; do
  case "$arg" in
    --quick) WEB=0 CLANG=0 SANITIZE=0 FUZZ=0 ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test.sh: unknown option '$arg' (only --quick)" >&2; exit 2 ;;
  esac
done
tools/deps.sh --test
JOBS=$(nproc)
export SDL_AUDIODRIVER=dummy

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$JOBS"
}

# The browser build, which the Release suite's web_browser test plays in a headless
# chromium against the native program. WEB=0 skips both.
web_build=
if [ "${WEB:-1}" != "0" ]; then
  ./web.sh
  web_build=$PWD/build-web
fi
# The prefix /usr lets the package test make and install the Debian package from
# this build.
run_suite build-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTARMIVO_WEB_BUILD="$web_build"
# Same seed, same game with every compiler and standard library: a clang build of the
# game and the golden replays, and a clang build of the game against libc++ (whose
# heaps and hash tables order things otherwise than libstdc++'s; GoogleTest here is
# built for libstdc++, so that build has the program only). Their seeded shifts,
# played by the autopilot, must give the GCC build's logs, hashes and call signs.
if [ "${CLANG:-1}" != "0" ]; then
  if command -v clang++ >/dev/null 2>&1; then
    for dir in build-clang build-libcxx; do
      if [ -f $dir/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' $dir/CMakeCache.txt; then
        rm -rf $dir
      fi
    done
    CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DTARMIVO_SDL=OFF \
      -DTARMIVO_BENCH=OFF >/dev/null
    cmake --build build-clang -j"$JOBS" --target tarmivo test_golden_replays
    CC=clang CXX=clang++ cmake -S . -B build-libcxx -DCMAKE_BUILD_TYPE=Release -DTARMIVO_SDL=OFF \
      -DTARMIVO_TESTS=OFF -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ >/dev/null
    cmake --build build-libcxx -j"$JOBS" --target tarmivo
    (cd build-clang && ./test_golden_replays --gtest_brief=1 &&
      python3 ../tests/e2e_determinism.py "$(cd ../build-test && pwd)/tarmivo" "$PWD/tarmivo" \
        "$(cd ../build-libcxx && pwd)/tarmivo")
  else
    echo "test.sh: clang build SKIPPED: clang++ is not installed (tools/deps.sh --test installs it)"
  fi
fi
# Playback ends cross from the audio thread to the game's: the audio tests also run
# under ThreadSanitizer.
if [ "${SANITIZE:-1}" != "0" ]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTARMIVO_TSAN=ON -DTARMIVO_SDL=OFF >/dev/null
  cmake --build build-tsan -j"$JOBS" --target test_sound test_wave
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j"$JOBS" -R '^(Headless|Phrase|Sound|Wav)'
fi
if [ "${SANITIZE:-1}" != "0" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTARMIVO_SANITIZE=ON
fi
# The readers of replay logs, settings files, driver scripts and career files, fuzzed
# for a minute each (tools/fuzz-long.sh runs them for longer).
if [ "${FUZZ:-1}" != "0" ]; then
  tools/fuzz-ci.sh
fi
