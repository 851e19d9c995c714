#!/usr/bin/env bash
# Renders the reference pictures under docs/screens with the headless driver, in
# both colour schemes. Usage: tools/make-screenshots.sh [path/to/tarmivo]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/tarmivo}")
OUT=$PWD/docs/screens
mkdir -p "$OUT"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
for scheme in C64 ATARI; do
  dir=$tmp/$scheme; mkdir -p "$dir"
  # The settings file is read from the current folder: write it, then pick the scheme.
  (cd "$dir" && printf 'state\n' | "$BIN" --headless >/dev/null)
  sed -i "s/^ColorScheme=.*/ColorScheme=$scheme\r/" "$dir/Tarmivo.ini"
  s=$(echo $scheme | tr A-Z a-z)
  (cd "$dir" && "$BIN" --headless --seed 7 >/dev/null <<S
tick
screenshot $OUT/title-$s.png
key enter
tick
screenshot $OUT/menu-$s.png
char 1
tick
screenshot $OUT/offers-$s.png
key enter
tick 700
screenshot $OUT/shift-$s.png
key escape
tick
screenshot $OUT/pause-$s.png
key enter
tick 5400
screenshot $OUT/shift-end-$s.png
key enter
tick
screenshot $OUT/evaluation-$s.png
S
  )
done
echo "pictures in $OUT"

# Aircraft pictures (C64 scheme): a selected aircraft with its pending arrow and
# altitude bar and the flight strip; a mountain crash on Denver with its alert shown
# in colour.
dir=$tmp/aircraft; mkdir -p "$dir"
(cd "$dir" && "$BIN" --headless --seed 7 >/dev/null <<S
key enter
char 1
key enter
tick 300
char c
key up
key left
key left
tick
screenshot $OUT/selected-aircraft.png
S
)
(cd "$dir" && "$BIN" --headless --seed 1 >/dev/null <<S
key enter
char 2
tick
key down
key down
key enter
tick 2
char a
key down
key down
key down
key down
key down
key enter
char c
key down
key down
key down
key down
key down
key enter
char d
key down
key down
key down
key down
key down
key enter
tick 600
screenshot $OUT/crash-alert.png
S
)
