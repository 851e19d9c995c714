#!/usr/bin/env bash
# Runs one libFuzzer target from its seeds with the project's limits and prints its
# figures. Used by ctest in the fuzz build (tools/fuzz-ci.sh) and by tools/fuzz-long.sh.
#   tools/fuzz-run.sh BINARY BUDGET WORKDIR
# BUDGET is a number of seconds, or a number of executions followed by x (1000000x).
# The corpus grows in WORKDIR/NAME/corpus (the seeds in fuzz/corpus/, the demo log and
# the tests' replay logs are only read); a finding is written to
# WORKDIR/NAME/findings/ and fails the run.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BINARY SECONDS|EXECUTIONSx WORKDIR" >&2; exit 2; }
bin=$1 budget=$2 work=$3
root=$(cd "$(dirname "$0")/.." && pwd)
name=$(basename "$bin")
short=${name#fuzz_}
case $short in
  replay) max_len=32768 ;;
  settings) max_len=8192 ;;
  script) max_len=4096 ;;
  career) max_len=4096 ;;
  map) max_len=8192 ;;
  *) echo "fuzz-run: unknown target $name" >&2; exit 2 ;;
esac
if [[ $budget =~ ^[0-9]+x$ ]]; then
  limit=(-runs="${budget%x}")
elif [[ $budget =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$budget")
else
  echo "fuzz-run: budget must be seconds (600) or executions (1000000x)" >&2
  exit 2
fi

mkdir -p "$work/$name/corpus" "$work/$name/findings"
# The script target changes into a folder of its own: every path must be absolute.
work=$(cd "$work" && pwd)
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
cp -n "$root/fuzz/corpus/$short/"* "$work/$name/corpus/" 2>/dev/null || true
# The replay reader also starts from the demo log and the logs the tests replay.
if [ "$short" = replay ]; then
  [ -f "$root/assets/demo.txt" ] && cp -n "$root/assets/demo.txt" "$work/$name/corpus/demo.txt"
  for f in "$root"/tests/replays/*.txt; do [ -f "$f" ] && cp -n "$f" "$work/$name/corpus/test-$(basename "$f")"; done
fi
log="$work/$name/last-run.log"
# The quarantine of freed memory is AddressSanitizer's, not the game's: kept small so
# that the 256 MB limit measures what an input makes the game hold.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
"$bin" "${limit[@]}" -timeout=1 -rss_limit_mb=256 -max_len="$max_len" -print_final_stats=1 \
  -dict="$root/fuzz/$name.dict" -artifact_prefix="$work/$name/findings/" \
  "$work/$name/corpus" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
corpus=$(ls "$work/$name/corpus" | wc -l)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "$name: FAILED (status $status) after ${runs:-?} executions; the input is in $work/$name/findings/"
  echo "  reproduce: $bin $work/$name/findings/<file>; minimise: $bin -minimize_crash=1 -runs=100000 <file>"
  exit 1
fi
elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
echo "$name: ${runs:-?} executions in ${elapsed:-?} s (${secs:-?} per second), peak ${rss:-?} MB, corpus $corpus inputs, no findings" |
  tee "$work/$name/summary.txt"
