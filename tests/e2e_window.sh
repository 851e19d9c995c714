#!/usr/bin/env bash
# Starts the real window under Xvfb, sends keys with xdotool and checks that the game
# reacted: Enter then x must close the program with status 0. Skips (77) without Xvfb.
set -u
[ -n "${TARMIVO_XVFB+set}" ] || exec bash "$(dirname "$0")/support/xvfb.sh" bash "$0" "$@"
BIN=$1
command -v xdotool >/dev/null || { echo "SKIP: xdotool missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DISP=$DISPLAY
cd "$tmp"
DISPLAY=$DISP SDL_AUDIODRIVER=dummy timeout -s KILL 60 "$BIN" --seed 3 &
game=$!
win=""
for _ in $(seq 100); do
  win=$(DISPLAY=$DISP xdotool search --name Tarmivo 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no window"; kill $game; exit 1; }
geom=$(DISPLAY=$DISP xdotool getwindowgeometry "$win")
echo "$geom" | grep -q "650x560" || { echo "FAIL: window geometry: $geom"; kill $game; exit 1; }
sleep 0.5
# The title screen must really be on the window: many colours, not a black frame.
if command -v import >/dev/null; then
  DISPLAY=$DISP import -window "$win" "$tmp/title.png"
  colours=$(convert "$tmp/title.png" -format %k info:)
  [ "${colours:-0}" -gt 5 ] || { echo "FAIL: the window shows $colours colours"; kill $game; exit 1; }
fi
DISPLAY=$DISP xdotool windowfocus "$win" 2>/dev/null
DISPLAY=$DISP xdotool key --window "$win" Return
sleep 0.3
DISPLAY=$DISP xdotool type --window "$win" x 2>/dev/null
wait $game
status=$?
[ $status -eq 0 ] || { echo "FAIL: the game did not exit after Enter, x (status $status)"; exit 1; }
echo "e2e_window: ok"
