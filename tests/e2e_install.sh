#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed game from another folder:
# it must find its own assets there and play in the headless driver.
set -u
BIN=$1
BUILD=$(dirname "$BIN")
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cmake --install "$BUILD" --prefix "$tmp/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
bindir=$(sed -n 's/^TARMIVO_BINDIR:STRING=//p' "$BUILD/CMakeCache.txt")
for f in $bindir/tarmivo share/tarmivo/assets/sounds/effects/DongWave.wav share/applications/tarmivo.desktop \
         share/icons/hicolor/128x128/apps/tarmivo.png share/icons/hicolor/256x256/apps/tarmivo.png share/metainfo/io.github.tarmivo.Tarmivo.metainfo.xml \
         share/man/man6/tarmivo.6.gz share/doc/tarmivo/copyright share/doc/tarmivo/README.md \
         share/doc/tarmivo/headless.md share/doc/tarmivo/report.md share/doc/tarmivo/maps.md \
         share/tarmivo/maps/seattle.map share/tarmivo/maps/chicago.map; do
  [ -e "$tmp/prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
mkdir "$tmp/elsewhere" "$tmp/home" && cd "$tmp/elsewhere"
export HOME=$tmp/home
unset XDG_CONFIG_HOME XDG_DATA_HOME
ver=$("$tmp/prefix/$bindir/tarmivo" --version)
echo "$ver" | grep -Eq "assets: $tmp/prefix/($bindir/\.\./)?share/tarmivo/assets" || { echo "FAIL: assets not found: $ver"; exit 1; }
out=$(printf 'key enter\nchar 1\nkey enter\ntick 10\nstate\n' | "$tmp/prefix/$bindir/tarmivo" --headless 2>err.txt)
echo "$out" | grep -q '"state":5' || { echo "FAIL: installed game did not start a shift: $out"; exit 1; }
! grep -qi "no sound recordings" err.txt || { echo "FAIL: recordings not found"; exit 1; }
# An installed game keeps its files in the XDG folders, not where it was started.
[ -f "$tmp/home/.config/tarmivo/Tarmivo.ini" ] || { echo "FAIL: no settings file in ~/.config/tarmivo"; exit 1; }
[ -z "$(ls -A "$tmp/elsewhere" | grep -v '^err.txt$')" ] || { echo "FAIL: files written where the game was started: $(ls -A)"; exit 1; }
# M in the main menu: the maps folder in the XDG data folder, given the maps that
# come with the game the first time, and a map's job levels from it.
maps=$tmp/home/.local/share/tarmivo/Maps
out=$(printf 'key enter\nchar m\ndialog %s\ntick 1\nstate\n' "$maps/seattle.map" | "$tmp/prefix/$bindir/tarmivo" --headless 2>err.txt)
[ -f "$maps/seattle.map" ] && [ -f "$maps/chicago.map" ] || { echo "FAIL: the maps were not put in $maps"; exit 1; }
echo "$out" | grep -q '"state":4,"menu":\["Seattle - Trainee"' || { echo "FAIL: no Seattle offers: $out"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/prefix/share/applications/tarmivo.desktop" || { echo "FAIL: desktop file"; exit 1; }
fi
echo "e2e_install: ok"
