#!/usr/bin/env bash
# The journal of a running shift: a game killed in the middle of a shift (the driver's
# kill is SIGKILL) leaves the shift's log up to its last write-out, at every 100 ticks
# or at a pause, closed by the log's end line at the tick of that write-out; the next
# start in the same folder turns it into the first free replay file, says so on the
# main menu, and the file plays to that tick, however long nothing was logged before
# it. A shift that ends, is abandoned or whose program ends in order leaves no journal.
set -u
BIN=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Replays go next to the program: a copy of it in a folder of its own.
cp "$BIN" "$tmp/tarmivo"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg SDL_AUDIODRIVER=dummy
cd "$tmp"
journal=Replays/.current-shift.txt
shift_start() { printf '%s\n' "key enter" "char 1" "key enter"; }
# The `log` answer as the file the game writes (lines ended by CR LF).
as_file() { python3 -c 'import json,sys; sys.stdout.write("".join(l + "\r\n" for l in json.loads(sys.stdin.readline())))'; }
field() { python3 -c 'import json,sys; print(json.loads(sys.stdin.readline())[sys.argv[1]])' "$1"; }

# ---- no replay folder is left where there was none ----
for end in "tick 150|key escape|key down|key enter|abandoned from the pause" "tick 6001|played to its end"; do
  IFS='|' read -r -a cmds <<<"$end"
  { shift_start; printf '%s\n' "${cmds[@]:0:${#cmds[@]}-1}"; } | ./tarmivo --headless --seed 6 >/dev/null 2>err ||
    fail "${cmds[-1]}: $(cat err)"
  [ -e Replays ] && fail "a shift ${cmds[-1]} leaves the replay folder made for its journal: $(ls -A Replays)"
done

# ---- killed between two write-outs: the log as it stood at tick 200 ----
{ shift_start; printf '%s\n' "tick 200" "log" "char a" "key up" "key left" "tick 60" "kill" "state"; } |
  ./tarmivo --headless --seed 3 >out 2>err
[ $? -eq 137 ] || fail "kill did not end the process as SIGKILL does"
[ "$(wc -l <out)" -eq 1 ] || fail "the driver went on after kill: $(cat out)"
{ as_file <out; printf '00200 end\r\n'; } >expected
[ -f "$journal" ] || fail "no journal left by the killed shift"
cmp -s expected "$journal" || fail "the journal is not the log at its last write-out: $(diff <(tr -d '\r' <expected) <(tr -d '\r' <"$journal"))"
grep -q " select a" "$journal" && fail "a key after the last write-out reached the disk"

# ---- the next start recovers it as a replay, which plays ----
: >Replays/Atlanta0.txt  # the first free name is taken
printf '%s\n' "state" "key enter" "state" "dialog $tmp/Replays/Atlanta1.txt" "char r" "tick 10" "state" "tick 190" "state" |
  ./tarmivo --headless --seed 5 >out 2>err || fail "the recovering start failed: $(cat err)"
[ -f "$journal" ] && fail "the journal is still there after its recovery"
cmp -s expected Replays/Atlanta1.txt || fail "the recovered replay is not the journal"
[ "$(sed -n 1p out | field notice)" = "" ] || fail "the title screen shows the notice"
[ "$(sed -n 2p out | field notice)" = "recovered Atlanta1.txt" ] || fail "main menu notice: $(sed -n 2p out)"
[ "$(sed -n 3p out | field state)" = 11 ] || fail "the recovered replay does not play: $(sed -n 3p out)"
sed -n 3p out | python3 -c 'import json,sys; r=json.loads(sys.stdin.readline())["radar"]; sys.exit(not (r["map"]=="Atlanta" and r["ticks"]==10))' ||
  fail "the replay is not at tick 10 of Atlanta: $(sed -n 3p out)"
# It ends where the journal was last written out (tick 200), then leaves by itself.
[ "$(sed -n 4p out | field state)" = 3 ] || fail "the recovered replay did not run out: $(sed -n 4p out | head -c 300)"
[ -s err ] && fail "the recovering start complained: $(cat err)"

# ---- a pause writes everything out ----
{ shift_start; printf '%s\n' "tick 30" "key up" "key escape" "key escape" "log" "kill"; } | ./tarmivo --headless --seed 4 >out 2>/dev/null
{ as_file <out; printf '00030 end\r\n'; } >expected
cmp -s expected "$journal" || fail "the journal at a pause is not the whole log"
printf '%s\n' "key enter" "state" | ./tarmivo --headless --seed 4 >out || fail "second recovery"
[ "$(field notice <out)" = "recovered Atlanta2.txt" ] || fail "second recovery notice: $(cat out)"

