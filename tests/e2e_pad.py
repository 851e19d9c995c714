#!/usr/bin/env python3
"""A Trainee shift played with the pad alone through the headless driver writes the
same log as the same shift played with the keys.

The pad's run is played first, with the state read around every button; each button
is then written down as the keys a player would press for it (the shoulders as the
letter of the aircraft they chose, which must be the next or previous one that can
be selected, in letter order; west as Escape and Shift + the selected letter; start
as the pause that F1 makes), and that keyboard run must end with the same log. A
button the pad mapping sends elsewhere, or a shoulder that picks the wrong aircraft,
fails here.

    e2e_pad.py PROGRAM
"""
import json
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
SEED = "2718"


def fail(msg):
    sys.exit("FAIL: " + msg)


def run(lines, cwd):
    p = subprocess.run([BIN, "--headless", "--seed", SEED], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, cwd=cwd, timeout=300)
    if p.returncode != 0:
        fail(f"exit {p.returncode}\n{p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines() if l[:1] in "{["]


# What the pad does each round of the shift: select, clear, report, pause.
ROUNDS = [
    ["rb", "up", "up", "south"],
    ["rb", "right", "right", "south"],
    ["rb", "west"],
    ["lb", "left", "start", "start", "south"],
    ["rb", "rb", "down", "east"],
]
START = ["pad south", "pad south", "pad south", "pad south"]  # title, menu cursor, grade 1, first offer
KEY_START = ["key enter", "char 1", "key enter"]
ROUND_TICKS = 170


def pad_script():
    lines = list(START)
    ops = []
    for i in range(34):
        lines.append(f"tick {ROUND_TICKS}")
        for b in ROUNDS[i % len(ROUNDS)]:
            lines += ["state", f"pad {b}", "state"]
            ops.append(b)
    lines += ["tick 400", "pad south", "state", "log"]
    return lines, ops


def selectable(state):
    return sorted({a["letter"].upper() for a in state["radar"]["aircraft"]
                   if a["state"] in ("Airborne", "Waiting") and a["letter"]})


def main():
    with tempfile.TemporaryDirectory() as cwd:
        lines, ops = pad_script()
        out = run(lines, cwd)
        states, pad_log = out[:-2], out[-1]
        if out[-2]["state"] != 9:
            fail(f"the pad's south did not reach the evaluation after the shift (state {out[-2]['state']})")
        if len(states) != 2 * len(ops):
            fail("the pad run ended early")

        keys = list(KEY_START)
        last = None  # the letter a letter key selected last
        shoulders = 0
        for n, b in enumerate(ops):
            before, after = states[2 * n], states[2 * n + 1]
            if before["state"] not in (5, 6):
                fail(f"button {n} ({b}) found state {before['state']}, not the shift")
            sel = before["radar"]["selected"]
            sel = sel.upper() if sel else None
            now = after["radar"]["selected"]
            now = now.upper() if now else None
            if b in ("rb", "lb"):
                letters = selectable(before)
                current = sel or last
                if b == "rb":
                    later = [l for l in letters if current and l > current]
                    want = later[0] if later else letters[0]
                else:
                    earlier = [l for l in letters if current and l < current]
                    want = earlier[-1] if earlier else letters[-1]
                if sel == want:
                    if now != sel:
                        fail(f"{b} with only {sel} to choose changed the selection to {now}")
                elif now != want:
                    fail(f"{b} with {sel} selected (last {last}) chose {now}, not {want} of {letters}")
                else:
                    shoulders += 1
                    if sel:
                        keys.append("key escape")
                    keys.append(f"char {want.lower()}")
                    last = want
            elif b == "west":
                if sel:
                    keys += ["key escape", f"char {sel.lower()} shift"]
                    if now:
                        fail("west left an aircraft selected")
            elif b == "start":
                keys += ["key f1", "key escape"] if before["state"] == 5 else ["key escape"]
            else:
                keys.append({"south": "key enter", "east": "key escape", "up": "key up", "down": "key down",
                             "left": "key left", "right": "key right"}[b])
            # The rounds' ticks sit between the buttons as they did in the pad's run.
            if n + 1 < len(ops) and is_round_end(n):
                keys.append(f"tick {ROUND_TICKS}")
        keys = interleave_first_tick(keys)
        keys += ["tick 400", "key enter", "log"]
        key_log = run(keys, cwd)[-1]

        if shoulders < 10:
            fail(f"only {shoulders} shoulder presses selected an aircraft; the shift tells little")
        kinds = {l.split()[1] for l in pad_log if len(l.split()) > 1}
        for kind in ("select", "issue", "up", "right", "left", "down", "cancel", "say", "end"):
            if not any((" " + kind) in l for l in pad_log):
                fail(f"the pad's log has no '{kind}' line: {sorted(kinds)}")
        if pad_log != key_log:
            for i, (a, k) in enumerate(zip(pad_log, key_log)):
                if a != k:
                    fail(f"the logs differ at line {i}: pad {a!r}, keys {k!r}")
            fail(f"the logs differ in length: pad {len(pad_log)}, keys {len(key_log)}")
    print(f"ok: a Trainee shift by pad, {len(ops)} buttons, {len(pad_log)} log lines, same as the keys'")


def round_ends():
    ends, n = set(), 0
    for i in range(34):
        n += len(ROUNDS[i % len(ROUNDS)])
        ends.add(n - 1)
    return ends


ENDS = round_ends()


def is_round_end(n):
    return n in ENDS


def interleave_first_tick(keys):
    # The first round's ticks come right after the start.
    return keys[:len(KEY_START)] + [f"tick {ROUND_TICKS}"] + keys[len(KEY_START):]


main()
