#!/usr/bin/env python3
"""The same seed and the same keys give byte-identical logs: a Prime Time shift with
a storm chance, played twice by the autopilot through the game's keys.

    e2e_determinism.py PROGRAM [OTHER_PROGRAM]

With a second program (the game built by another compiler), its run with the same
seed must give the same log, hash and state, call signs included."""
import subprocess
import sys

BIN = sys.argv[1]
OTHER = sys.argv[2] if len(sys.argv) > 2 else None
script = ("key enter\nchar 5\ntick\nkey enter\nautopilot on\ntick 3000\nchar q\nkey up\nkey escape\ntick 3000\n"
          "log\nhash\nstate\n")


def run(program, seed):
    return subprocess.run([program, "--headless", "--seed", str(seed)], input=script, text=True,
                          capture_output=True, timeout=300).stdout


runs = [run(BIN, seed) for seed in (77, 77, 78)]
if runs[0] != runs[1]:
    sys.exit("FAIL: the same seed and keys gave different logs")
if runs[0] == runs[2]:
    sys.exit("FAIL: another seed gave the same log (the seed is not used)")
if runs[0].count('"callSign"') < 3 or runs[0].count('"') < 100:
    sys.exit("FAIL: the log is too short to prove anything")
other = run(OTHER, 77) if OTHER else runs[0]
if other != runs[0]:
    other = other.splitlines()
    first = next((i for i, (a, b) in enumerate(zip(runs[0].splitlines(), other)) if a != b), None)
    sys.exit(f"FAIL: {OTHER} played another game from the same seed (first different output line: {first})")
print("e2e_determinism: ok")
