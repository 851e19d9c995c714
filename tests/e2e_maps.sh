#!/usr/bin/env bash
# Map files from the command line: --check-map's messages and exit status, the maps
# that come with the game, --export-map, and --map starting a free shift or refusing
# a bad map without a crash.
set -u
BIN=$1
ROOT=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for m in "$ROOT"/data/maps/*.map; do
  out=$("$BIN" --check-map "$m") || fail "$m does not pass the checker: $out"
done

printf 'map Nowhere\nfix ABC 5,5\nairport XYZ plain at 10,10 approach 12,10 vor 16,10\nplan XA W\n' >"$tmp/bad.map"
out=$("$BIN" --check-map "$tmp/bad.map"); status=$?
[ $status -eq 1 ] || fail "a bad map gave status $status"
echo "$out" | grep -q "^$tmp/bad.map:2: the exit fix ABC at 5,5 is not on the edge" || fail "fix message: $out"
echo "$out" | grep -q "^$tmp/bad.map:3: the approach cell 12,10 of XYZ" || fail "approach message: $out"
head -c 100000 /dev/zero | tr '\0' 'x' >"$tmp/huge.map"
out=$("$BIN" --check-map "$tmp/huge.map"); [ $? -eq 1 ] || fail "a huge file passed"
echo "$out" | grep -q "huge.map:1: the file is larger than 64 KiB" || fail "huge: $out"
out=$("$BIN" --check-map "$tmp/none.map"); [ $? -eq 1 ] || fail "a missing file passed"

# An exported map reads back, but the game keeps its own names for its own maps.
"$BIN" --export-map "New York" >"$tmp/ny.map" || fail "export"
out=$("$BIN" --check-map "$tmp/ny.map"); [ $? -eq 1 ] || fail "a map named New York passed"
echo "$out" | grep -q "ny.map:2: the name New York is one of the game's own maps" || fail "name: $out"
sed -i 's/^map New York$/map Gotham/' "$tmp/ny.map"
"$BIN" --check-map "$tmp/ny.map" >/dev/null || fail "the renamed export does not pass"
"$BIN" --export-map Springfield >/dev/null 2>&1 && fail "an unknown map was exported"

# --map: the map's job levels, then its shift.
out=$(printf 'state\nkey down\nkey enter\ntick 20\nstate\n' | "$BIN" --headless --map "$tmp/ny.map")
echo "$out" | head -1 | grep -q '"menu":\["Gotham - Trainee","Gotham - Graveyard"' || fail "offers: $out"
echo "$out" | tail -1 | grep -q '"state":5,.*"map":"Gotham"' || fail "free shift: $out"
# A bad map is refused in a message; the game goes on in the main menu.
out=$(printf 'state\n' | "$BIN" --headless --map "$tmp/bad.map" 2>"$tmp/err"); status=$?
[ $status -eq 0 ] || fail "the game ended with $status on a bad map"
echo "$out" | grep -q '"state":3,' || fail "not in the main menu: $out"
echo "$out" | grep -q 'bad.map:2: the exit fix ABC' || fail "no message: $out"
# The debrief of a shift on a map that came with the game finds the map by its name.
printf 'key enter\ntick 300\nlog\n' | "$BIN" --headless --seed 4 --map "$ROOT/data/maps/chicago.map" |
  python3 -c 'import json, sys; print("\r\n".join(json.loads(sys.stdin.read())), end="\r\n")' >"$tmp/chicago.txt"
out=$("$BIN" --report "$tmp/chicago.txt") || fail "report: $out"
echo "$out" | grep -q "^Map Chicago, shift from" || fail "report: $out"
echo "e2e_maps: ok"
