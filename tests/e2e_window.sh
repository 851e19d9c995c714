#!/usr/bin/env bash
# Starts the real window under Xvfb, sends keys with xdotool and checks that the game
# reacted: Enter then x must close the program with status 0. Skips (77) without Xvfb.
set -u
[ -n "${TARMIVO_XVFB+set}" ] || exec bash "$(dirname "$0")/support/xvfb.sh" bash "$0" "$@"
BIN=$1
command -v xdotool >/dev/null || { echo "SKIP: xdotool missing"; exit 77; }
tmp=$(mktemp -d)
game=
trap '[ -n "$game" ] && kill -9 $game 2>/dev/null; rm -rf "$tmp"' EXIT
cd "$tmp"
SDL_AUDIODRIVER=dummy timeout -s KILL 60 "$BIN" --seed 3 &
game=$!

# A process that is gone, or dead and waiting to be reaped.
gone() { case $(ps -o stat= -p "$1" 2>/dev/null) in "" | Z*) return 0 ;; *) return 1 ;; esac; }
# Runs a check until it holds, for at most SECONDS; fails at once when the game is gone.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    gone $game && return 1
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}
window_up() { win=$(xdotool search --name Tarmivo 2>/dev/null | head -1); [ -n "$win" ]; }
wait_for 30 window_up || { echo "FAIL: no window"; exit 1; }
geom=$(xdotool getwindowgeometry "$win")
echo "$geom" | grep -q "650x560" || { echo "FAIL: window geometry: $geom"; exit 1; }

# The title screen must really be on the window: many colours, not a black frame.
# (It stands still until the demo starts a minute later; the main menu differs.)
pictures=0
command -v import >/dev/null && pictures=1
shot() { import -window "$win" "$tmp/$1.png" 2>/dev/null; }
colours=0
title_painted() { shot title && colours=$(convert "$tmp/title.png" -format %k info:) && [ "$colours" -gt 5 ]; }
if [ $pictures -eq 1 ]; then
  wait_for 30 title_painted || { echo "FAIL: the window shows $colours colours"; exit 1; }
  title=$(identify -format %# "$tmp/title.png")
fi

xdotool windowfocus "$win" 2>/dev/null
xdotool key --window "$win" Return
# x quits from the main menu: once Enter has taken the game there.
left_title() { shot now && [ "$(identify -format %# "$tmp/now.png")" != "$title" ]; }
if [ $pictures -eq 1 ]; then
  wait_for 30 left_title || { echo "FAIL: Enter did not change the title screen"; exit 1; }
fi
xdotool type --window "$win" x 2>/dev/null
wait $game
status=$?
game=
[ $status -eq 0 ] || { echo "FAIL: the game did not exit after Enter, x (status $status)"; exit 1; }
echo "e2e_window: ok"
