#!/usr/bin/env bash
# The window's quit signals (SIGTERM, SIGUSR2) end the game within a second even while
# a message box is up, and take the box with them. The box comes from a replay file
# that is no replay (--replay): SDL shows it from a process of its own, a child of
# the game's, and waits for a click. Skips (77) without Xvfb, or when no box can be
# shown (an X server without the fonts that SDL draws boxes with).
# It runs alone (RUN_SERIAL in CMakeLists.txt): the second is the wall clock's.
set -u
[ -n "${TARMIVO_XVFB+set}" ] || exec bash "$(dirname "$0")/support/xvfb.sh" --screen 1152x864x24 bash "$0" "$@"
BIN=$1
tmp=$(mktemp -d)
game=
trap '[ -n "$game" ] && kill -9 $game 2>/dev/null; rm -rf "$tmp"' EXIT
cd "$tmp"
head -c 4096 /dev/zero | tr '\0' '\377' >binary.txt

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# A process that is gone, or dead and waiting to be reaped.
gone() { case $(ps -o stat= -p "$1" 2>/dev/null) in "" | Z*) return 0 ;; *) return 1 ;; esac; }

for sig in TERM USR2; do
  SDL_AUDIODRIVER=dummy "$BIN" --seed 3 --replay binary.txt 2>"$tmp/stderr" &
  game=$!
  # The box is up when the game has a child process that stays.
  box=
  deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ]; do
    box=$(cat /proc/$game/task/*/children 2>/dev/null | tr -s ' \n' '\n' | grep -m1 .)
    [ -n "$box" ] && sleep 0.5 && ! gone "$box" && break
    box=
    gone "$game" && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    grep -q "No start line" "$tmp/stderr" || { echo "FAIL: no message about the file: $(cat "$tmp/stderr")"; exit 1; }
    echo "SKIP: the X server shows no message box (fonts missing?)"
    exit 77
  fi
  start=$(now_ms)
  kill -$sig "$game"
  while ! gone "$game" && [ $(($(now_ms) - start)) -lt 5000 ]; do sleep 0.02; done
  took=$(($(now_ms) - start))
  gone "$game" || { echo "FAIL: SIG$sig with a message box up: the game still runs after $took ms"; exit 1; }
  wait "$game"
  status=$?
  game=
  [ "$took" -le 1000 ] || { echo "FAIL: SIG$sig with a message box up: the game took $took ms to end"; exit 1; }
  [ $status -eq 0 ] || { echo "FAIL: SIG$sig with a message box up: exit status $status"; exit 1; }
  for _ in $(seq 50); do gone "$box" && break; sleep 0.02; done
  gone "$box" || { echo "FAIL: SIG$sig: the message box outlived the game"; exit 1; }
  echo "SIG$sig with a message box up: ended in $took ms"
done
echo "e2e_window_box: ok"
