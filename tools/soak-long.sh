#!/usr/bin/env bash
# The long soak under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer:
# 100 shifts across every job the career offers, each from the title screen through
# its evaluation, instant replay, saving and replay from disk under the autopilot and
# a random key-presser, then the 8-hour shift (288,000 ticks) with its heap measured.
# tarmivo-soak is built in the sanitizer build that ./test.sh uses, with its options,
# so nothing builds twice.
#
#   tools/soak-long.sh [options of tarmivo-soak]   default: --shifts 100 --long-shift
#   SEED=N tools/soak-long.sh                      the run's seed (default: the clock's; printed)
#   SOAK_BUILD=DIR SOAK_BUILD_TYPE=TYPE            another build folder and type (default
#                                                  build-asan, Debug, as ./test.sh)
# Exits non-zero when a shift failed, the long shift failed or a sanitizer reported.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SOAK_BUILD:-build-asan}
type=${SOAK_BUILD_TYPE:-Debug}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$type" -DTARMIVO_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarmivo-soak

seed=${SEED:-$(date +%s)}
args=("$@")
[ $# -eq 0 ] && args=(--shifts 100 --long-shift)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export SDL_AUDIODRIVER=dummy
start=$(date +%s)
status=0
"$build/tarmivo-soak" --seed "$seed" "${args[@]}" || status=$?
echo "soak-long: seed $seed, exit status $status, $(($(date +%s) - start)) s"
exit $status
