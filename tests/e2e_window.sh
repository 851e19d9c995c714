#!/usr/bin/env bash
# Starts the real window under Xvfb, sends keys with xdotool and checks that the game
# reacted: Enter then x must close the program with status 0. Skips (77) without Xvfb.
set -u
BIN=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: Xvfb or xdotool missing"; exit 77; }
tmp=$(mktemp -d)
# Xvfb picks a free display itself and tells us its number once it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
DISP=:$(head -1 "$tmp/display")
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
