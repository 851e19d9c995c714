#!/usr/bin/env bash
# The instruction counts that stand for the game's speed, under callgrind (they
# repeat exactly, unlike timings on a shared machine):
#   (a) 40 timer events -- TGame.Tick and the window's paint -- of the busiest scene;
#   (c) a whole New York Prime Time shift, painted every tick and not painted, with
#       no controller (the traffic schedule alone) and played by the autopilot.
# A change that raises (a) or the no-controller counts of (c) by more than 2 % must
# say why; the autopilot's counts move with the autopilot itself.
#
#   bench/run-callgrind.sh BUILD_DIR [a|c]...
#
# The builds these counts are compared in must be Release builds of the same
# compiler. (c) takes some minutes: each painted shift runs 9000 paints at callgrind's
# pace.
set -u
BUILD=${1:?usage: run-callgrind.sh BUILD_DIR [a|c]...}
shift
[ $# -eq 0 ] && set -- a c
command -v valgrind >/dev/null || { echo "valgrind missing"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # name, toggle function, program, filter
  local name=$1 toggle=$2 program=$3 filter=$4
  BENCH_ITERATIONS=1 valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="*$toggle*" \
    "$program" "--benchmark_filter=$filter" >"$out/log" 2>&1
  local ir
  ir=$(grep -oE "Collected : [0-9]+" "$out/log" | grep -oE "[0-9]+$")
  printf "%-52s %15s instructions\n" "$name" "${ir:-failed}"
}

for what in "$@"; do
  case $what in
    a)
      count "(a) busiest scene, 40 ticks with their paints" BusyTicks "$BUILD/bench/bench_screens" \
        "BM_BusyTickAndPaint"
      ;;
    c)
      for pilot in 0 1; do
        for paint in 1 0; do
          label="(c) New York shift, paint $paint, autopilot $pilot"
          count "$label" WholeShift "$BUILD/bench/bench_shift" "BM_Shift/map:3/paint:$paint/pilot:$pilot/"
        done
      done
      ;;
    *) echo "unknown figure '$what' (a or c)"; exit 2 ;;
  esac
done
