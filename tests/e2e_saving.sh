#!/usr/bin/env bash
# Saving a replay never loses or corrupts a file. Through the headless game:
#  - a Replays path that is a file: one message per attempt naming the path and the
#    reason, the game stays on its evaluation with the log in memory, and saves once
#    the way is clear;
#  - an existing replay is never replaced;
#  - SIGKILL at random moments of hundreds of saves in a row: the folder only ever
#    holds complete replays under their final names, nothing half-written, no
#    temporary files.
# Needs no privileges (tests/e2e_saving_mounts.sh has the read-only, full-disk and
# unprivileged cases).
set -u
BIN=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap '[ -n "${GAME_PID:-}" ] && kill -9 "$GAME_PID" 2>/dev/null; rm -rf "$tmp"' EXIT
# Replays go next to the program: a copy of it in a folder of its own. Nothing may
# fall back into the real home folder either.
cp "$BIN" "$tmp/tarmivo"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg
cd "$tmp"

# From the title to the evaluation of a Trainee shift, with "4) save replay" under the
# cursor.
to_evaluation() {
  printf '%s\n' "key enter" "char 1" "key enter" "tick 6001" "key enter" "tick" "key down" "key down" "key down"
}

# The game reads commands from a pipe, so that the test can change the disk between
# them and read each answer.
start_game() {
  rm -f to_game from_game
  mkfifo to_game from_game
  ./tarmivo --headless --seed 11 <to_game >from_game 2>>"$tmp/stderr" &
  GAME_PID=$!
  exec 3>to_game 4<from_game
}
send() { printf '%s\n' "$@" >&3; }
ask() {
  send "$1"
  local line
  IFS= read -r -t 120 line <&4 || fail "no answer to '$1'"
  printf '%s\n' "$line"
}
# state JSON -> "state|message count|messages joined by ' // '"
summary() {
  python3 -c 'import json,sys; d=json.loads(sys.stdin.read()); print("%d|%d|%s" % (d["state"], len(d["messages"]), " // ".join(d["messages"])))'
}
# log JSON -> the file a save must write
log_file_text() { python3 -c 'import json,sys; sys.stdout.write("".join(l + "\r\n" for l in json.loads(sys.stdin.read())))'; }

# ---- a file where the Replays folder should be ----
printf 'not a folder' >Replays
start_game
to_evaluation >&3
log_before=$(ask log)
s=$(ask state | summary)
[ "${s%%|*}" = 9 ] || fail "not on the evaluation: $s"
send "key enter"
s=$(ask state | summary)
IFS='|' read -r state count text <<<"$s"
[ "$state" = 9 ] && [ "$count" = 1 ] || fail "a failed save: expected one message on the evaluation, got $s"
case $text in *"$tmp/Replays"*"Not a directory"*) ;; *) fail "the message does not name the path and the reason: $text" ;; esac
[ "$(ask log)" = "$log_before" ] || fail "the log changed after a failed save"
send "tick 30"
s=$(ask state | summary)
[ "$s" = "9|0|" ] || fail "after a failed save the game must go on quietly: $s"
[ "$(cat Replays)" = "not a folder" ] || fail "the file in the way was changed"

# The player clears the way; an existing replay keeps its content.
rm Replays
mkdir Replays
printf 'keep' >Replays/Atlanta0.txt
send "key enter" "key enter"
s=$(ask state | summary)
[ "$s" = "9|0|" ] || fail "saving into a clear folder: $s"
printf '%s' "$log_before" | log_file_text >expected.txt
[ "$(cat Replays/Atlanta0.txt)" = keep ] || fail "an existing replay was replaced"
cmp -s Replays/Atlanta1.txt expected.txt || fail "Atlanta1.txt is not the log"
cmp -s Replays/Atlanta2.txt expected.txt || fail "Atlanta2.txt is not the log"
[ "$(ls -A Replays | wc -l)" = 3 ] || fail "unexpected files: $(ls -A Replays)"
send "message quit"
exec 3>&- 4<&-
wait "$GAME_PID" 2>/dev/null
GAME_PID=

# ---- SIGKILL during repeated saves ----
saves=300
{
  to_evaluation
  echo state
  for _ in $(seq $saves); do echo "key enter"; done
  echo state
} >saves.txt

# Every entry of the folder is a complete replay under its final name.
check_folder() {
  local f
  for f in $(ls -A Replays); do
    [[ $f =~ ^Atlanta[0-9]+\.txt$ ]] || fail "$1: a stray file in the folder: $f"
    cmp -s "Replays/$f" expected.txt || fail "$1: $f is not a complete replay ($(wc -c <"Replays/$f") bytes)"
  done
}

# Runs the saving script in the background and waits until the saves begin: the
# evaluation's state line is out.
start_saving() {
  rm -rf Replays out.txt
  ./tarmivo --headless --seed 11 --script saves.txt >out.txt 2>>stderr &
  GAME_PID=$!
  for _ in $(seq 1200); do [ -s out.txt ] && return; sleep 0.05; done
  fail "the evaluation never came"
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One run to the end: how long the saves take, and that each is whole.
run_start=$(now_ms)
start_saving
start=$(now_ms)
wait "$GAME_PID" || fail "the saving run failed"
saving_ms=$(( $(now_ms) - start ))
run_ms=$(( $(now_ms) - run_start ))
GAME_PID=
[ "$(ls -A Replays | wc -l)" = $saves ] || fail "expected $saves replays, found $(ls -A Replays | wc -l)"
check_folder "uninterrupted"
echo "$saves saves in $saving_ms ms"

# Then killed at random moments of the saving, as often as the build's speed allows
# within the test's time (tests/test_reliability.cpp kills a saver many more times).
rounds=4
[ $run_ms -gt 15000 ] && rounds=1
RANDOM=$$
kills=0
for round in $(seq $rounds); do
  start_saving
  delay=$(( RANDOM % (saving_ms + 1) ))
  sleep "$(printf '%d.%03d' $(( delay / 1000 )) $(( delay % 1000 )))"
  if kill -9 "$GAME_PID" 2>/dev/null; then kills=$((kills + 1)); fi
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=
  n=$(ls -A Replays 2>/dev/null | wc -l)
  echo "round $round: killed ${delay} ms into the saves, $n complete replays"
  [ -d Replays ] && check_folder "round $round (killed after ${delay} ms)"
done
[ $kills -ge 1 ] || fail "the game finished before every kill; the kill moments are not inside the saves"
echo "e2e_saving: ok"
