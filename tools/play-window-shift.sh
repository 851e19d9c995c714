#!/usr/bin/env bash
# A player's whole Atlanta Trainee shift in the real window.
[ -n "${TARMIVO_XVFB+set}" ] || exec bash "$(dirname "$0")/../tests/support/xvfb.sh" bash "$0" "$@"
BIN=$(realpath "${1:-build/tarmivo}")
OUT=${2:-/tmp/tarmivo-play}; mkdir -p "$OUT"; cd "$OUT"
SDL_AUDIODRIVER=dummy $BIN --seed 3 > game.log 2>&1 &
G=$!
sleep 1.5
W=$(xdotool search --name Tarmivo | head -1)
shot() { import -window "$W" "$1"; }
xdotool key --window $W Return; sleep 0.5
xdotool type --window $W 1; sleep 0.5
shot offers.png
xdotool key --window $W Return; sleep 2
# Clear the opening traffic as in the scripted test: seed 3 has LA (land) and AN.
xdotool type --window $W a; sleep 0.2   # whichever letter; try a few commands
xdotool key --window $W Up Up Up Left Return; sleep 0.3
xdotool type --window $W b; xdotool key --window $W Down Return; sleep 0.3
xdotool key --window $W shift+c; sleep 0.5
shot early.png
sleep 300
shot mid.png
sleep 310
shot end.png
xdotool key --window $W Return; sleep 1
shot eval.png
xdotool key --window $W Down Down Down Down Return; sleep 0.5
xdotool type --window $W x; sleep 1
wait $G; echo "game exit $?" >> game.log
