#!/usr/bin/env bash
# Makes the desktop icon from the title screen's radar scope (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/tarmivo}")
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && printf 'screenshot title.png\n' | "$BIN" --headless >/dev/null)
# The desktop picks the size it needs; offering 64, 128 and 256 keeps it sharp.
for size in 64 128 256; do
  mkdir -p "data/icons/${size}x${size}"
  convert "$tmp/title.png" -crop 290x290+180+135 +repage -resize ${size}x${size} -strip "data/icons/${size}x${size}/tarmivo.png"
done
# The browser page's icons (its manifest asks for 192 and 512), kept blocky.
for size in 192 512; do
  mkdir -p "data/icons/${size}x${size}"
  convert "$tmp/title.png" -crop 290x290+180+135 +repage -filter point -resize ${size}x${size} -strip \
    "data/icons/${size}x${size}/tarmivo.png"
done
