#!/usr/bin/env bash
# The window's figures, under Xvfb: (f) the frame benchmark, then the real game
# window -- its CPU use while it idles on the main menu, and its resident size on
# the menu and in a shift -- and the headless resident size of a whole shift.
#
#   [AUDIO=dummy] [SKIP_FRAME=1] bench/run-window-bench.sh BUILD_DIR [IDLE_SECONDS]
#
# Needs Xvfb and xdotool. Timings on a shared machine are noisy: the frame
# benchmark is repeated and its median is the figure to quote.
set -u
[ -n "${TARMIVO_XVFB+set}" ] ||
  exec bash "$(dirname "$0")/../tests/support/xvfb.sh" bash "$0" "$@"
BUILD=${1:?usage: run-window-bench.sh BUILD_DIR [IDLE_SECONDS]}
IDLE=${2:-20}
BUILD=$(cd "$BUILD" && pwd)
GAME=$BUILD/tarmivo
command -v xdotool >/dev/null || { echo "xdotool missing"; exit 77; }
[ -x "$GAME" ] || { echo "no game at $GAME"; exit 1; }

tmp=$(mktemp -d)
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# AUDIO=dummy runs SDL's dummy sound device (an audio thread that mixes silence, as a
# real device would); by default the game finds no device here and runs silent.
[ "${AUDIO:-none}" = dummy ] && export SDL_AUDIODRIVER=dummy || unset SDL_AUDIODRIVER

# CPU time (user + system) of a process in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { grep -E "^($2):" "/proc/$1/status" | awk '{printf "%s %s kB  ", $1, $2}'; }

echo "== the game window (display $DISPLAY, audio ${AUDIO:-none}, load average $(cut -d' ' -f1-3 /proc/loadavg))"
cd "$tmp"
"$GAME" --seed 1 2>"$tmp/game.err" &
game=$!
( sleep 300; kill -KILL "$game" 2>/dev/null ) &
watchdog=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name Tarmivo 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; exit 1; }
xdotool windowfocus "$win" 2>/dev/null
sleep 1
xdotool key --window "$win" Return  # the main menu
sleep 1
hz=$(getconf CLK_TCK)
before=$(cpu_ticks $game)
sleep "$IDLE"
after=$(cpu_ticks $game)
awk -v t=$((after - before)) -v hz="$hz" -v s="$IDLE" \
  'BEGIN { printf "idle on the main menu: %.2f %% of a core over %d s (%d clock ticks)\n", 100 * t / hz / s, s, t }'
echo "main menu: $(rss $game 'VmRSS|VmHWM|RssAnon|RssFile')"

xdotool type --window "$win" 5        # a career at the fifth skill level
sleep 0.3
xdotool key --window "$win" Return    # the first job offer: a shift starts
sleep 10
before=$(cpu_ticks $game)
sleep 10
after=$(cpu_ticks $game)
awk -v t=$((after - before)) -v hz="$hz" \
  'BEGIN { printf "in a shift: %.2f %% of a core over 10 s\n", 100 * t / hz / 10 }'
echo "in a shift: $(rss $game 'VmRSS|VmHWM|RssAnon|RssFile')"
kill -TERM "$game"
wait "$game" 2>/dev/null
game=""
kill "$watchdog" 2>/dev/null

echo
echo "== (f) frame: upload and present of the 650 x 560 picture"
if [ -z "${SKIP_FRAME:-}" ] && [ -x "$BUILD/bench/frame_sdl" ]; then
  "$BUILD/bench/frame_sdl" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
else
  echo "frame_sdl not built (configure with TARMIVO_SDL=ON and TARMIVO_BENCH=ON)"
fi

echo
echo "== headless: a whole New York Prime Time shift"
/usr/bin/time -f "maximum resident size %M kB, %e s" "$BUILD/tarmivo-bench" "New York" "Prime Time"
