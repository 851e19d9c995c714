#!/usr/bin/env python3
"""The built-in demo: after 60 idle seconds on the title screen it plays the recorded
New York shift to its end and returns to the title screen; from the main menu (key
D) it returns to the main menu."""
import json
import subprocess
import sys

BIN = sys.argv[1]


def run(lines):
    p = subprocess.run([BIN, "--headless", "--seed", "9"], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, timeout=300)
    if p.returncode != 0:
        sys.exit(f"FAIL: exit {p.returncode}: {p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines()]


states = run(["tick 600", "state", "tick", "state", "tick 1000", "state"] + ["tick 500", "state"] * 18)
if states[0]["state"] != 0 or states[1]["state"] != 1:
    sys.exit(f"FAIL: the demo did not start on the 601st tick: {states[0]['state']} {states[1]['state']}")
demo = states[1]["radar"]
if not demo or demo["map"] != "New York" or demo["startTimeOfDay"] != 171000:
    sys.exit(f"FAIL: the demo is not the New York shift: {demo}")
busy = states[2]["radar"]
if busy["aircraftCount"] < 5 or busy["stats"]["AirplanesEntered"] < 5:
    sys.exit(f"FAIL: the demo has no traffic: {busy['aircraftCount']}")
back = next((i for i, s in enumerate(states) if i > 1 and s["state"] == 0), None)
if back is None:
    sys.exit(f"FAIL: the demo did not return to the title: last state {states[-1]['state']}")
last = states[back - 1]["radar"]["stats"]
if last["Landings"] + last["HandOffs"] < 5 or last["Collisions"] + last["MountainCrashes"] + last["FuelCrashes"]:
    sys.exit(f"FAIL: the demo does not show a competent controller: {last}")

states = run(["key enter", "char d", "state", "key escape", "state", "char D", "tick 9100", "state"])
if [s["state"] for s in states] != [2, 3, 3]:
    sys.exit(f"FAIL: demo from the menu: {[s['state'] for s in states]}")
print(f"e2e_demo: ok ({last['Landings']} landings, {last['HandOffs']} hand-offs)")
