#!/usr/bin/env bash
# Saving and reading where root ignores file modes, so the obstacle has to be real:
#  - the program's folder on a read-only bind mount, and the fallback folder in the
#    home folder read-only too (then writable again);
#  - a full disk (a 64 KiB tmpfs), then room again;
#  - an unprivileged user (setpriv to uid/gid 65534) facing root's folders and files.
# In every case the game goes on, the log stays in memory, one message names the path
# and the reason, and no partly written or temporary file is left behind.
# Skips (77) when it cannot mount or change user. VERBOSE=1 shows the messages.
set -u
BIN=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" = 0 ] || skip "needs root for mounts and setpriv"
command -v setpriv >/dev/null || skip "setpriv missing"
# A private mount namespace: no mount outlives the test, whatever happens to it.
if [ -z "${TARMIVO_MOUNT_NS:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  TARMIVO_MOUNT_NS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

tmp=$(mktemp -d)
chmod 755 "$tmp"
mounts=()
GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  local m
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/probe"
mount -t tmpfs -o size=64k tmpfs "$tmp/probe" 2>/dev/null || skip "mount is not permitted here"
mounts+=("$tmp/probe")

# The game reads its commands from a pipe, so that the test can change the disk
# between them: start_game FOLDER PROGRAM [prefix command...] (environment as set).
start_game() {
  local folder=$1 program=$2
  shift 2
  rm -f "$tmp/to_game" "$tmp/from_game"
  mkfifo "$tmp/to_game" "$tmp/from_game"
  (cd "$folder" && exec timeout -s KILL 300 "$@" "$program" --headless --seed 11) \
    <"$tmp/to_game" >"$tmp/from_game" 2>"$tmp/stderr" &
  GAME_PID=$!
  exec 3>"$tmp/to_game" 4<"$tmp/from_game"
}
stop_game() {
  printf 'message quit\n' >&3
  exec 3>&- 4<&-
  wait "$GAME_PID"
  GAME_PID=
}
send() { printf '%s\n' "$@" >&3; }
ask() {
  send "$1"
  local line
  IFS= read -r -t 300 line <&4 || fail "no answer to '$1'"
  printf '%s\n' "$line"
}
# state -> "state|message count|messages joined by ' // '"
state() {
  ask state | python3 -c 'import json,sys; d=json.loads(sys.stdin.read()); print("%d|%d|%s" % (d["state"], len(d["messages"]), " // ".join(d["messages"])))' |
    tee -a "$tmp/states"
}
# From the title to the evaluation of a Trainee shift, "4) save replay" under the cursor.
to_evaluation() {
  send "key enter" "char 1" "key enter" "tick 6001" "key enter" "tick" "key down" "key down" "key down"
  [ "$(state)" = "9|0|" ] || fail "$1: not quietly on the evaluation"
  LOG=$(ask log)
}
# Saves once: the save failed with one message naming the path and the reason, the
# game stays on the evaluation and goes on quietly, the log is unchanged.
expect_failed_save() {
  local what=$1 path=$2 reason=$3 s
  send "key enter"
  s=$(state)
  case $s in
    "9|1|"*"\"$path\""*"$reason"*) ;;
    *) fail "$what: expected one message naming $path and '$reason' on the evaluation, got: $s" ;;
  esac
  send "tick 20"
  [ "$(state)" = "9|0|" ] || fail "$what: the game did not go on quietly"
  [ "$(ask log)" = "$LOG" ] || fail "$what: the log changed"
}
# Saves once more: no message, and the file holds the log exactly.
expect_saved() {
  local what=$1 file=$2
  send "key enter"
  [ "$(state)" = "9|0|" ] || fail "$what: the save showed a message"
  python3 - "$file" "$LOG" <<'PY' || fail "$what: $file is not the log"
import json, sys
want = "".join(l + "\r\n" for l in json.loads(sys.argv[2]))
sys.exit(0 if open(sys.argv[1], newline="").read() == want else 1)
PY
}

