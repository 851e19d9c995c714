#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb on a display nobody else uses, ended
# when the command ends. The window tests and the window benchmark start themselves
# through it, so they never open a window on a developer's own display.
#
#   tests/support/xvfb.sh [--screen WxHxD] [--optional] COMMAND [ARG...]
#
# The command finds the server's display in DISPLAY and in TARMIVO_XVFB (the sign
# that it runs under this script). Without Xvfb this says so and exits with 77, which
# ctest counts as skipped; with --optional it runs the command anyway, without a
# DISPLAY and with TARMIVO_XVFB empty. The exit status is the command's.
set -u
screen=800x600x24
optional=0
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen=$2; shift 2 ;;
    --optional) optional=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: xvfb.sh [--screen WxHxD] [--optional] COMMAND [ARG...]" >&2; exit 2; }

if ! command -v Xvfb >/dev/null; then
  if [ $optional -eq 1 ]; then
    unset DISPLAY WAYLAND_DISPLAY
    TARMIVO_XVFB= exec "$@"
  fi
  echo "SKIP: Xvfb missing"
  exit 77
fi

tmp=$(mktemp -d)
# Xvfb picks a free display itself and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
deadline=$((SECONDS + 30))
until [ -s "$tmp/display" ]; do
  kill -0 $xvfb 2>/dev/null || { echo "FAIL: Xvfb did not start: $(cat "$tmp/xvfb.log")"; exit 1; }
  [ $SECONDS -lt $deadline ] || { echo "FAIL: Xvfb did not start within 30 s"; exit 1; }
  sleep 0.05
done
display=:$(head -1 "$tmp/display")
DISPLAY=$display TARMIVO_XVFB=$display "$@"
