#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through
# ctest, first in a Release build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer. Exits non-zero on any failure.
#   SANITIZE=0 ./test.sh   skips the sanitizer build.
#   FUZZ=0 ./test.sh       skips the fuzz targets (tools/fuzz-ci.sh).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh --test
JOBS=$(nproc)
export SDL_AUDIODRIVER=dummy

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j"$JOBS"
}

run_suite build-test -DCMAKE_BUILD_TYPE=Release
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
