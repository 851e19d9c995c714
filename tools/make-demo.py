#!/usr/bin/env python3
"""Records the built-in demo: a storm-free New York shift (Afternoon, 15 minutes)
played by the autopilot in the headless driver, written to assets/demo.txt with the
demo's start line. The demo is built into the program: build the game again to take
the new recording in. Usage: tools/make-demo.py [path/to/tarmivo]"""
import json
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "tarmivo"))
# Skill 5 offers "New York - Afternoon" as its fifth job.
start = ["key enter", "char 5", "tick", "key down", "key down", "key down", "key down", "key enter"]

with tempfile.TemporaryDirectory() as tmp:
    for seed in range(1, 200):
        script = start + ["log"]
        out = subprocess.run([binary, "--headless", "--seed", str(seed)], input="\n".join(script) + "\n",
                             text=True, capture_output=True, cwd=tmp, check=True).stdout.splitlines()
        log = json.loads(out[-1])
        if not log[0].endswith("map:New York") or any(" weather " in l for l in log):
            continue
        script = start + ["autopilot on", "tick 9001", "state", "log"]
        out = subprocess.run([binary, "--headless", "--seed", str(seed)], input="\n".join(script) + "\n",
                             text=True, capture_output=True, cwd=tmp, check=True).stdout.splitlines()
        state, log = json.loads(out[-2]), json.loads(out[-1])
        stats = state["radar"]["stats"]
        lost = stats["Collisions"] + stats["MountainCrashes"] + stats["FuelCrashes"] + stats["WeatherLosses"]
        if state["state"] != 8 or lost or stats["BadDestExits"] + stats["BadAltExits"]:
            continue
        break
    else:
        sys.exit("make-demo: no clean storm-free shift found")

log[0] = "Start time:171000 map:New York"
with open(os.path.join(root, "assets", "demo.txt"), "wb") as f:
    f.write(("\r\n".join(log) + "\r\n").encode())
words = {}
for line in log[1:]:
    words[line.split()[1]] = words.get(line.split()[1], 0) + 1
print(f"seed {seed}: {len(log)} lines, {words}, stats {stats}")
print("make-demo: build the game again to build the new demo into it")
