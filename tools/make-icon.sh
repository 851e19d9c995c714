#!/usr/bin/env bash
# Makes the desktop icon from the title screen's radar scope (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/tarmivo}")
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && printf 'screenshot title.png\n' | "$BIN" --headless >/dev/null)
convert "$tmp/title.png" -crop 290x290+180+135 +repage -resize 128x128 data/tarmivo.png
