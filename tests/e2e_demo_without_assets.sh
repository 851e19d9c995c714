#!/usr/bin/env bash
# The demo is built into the program: a copy of the game that finds no asset folder
# (none beside it, none installed, and the source tree it was built from hidden by an
# empty folder mounted over it in a mount namespace of its own) still plays the
# recorded New York shift, without sound.
set -u
BIN=$1
fail() { echo "FAIL: $*"; exit 1; }
source_tree=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
case "$tmp" in "$source_tree"/*) echo "SKIPPED: the temporary folder is inside the source tree"; exit 77 ;; esac
cp "$BIN" "$tmp/tarmivo"

# Root can mount in a mount namespace of its own; anyone else needs a user namespace.
hidden() {
  local inner="mount -t tmpfs none '$source_tree' && cd '$tmp' && exec timeout -s KILL 120 ./tarmivo $*"
  if [ "$(id -u)" = 0 ]; then
    unshare --mount --propagation private sh -c "$inner"
  else
    unshare --user --map-root-user --mount sh -c "$inner"
  fi
}
if ! hidden --version >"$tmp/version.txt" 2>&1; then
  echo "SKIPPED: cannot hide the source tree in a mount namespace here: $(head -n 1 "$tmp/version.txt")"
  exit 77
fi
grep -q "^assets: (none found)" "$tmp/version.txt" || fail "the asset folder is still found: $(cat "$tmp/version.txt")"

out=$(printf 'message demo\nstate\ntick 1000\nstate\n' | hidden --headless --seed 3 2>"$tmp/err.txt")
status=$?
[ $status -eq 0 ] || fail "exit status $status: $(cat "$tmp/err.txt")"
python3 - "$out" <<'PY' || exit 1
import json, sys
states = [json.loads(line) for line in sys.argv[1].splitlines()]
start, later = states
if start["state"] != 1 or not start["radar"] or start["radar"]["map"] != "New York":
    sys.exit(f"FAIL: no demo without the asset folder: state {start['state']}, radar {start['radar']}")
if start["radar"]["startTimeOfDay"] != 171000 or start["messages"]:
    sys.exit(f"FAIL: not the recorded demo: {start['radar']['startTimeOfDay']} {start['messages']}")
radar = later["radar"]
if later["state"] != 1 or radar["ticks"] != 1000 or radar["stats"]["AirplanesEntered"] < 5:
    sys.exit(f"FAIL: the demo does not play: state {later['state']}, {radar and radar['stats']}")
if not any(a["state"] == "Airborne" for a in radar["aircraft"]):
    sys.exit("FAIL: no aircraft on the scope after 1000 ticks of the demo")
print(f"e2e_demo_without_assets: ok ({radar['stats']['AirplanesEntered']} aircraft entered in 1000 ticks)")
PY
