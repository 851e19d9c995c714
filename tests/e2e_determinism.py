#!/usr/bin/env python3
"""The same seed and the same keys give byte-identical logs: a Prime Time shift with
a storm chance, played twice by the autopilot through the game's keys."""
import subprocess
import sys

BIN = sys.argv[1]
script = "key enter\nchar 5\ntick\nkey enter\nautopilot on\ntick 3000\nchar q\nkey up\nkey escape\ntick 3000\nlog\nhash\n"
runs = [subprocess.run([BIN, "--headless", "--seed", str(seed)], input=script, text=True, capture_output=True,
                       timeout=300).stdout for seed in (77, 77, 78)]
if runs[0] != runs[1]:
    sys.exit("FAIL: the same seed and keys gave different logs")
if runs[0] == runs[2]:
    sys.exit("FAIL: another seed gave the same log (the seed is not used)")
if runs[0].count('"') < 100:
    sys.exit("FAIL: the log is too short to prove anything")
print("e2e_determinism: ok")
