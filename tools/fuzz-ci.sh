#!/usr/bin/env bash
# Builds the libFuzzer targets (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a minute from its seeds
# through ctest. Fails on any finding; skips, saying why, when clang or its fuzzer
# runtime is missing (tools/deps.sh --test installs both).
#   tools/fuzz-ci.sh            build and run (FUZZ_SECONDS=60 each, FUZZ_BUILD_DIR=build-fuzz)
#   tools/fuzz-ci.sh --build    only configure and build (tools/fuzz-long.sh uses this)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=$(nproc)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz-ci: SKIPPED: clang++ is not installed (tools/deps.sh --test installs clang and libclang-rt-14-dev)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz-ci: SKIPPED: clang++ cannot link a fuzzer; is libclang-rt-14-dev installed?"
  head -n 3 "$probe/err"
  exit 0
fi

# A folder configured with another compiler cannot be switched to clang.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then rm -rf "$dir"; fi
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARMIVO_FUZZ=ON -DTARMIVO_TESTS=OFF \
  -DTARMIVO_SDL=OFF -DTARMIVO_BENCH=OFF -DFUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$dir" -j"$jobs" --target fuzz_replay fuzz_settings fuzz_script fuzz_career fuzz_map
[ "${1:-}" = "--build" ] && exit 0

# A fresh corpus from the seeds each time, so that a run shows what the seeds reach.
# The five run side by side: a minute of wall time for all.
rm -rf "$dir/fuzz-work"
status=0
ctest --test-dir "$dir/fuzz" --output-on-failure -j5 || status=$?
cat "$dir"/fuzz-work/*/summary.txt 2>/dev/null || true
exit $status
