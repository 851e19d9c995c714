#!/usr/bin/env bash
# The layer check must fail on a tree that breaks each kind of rule, naming the
# offence: a platform file that includes the game, a game file that includes a front
# end, a simulation file that reads the environment, and a folder the table lacks.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
plant() {  # plant NAME FILE LINE EXPECTED
  local name=$1 file=$2 line=$3 expected=$4
  rm -rf "$work/tree"; mkdir -p "$work/tree"
  cp -r "$here/src" "$work/tree/src"
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%s\n' "$line" >>"$work/tree/$file"
  out=$(bash "$here/tools/check-layers.sh" "$work/tree" 2>&1); rc=$?
  if [ $rc -ne 1 ] || ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL $name: exit $rc, expected a line with '$expected'; got:"; echo "$out"; fail=1
  else
    echo "ok   $name"
  fi
}
# The untouched copy passes: the plants below are what fails.
rm -rf "$work/tree"; mkdir -p "$work/tree"; cp -r "$here/src" "$work/tree/src"
bash "$here/tools/check-layers.sh" "$work/tree" >/dev/null || { echo "FAIL the clean copy does not pass"; fail=1; }
plant platform-up src/platform/Random.h '#include "game/Game.h"' 'src/platform/Random.h:'
plant sim-up src/sim/Airplane.cpp '#include "replay/ShiftLog.h"' 'src/sim/Airplane.cpp:'
plant game-to-frontend src/game/Game.cpp '#include "frontend/headless/ScriptDriver.h"' 'includes "frontend/headless/ScriptDriver.h"'
plant getenv src/sim/Radar.cpp 'static const char* x = std::getenv("HOME");' 'src/sim/Radar.cpp:'
plant new-folder src/newthing/Thing.cpp '// new' 'src/newthing: a folder the table'
exit $fail
