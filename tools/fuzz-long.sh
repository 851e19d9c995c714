#!/usr/bin/env bash
# Runs the libFuzzer targets for long, one per core at a time, each from its seeds
# plus everything earlier long runs found (kept in build-fuzz/fuzz-long/).
#   tools/fuzz-long.sh [BUDGET] [TARGET...]
# BUDGET is seconds per target (3600) or executions per target (1000000x, the
# default: a million inputs for each reader, which every target must reach);
# TARGETs are replay, settings, script and career (all four by default).
# A finding stops its target and is left in build-fuzz/fuzz-long/NAME/findings/;
# minimise it, keep it as a test in tests/test_fuzz_findings.cpp and fix the cause.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-1000000x}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(replay settings script career map)
dir=${FUZZ_BUILD_DIR:-build-fuzz}
tools/fuzz-ci.sh --build >/dev/null
[ -x "$dir/fuzz/fuzz_replay" ] || { echo "fuzz-long: no fuzz build (see tools/fuzz-ci.sh)"; exit 1; }

work="$dir/fuzz-long"
mkdir -p "$work"
jobs=$(nproc)
pids=()
status=0
start=$(date +%s)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 5; done
  tools/fuzz-run.sh "$dir/fuzz/fuzz_$t" "$budget" "$work" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
# An executions budget is a figure each target has to reach, not a hope.
if [[ $budget =~ ^[0-9]+x$ ]]; then
  for t in "${targets[@]}"; do
    runs=$(sed -n 's/^fuzz_[a-z]*: \([0-9]*\) executions.*/\1/p' "$work/fuzz_$t/summary.txt" 2>/dev/null || true)
    if [ "${runs:-0}" -lt "${budget%x}" ]; then
      echo "fuzz-long: fuzz_$t ran ${runs:-no} executions, short of ${budget%x}"
      status=1
    fi
  done
fi
echo "fuzz-long: $(( $(date +%s) - start )) s in all"
exit $status
