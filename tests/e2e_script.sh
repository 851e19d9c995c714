#!/usr/bin/env bash
# Drives the real game through the headless script driver.
set -u
BIN=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# Enter on the title gives the main menu; x there asks to exit; the next tick ends
# the program with status 0 and nothing after it runs.
out=$(timeout -s KILL 30 "$BIN" --headless --seed 1 <<'S'
key enter
state
char x
state
tick
state
S
)
status=$?
[ $status -eq 0 ] || fail "exit status $status"
[ "$(echo "$out" | wc -l)" -eq 2 ] || fail "expected two state lines, got: $out"
echo "$out" | sed -n 1p | grep -q '"state":3' || fail "Enter did not give the main menu: $out"
echo "$out" | sed -n 2p | grep -q '"state":7' || fail "x did not give state 7: $out"

# 601 ticks on the title request the demo exactly once.
out=$(timeout -s KILL 30 "$BIN" --headless --seed 1 <<'S'
tick 600
state
tick
state
tick 600
state
S
)
echo "$out" | sed -n 1p | grep -q '"state":0,.*"demoIdle":600' || fail "600 ticks: $(echo "$out" | sed -n 1p)"
echo "$out" | sed -n 2p | grep -q '"state":1,.*"demoIdle":0' || fail "601st tick did not start the demo: $(echo "$out" | sed -n 2p)"
# The demo does not count as idle time: no second request within the next 600 ticks.
echo "$out" | sed -n 3p | grep -Eq '"demoIdle":([0-9]|[1-9][0-9]|[1-5][0-9][0-9]),' || fail "demo counted idle ticks"

# A bad line is reported with its number and exit status 2.
err=$(printf 'state\nfrobnicate\nstate\n' | timeout -s KILL 30 "$BIN" --headless 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "bad line gave status $status"
echo "$err" | grep -q '^script:2: ' || fail "bad line message: $err"

# The quit message ends the program at once.
out=$(printf 'message quit\nstate\n' | timeout -s KILL 30 "$BIN" --headless)
[ $? -eq 0 ] && [ -z "$out" ] || fail "message quit did not end the program"

# A screenshot is a 650 x 560 PNG.
printf 'tick\nscreenshot shot.png\n' | timeout -s KILL 30 "$BIN" --headless || fail "screenshot run"
head -c 24 shot.png | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d494844520000028a00000230' \
  || fail "screenshot is not a 650x560 PNG"
# --replay opens a saved shift straight into the disk replay, which returns to the
# main menu at its end; a missing file is one message and the main menu.
printf 'Start time:66000 map:Atlanta\r\n00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA\r\n00100 end\r\n' > r.txt
out=$(printf 'state\ntick 101\nstate\n' | timeout -s KILL 30 "$BIN" --headless --replay r.txt)
echo "$out" | sed -n 1p | grep -q '"state":11' || fail "--replay did not start the disk replay"
echo "$out" | sed -n 2p | grep -q '"state":3' || fail "--replay did not end in the main menu"
out=$(printf 'state\n' | timeout -s KILL 30 "$BIN" --headless --replay missing.txt 2>/dev/null)
echo "$out" | grep -q '"state":3,.*missing.txt' || fail "--replay of a missing file: $out"

# Unknown options print the usage on standard error and exit 2.
err=$("$BIN" --frobnicate 2>&1 >/dev/null); status=$?
[ $status -eq 2 ] && echo "$err" | grep -q "Usage:" || fail "unknown option: status $status, $err"
"$BIN" --scale 0 2>/dev/null; [ $? -eq 2 ] || fail "--scale 0 accepted"
"$BIN" --help | grep -q -- "--fullscreen" || fail "--help lacks --fullscreen"

echo "e2e_script: ok"
