#!/usr/bin/env python3
"""Plays an Atlanta Trainee shift through the headless driver from the title screen
to the evaluation with controller commands, saves the replay twice, replays it at
once and from disk, and checks that the replays reproduce the shift."""
import json
import os
import subprocess
import sys
import tempfile

BIN = sys.argv[1]


def run(script, cwd):
    p = subprocess.run([BIN, "--headless", "--seed", "4242"], input=script, text=True, capture_output=True,
                       cwd=cwd, timeout=300)
    if p.returncode != 0:
        sys.exit(f"FAIL: exit {p.returncode}\n{p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{") or l.startswith("[")]


def planes(state):
    # Call signs are drawn afresh in a replay; everything else must match.
    return [{k: v for k, v in a.items() if k != "callSign"} for a in state["radar"]["aircraft"]]


def fail(msg):
    sys.exit("FAIL: " + msg)


checkpoints = [300, 1500, 3000, 4500]
with tempfile.TemporaryDirectory() as tmp:
    # The program's folder decides where replays go: use a copy of the binary.
    exe = os.path.join(tmp, "tarmivo")
    with open(BIN, "rb") as src, open(exe, "wb") as dst:
        dst.write(src.read())
    os.chmod(exe, 0o755)
    BIN = exe

    opening = ["key enter", "char 1", "key enter", "tick 20"]
    first = run("\n".join(opening + ["state"]) + "\n", tmp)[0]["radar"]["aircraft"]
    flying = [a["letter"].lower() for a in first if a["state"] == "Airborne"]
    waiting = [a["letter"].lower() for a in first if a["state"] == "Waiting"]
    if len(flying) < 2 or not waiting:
        fail(f"unexpected opening traffic: {first}")
    # Commands on the opening traffic: select, climb, turn, issue, say, cancel.
    lines = opening + [f"char {waiting[0]}", "key up", "key up", "key left", "key enter", "tick 5",
                       f"char {flying[0]} shift", "tick 5",
                       f"char {flying[1]}", "key down", "key right", "key escape", "tick 5",
                       f"char {flying[0]}", "key down", "key enter"]
    done = 35
    for cp in checkpoints:
        lines += [f"tick {cp - done}", "state"]
        done = cp
    lines += [f"tick {6001 - done}", "state", "log"]
    # Evaluation: "4) save replay" twice, then "3) instant replay".
    lines += ["key enter", "tick", "key down", "key down", "key down", "key enter", "key enter",
              "key up", "key enter", "state"]
    done = 0
    for cp in checkpoints:
        lines += [f"tick {cp - done}", "state"]
        done = cp
    lines += ["tick 2000", "state"]
    out = run("\n".join(lines) + "\n", tmp)

    shift_cps, end, log = out[0:4], out[4], out[5]
    replay_start, replay_cps, after = out[6], out[7:11], out[11]

    if end["state"] != 8:
        fail(f"the shift did not end: state {end['state']}")
    if end["radar"]["ticks"] != 6001:
        fail("the shift did not end at 6001")
    words = [l.split()[1] for l in log[1:]]
    for w in ["select", "up", "left", "issue", "say", "down", "right", "cancel", "spawn", "end"]:
        if w not in words:
            fail(f"no {w} line in the log")
    if log[0] != "Start time:66000 map:Atlanta":
        fail(f"start line {log[0]!r}")
    if replay_start["state"] != 10:
        fail(f"instant replay not started: {replay_start['state']}")
    for cp, a, b in zip(checkpoints, shift_cps, replay_cps):
        if a["radar"]["ticks"] != b["radar"]["ticks"]:
            fail(f"ticks differ at {cp}")
        if planes(a) != planes(b):
            fail(f"aircraft differ at tick {cp}")
        if a["radar"]["stats"] != b["radar"]["stats"]:
            fail(f"statistics differ at tick {cp}")
    if after["state"] != 9:
        fail(f"the instant replay did not return to the evaluation: {after['state']}")
    if after["radar"]["stats"] != end["radar"]["stats"]:
        fail(f"replay statistics {after['radar']['stats']} differ from the shift's {end['radar']['stats']}")

    saved = sorted(os.listdir(os.path.join(tmp, "Replays")))
    if saved != ["Atlanta0.txt", "Atlanta1.txt"]:
        fail(f"saved files {saved}")
    with open(os.path.join(tmp, "Replays", "Atlanta0.txt"), "rb") as f:
        data = f.read()
    if data != ("\r\n".join(log) + "\r\n").encode():
        fail("the saved file is not the log with CR LF lines")

    # The saved file, loaded through the dialog, replays in state 11 and returns to
    # the main menu at its end with the same statistics.
    path = os.path.join(tmp, "Replays", "Atlanta1.txt")
    out = run(f"key enter\ndialog {path}\nchar r\nstate\ntick 6001\nstate\ntick\nstate\n", tmp)
    if out[0]["state"] != 11:
        fail(f"disk replay state {out[0]['state']}")
    if out[1]["radar"]["stats"] != end["radar"]["stats"]:
        fail("the disk replay's statistics differ from the shift's")
    if out[2]["state"] != 3:
        fail(f"the disk replay did not return to the main menu: {out[2]['state']}")
print("e2e_shift_replay: ok")
