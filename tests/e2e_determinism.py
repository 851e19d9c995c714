#!/usr/bin/env python3
"""The same seed and the same keys give byte-identical logs, and so does every build
of the game: shifts played by the autopilot through the game's keys.

    e2e_determinism.py PROGRAM [OTHER_PROGRAM ...]

PROGRAM plays a Prime Time shift with a storm chance twice from one seed (the same
log) and once from another (another log). Each OTHER_PROGRAM (the game built by
another compiler, or against another C++ standard library) then plays every shift
below as PROGRAM does, and must give the same log, hash and state: call signs, the
autopilot's keys and the evaluation included."""
import subprocess
import sys

BIN = sys.argv[1]
OTHERS = sys.argv[2:]

START = "key enter\nchar {skill}\ntick\n{offer}key enter\nautopilot on\n"
END = "log\nhash\nstate\n"
# (name, seed, script, whether the shift has a storm). The seeds are ones on
# which a GCC build and a libc++ build once played differently.
SHIFTS = [
    ("Prime Time, paused and resumed", 77,
     START.format(skill=5, offer="") + "tick 3000\nchar q\nkey up\nkey escape\ntick 3000\n" + END, False),
    ("Trainee, whole shift", 101, START.format(skill=1, offer="") + "tick 6100\n" + END, False),
    ("Prime Time, whole shift", 77, START.format(skill=5, offer="") + "tick 9100\n" + END, False),
    ("Prime Time, storm", 78, START.format(skill=5, offer="") + "tick 9100\n" + END, True),
    ("Denver Morning, storm", 137, START.format(skill=5, offer="key down\nkey down\n") + "tick 9100\n" + END, True),
]


def run(program, seed, script):
    return subprocess.run([program, "--headless", "--seed", str(seed)], input=script, text=True,
                          capture_output=True, timeout=300).stdout


name, seed, script, _ = SHIFTS[0]
runs = [run(BIN, s, script) for s in (seed, seed, seed + 1)]
if runs[0] != runs[1]:
    sys.exit("FAIL: the same seed and keys gave different logs")
if runs[0] == runs[2]:
    sys.exit("FAIL: another seed gave the same log (the seed is not used)")

for name, seed, script, storm in SHIFTS:
    mine = runs[0] if script == SHIFTS[0][2] and seed == SHIFTS[0][1] else run(BIN, seed, script)
    if mine.count('"callSign"') < 3 or mine.count(" issue") < 20:
        sys.exit(f"FAIL: {name}: the log is too short to prove anything")
    if (" weather " in mine) != storm:
        sys.exit(f"FAIL: {name}: the shift {'has no' if storm else 'has a'} storm")
    for other in OTHERS:
        theirs = run(other, seed, script)
        if theirs != mine:
            a, b = mine.splitlines(), theirs.splitlines()
            first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            sys.exit(f"FAIL: {name}, seed {seed}: {other} played another game than {BIN} "
                     f"(first different output line: {first})")
print(f"e2e_determinism: ok ({len(SHIFTS)} shifts, {len(OTHERS)} other builds)")
