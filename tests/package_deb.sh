#!/usr/bin/env bash
# The Debian package, made from this build: installed with dpkg into the machine,
# the game started from PATH with a home of its own (its version, a headless shift
# that saves a replay), every file where it belongs, lintian without an error, and
# removed again leaving nothing behind.
set -u
BIN=$1
BUILD=$(cd "$(dirname "$BIN")" && pwd)
if ! command -v dpkg >/dev/null || ! command -v cpack >/dev/null; then echo "SKIP: no dpkg"; exit 77; fi
if [ "$(id -u)" -ne 0 ]; then echo "SKIP: installing a package needs root"; exit 77; fi
if ! grep -q '^CMAKE_INSTALL_PREFIX:PATH=/usr$' "$BUILD/CMakeCache.txt"; then
  echo "SKIP: this build is not configured with the prefix /usr (tools/make-deb.sh makes one)"; exit 77
fi
if dpkg-query -W -f='${Status}' tarmivo 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a tarmivo package is installed on this machine already"; exit 77
fi
tmp=$(mktemp -d)
cleanup() { dpkg -r tarmivo >/dev/null 2>&1; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Made as a player makes it, by tools/make-deb.sh, which packs this build as it is.
deb=$(bash "$(dirname "$0")/../tools/make-deb.sh" "$BUILD" 2>"$tmp/make-deb.log") ||
  { cat "$tmp/make-deb.log"; fail "tools/make-deb.sh"; }
case $deb in */tarmivo_*_amd64.deb) [ -f "$deb" ] || fail "no $deb" ;; *) fail "no tarmivo_<version>_amd64.deb made: '$deb'" ;; esac
info=$(dpkg-deb -f "$deb")
grep -q '^Section: games' <<<"$info" || fail "section is not games: $info"
grep -Eq '^Depends: .*libc6' <<<"$info" || fail "no dependencies from dpkg-shlibdeps: $info"

if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$tmp/lintian.txt" 2>&1
  if grep -q '^E:' "$tmp/lintian.txt"; then cat "$tmp/lintian.txt"; fail "lintian reports errors"; fi
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$(dirname "$0")/../data/tarmivo.desktop" || fail "desktop file"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$(dirname "$0")/../data/io.github.tarmivo.Tarmivo.metainfo.xml" >"$tmp/as.txt" 2>&1 ||
    { cat "$tmp/as.txt"; fail "metainfo"; }
fi

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' | grep -v '/$' | sort >"$tmp/files.txt"
dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -i"; }
for f in /usr/games/tarmivo /usr/lib/x86_64-linux-gnu/tarmivo/tarmivo-window.so /usr/share/tarmivo/assets/sounds/effects/DongWave.wav \
         /usr/share/applications/tarmivo.desktop /usr/share/icons/hicolor/64x64/apps/tarmivo.png \
         /usr/share/icons/hicolor/256x256/apps/tarmivo.png /usr/share/metainfo/io.github.tarmivo.Tarmivo.metainfo.xml \
         /usr/share/man/man6/tarmivo.6.gz /usr/share/doc/tarmivo/copyright /usr/share/doc/tarmivo/changelog.gz; do
  grep -qxF "$f" "$tmp/files.txt" || fail "$f is not in the package"
done

mkdir -p "$tmp/home" "$tmp/start"
cd "$tmp/start"
ver=$(env -i PATH=/usr/games:/usr/bin:/bin HOME="$tmp/home" tarmivo --version) || fail "tarmivo --version"
grep -q "assets: /usr/games/../share/tarmivo/assets" <<<"$ver" || fail "the installed game does not find its assets: $ver"
# A Trainee shift to its end, then "save replay" from the evaluation.
printf '%s\n' "key enter" "char 1" "key enter" "tick 6001" "key enter" "tick" "key down" "key down" "key down" \
  "key enter" "state" |
  env -i PATH=/usr/games:/usr/bin:/bin HOME="$tmp/home" SDL_AUDIODRIVER=dummy tarmivo --headless --seed 11 >"$tmp/out.txt" 2>"$tmp/err.txt" ||
  { cat "$tmp/err.txt"; fail "the headless shift"; }
written=$(cd "$tmp" && find home start -type f | sort | tr '\n' ' ')
[ "$written" = "home/.config/tarmivo/Tarmivo.ini home/.local/share/tarmivo/Replays/Atlanta0.txt " ] ||
  fail "files went elsewhere: $written"

dpkg -r tarmivo >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -r"; }
while IFS= read -r f; do [ ! -e "$f" ] || fail "$f left behind after dpkg -r"; done <"$tmp/files.txt"
for d in /usr/share/tarmivo /usr/lib/x86_64-linux-gnu/tarmivo /usr/share/doc/tarmivo; do [ ! -e "$d" ] || fail "$d left behind"; done
echo "package_deb: ok ($(basename "$deb"))"