# ---- the program's folder and the home folder on read-only mounts ----
ro=$tmp/ro
mkdir -p "$ro" "$tmp/home"
cp "$BIN" "$ro/tarmivo"
mount --bind -o ro "$ro" "$ro" 2>/dev/null || skip "a read-only bind mount is not permitted here"
mounts+=("$ro")
mount --bind -o ro "$tmp/home" "$tmp/home" || fail "cannot mount the home folder read-only"
mounts+=("$tmp/home")
touch "$ro/x" "$tmp/home/x" 2>/dev/null && fail "the bind mounts are not read-only"
# The game starts in the read-only folder: the settings file cannot be written there,
# which leaves the C64 colours and no message.
HOME=$tmp/home XDG_DATA_HOME= start_game "$ro" ./tarmivo
to_evaluation "read-only"
# Replays fall back to the home folder when the program's folder is read-only.
expect_failed_save "read-only" "$tmp/home/.local/share/tarmivo/Replays" "Read-only file system"
mount -o remount,bind,rw "$tmp/home" || fail "cannot make the home folder writable"
expect_saved "read-only, then a writable home" "$tmp/home/.local/share/tarmivo/Replays/Atlanta0.txt"
stop_game
[ "$(grep -c "message:" "$tmp/stderr")" = 1 ] || fail "read-only: messages besides the failed save: $(cat "$tmp/stderr")"

# ---- a full disk ----
full=$tmp/full
mkdir -p "$full/Replays"
cp "$BIN" "$full/tarmivo"
mount -t tmpfs -o size=64k tmpfs "$full/Replays" || fail "cannot mount the small tmpfs"
mounts+=("$full/Replays")
dd if=/dev/zero of="$full/Replays/filler" bs=4096 2>/dev/null
[ "$(df --output=avail "$full/Replays" | tail -1 | tr -d ' ')" = 0 ] || fail "the tmpfs is not full"
# The game starts in the full folder too: the settings file cannot be written there.
HOME=$tmp/nohome XDG_DATA_HOME= start_game "$full/Replays" ../tarmivo
to_evaluation "full disk"
expect_failed_save "full disk" "$full/Replays" "No space left on device"
[ "$(ls -A "$full/Replays")" = filler ] || fail "full disk: files left behind: $(ls -A "$full/Replays")"
rm "$full/Replays/filler"
expect_saved "room again" "$full/Replays/Atlanta0.txt"
stop_game

# ---- an unprivileged user facing root's folders and files ----
user=$tmp/user
mkdir -p "$user/home"
cp "$BIN" "$user/tarmivo"
chmod 755 "$user" "$user/home" "$user/tarmivo"
printf '[Main]\r\nColorScheme=ATARI\r\n' >"$user/Tarmivo.ini"
printf 'Start time:66000 map:Atlanta\r\n00010 end\r\n' >"$user/secret.txt"
chmod 600 "$user/Tarmivo.ini" "$user/secret.txt"
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" true 2>/dev/null || skip "setpriv cannot change the user here"
HOME=$user/home XDG_DATA_HOME= start_game "$user" ./tarmivo "${as_nobody[@]}"
# The settings file it may not read: one line on the error stream at start, no box.
[ "$(state)" = "0|0|" ] || fail "unreadable settings: a message box: $(tail -1 "$tmp/states")"
[ "$(grep -c "settings.*\"$user/Tarmivo.ini\".*Permission denied.*C64" "$tmp/stderr")" = 1 ] ||
  fail "unreadable settings: the error stream: $(cat "$tmp/stderr")"
# A replay it may not read.
send "key enter" "dialog $user/secret.txt" "char r"
case $(state) in
  "3|1|"*"\"$user/secret.txt\""*"Permission denied"*) ;;
  *) fail "unreadable replay: $(tail -1 "$tmp/states")" ;;
esac
send "tick 20"
[ "$(state)" = "3|0|" ] || fail "unreadable replay: the message came again"
# Saving: neither the program's folder nor the home folder is the user's.
to_evaluation "unprivileged"
expect_failed_save "unprivileged" "$user/home/.local/share/tarmivo/Replays" "Permission denied"
stop_game
[ "$(ls -A "$user")" = "$(printf 'Tarmivo.ini\nhome\nsecret.txt\ntarmivo')" ] || fail "unprivileged: files left: $(ls -A "$user")"
[ -n "${VERBOSE:-}" ] && cat "$tmp/states"
echo "e2e_saving_mounts: ok"