# ---- killed in a quiet stretch: the replay still runs to the last write-out ----
# Nothing is logged after the opening traffic and one key at tick 50; the kill comes
# 1037 ticks later. The recovered replay must run to within 100 ticks of the kill, not
# stop at its last logged line.
{ shift_start; printf '%s\n' "tick 50" "char a" "tick 1037" "state" "kill"; } | ./tarmivo --headless --seed 3 >out 2>/dev/null
kill_tick=$(python3 -c 'import json,sys; print(json.loads(sys.stdin.readline())["radar"]["ticks"])' <out)
[ "$kill_tick" -eq 1087 ] || fail "the kill came at tick $kill_tick"
printf '%s\n' "key enter" "state" | ./tarmivo --headless --seed 4 >out || fail "quiet recovery"
[ "$(field notice <out)" = "recovered Atlanta3.txt" ] || fail "quiet recovery notice: $(cat out)"
quiet=Replays/Atlanta3.txt
end_line=$(tail -n 1 "$quiet" | tr -d '\r')
last_key=$(tail -n 2 "$quiet" | head -n 1 | cut -d' ' -f1)
end_tick=$((10#${end_line%% *}))
[ "${end_line#* }" = end ] || fail "the recovered replay has no end line: '$end_line'"
[ $((10#$last_key)) -le 50 ] || fail "the stretch before the kill was not quiet: $(tail -n 2 "$quiet")"
[ "$end_tick" -le "$kill_tick" ] && [ "$end_tick" -gt $((kill_tick - 100)) ] ||
  fail "the recovered replay ends at tick $end_tick, the kill came at $kill_tick"
# Played from disk it is still on at the tick before its end and over at its end.
printf '%s\n' "key enter" "dialog $tmp/$quiet" "char r" "tick $((end_tick - 1))" "state" "tick" "state" |
  ./tarmivo --headless --seed 5 >out 2>err || fail "the quiet replay failed: $(cat err)"
sed -n 1p out | python3 -c 'import json,sys; s=json.loads(sys.stdin.readline()); sys.exit(not (s["state"]==11 and s["radar"]["ticks"]==int(sys.argv[1])))' $((end_tick - 1)) ||
  fail "the quiet replay is not playing at tick $((end_tick - 1)): $(sed -n 1p out | head -c 300)"
[ "$(sed -n 2p out | field state)" = 3 ] || fail "the quiet replay did not end at tick $end_tick"
[ -s err ] && fail "the quiet replay complained: $(cat err)"

# ---- a second game in the same folder leaves the running shift's journal alone ----
# Game A plays on past a write-out and waits for its next command; game B starts in
# the same folder meanwhile. The journal is A's, alive: B recovers nothing, and A's
# journal is still there, growing, until A ends in order.
mkfifo a_in
./tarmivo --headless --seed 3 <a_in >a_out 2>a_err &
apid=$!
exec 3>a_in
{ shift_start; printf '%s\n' "tick 150" "state"; } >&3
for _ in $(seq 100); do [ -s a_out ] && break; sleep 0.1; done
[ -s a_out ] || fail "game A did not reach tick 150: $(cat a_err)"
[ -f "$journal" ] || fail "game A keeps no journal"
printf '%s\n' "key enter" "state" | ./tarmivo --headless --seed 4 >out 2>err || fail "game B failed: $(cat err)"
[ "$(field notice <out)" = "" ] || fail "game B took game A's live journal: $(field notice <out)"
[ -f "$journal" ] || fail "game B removed game A's live journal"
printf '%s\n' "tick 100" "log" >&3
exec 3>&-
wait $apid || fail "game A failed: $(cat a_err)"
[ "$(wc -l <a_out)" -eq 2 ] || fail "game A did not play on: $(cat a_err)"
[ -e "$journal" ] && fail "game A, ending in order, left its journal"
rm a_in a_out a_err

# ---- shifts that end leave nothing; nor does a program that ends in order ----
# A kill right after the end or the abandon shows that they themselves removed the
# journal, not the orderly exit of the program; the shifts run past their first
# write-out, so a journal left behind would hold a shift to recover.
ends=(
  "tick 6001|state|kill|8|a shift played to its end"
  "tick 150|key escape|key down|key enter|state|kill|3|a shift abandoned from the pause"
  "tick 40|a program that ends in the middle of a shift (the end of the script)"
)
for e in "${ends[@]}"; do
  IFS='|' read -r -a cmds <<<"$e"
  what=${cmds[-1]}
  unset 'cmds[-1]'
  if [ ${#cmds[@]} -ge 2 ] && [ "${cmds[-2]}" = kill ]; then
    want=${cmds[-1]}
    unset 'cmds[-1]'
    { shift_start; printf '%s\n' "${cmds[@]}"; } | ./tarmivo --headless --seed 6 >out 2>err
    [ $? -eq 137 ] || fail "$what: not killed: $(cat err)"
    [ "$(field state <out)" = "$want" ] || fail "$what: state $(field state <out) before the kill, not $want"
  else
    { shift_start; printf '%s\n' "${cmds[@]}"; } | ./tarmivo --headless --seed 6 >/dev/null 2>err || fail "$what: $(cat err)"
  fi
  [ -e "$journal" ] && fail "$what leaves a journal"
  printf '%s\n' "key enter" "state" | ./tarmivo --headless --seed 6 >out || fail "$what: the next start failed"
  [ "$(field notice <out)" = "" ] || fail "$what: the next start recovered a shift: $(field notice <out)"
done
[ "$(ls Replays | wc -l)" -eq 4 ] || fail "unexpected files: $(ls -A Replays)"
echo ok
