#!/usr/bin/env python3
"""An Atlanta shift in the headless driver where the controller, by keys, lands an
arrival from LON at ATL and hands a departure off at its fix at 4000 ft."""
import json
import subprocess
import sys

BIN = sys.argv[1]
START = ["key enter", "char 1", "key enter"]
# Departure clearances from ATL (waiting heading west, pending level 1): climb to
# 4000 ft and turn onto the straight line to the fix.
DEPARTURES = {"AW": ["key up"] * 3 + ["key right"] * 2,   # north-west, then north up column 6
              "AC": ["key up"] * 3 + ["key right"],       # the diagonal to CHI
              "AD": ["key up"] * 3,                       # straight west to DAL
              "AN": ["key up"] * 3 + ["key left"]}        # the diagonal to NOR


def run(seed, lines):
    p = subprocess.run([BIN, "--headless", "--seed", str(seed)], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, timeout=120)
    if p.returncode != 0:
        sys.exit(f"FAIL: exit {p.returncode}: {p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines()]


for seed in range(1, 400):
    planes = run(seed, START + ["state"])[0]["radar"]["aircraft"]
    arrival = next((a for a in planes if a["plan"] == "LA" and a["state"] == "Airborne"), None)
    departure = next((a for a in planes if a["plan"] in DEPARTURES and a["state"] == "Waiting"), None)
    if arrival and departure:
        break
else:
    sys.exit("FAIL: no seed with an LON arrival and a simple departure in the opening traffic")

land = [f"char {arrival['letter'].lower()}"] + ["key down"] * 5 + ["key enter"]  # cleared to land, hold ended
takeoff = [f"char {departure['letter'].lower()}"] + DEPARTURES[departure["plan"]] + ["key enter"]
lines = START + land + takeoff + ["state"] + ["tick 100", "state"] * 30
states = run(seed, lines)
first = states[0]["radar"]["aircraft"]
a = next(p for p in first if p["letter"] == arrival["letter"])
d = next(p for p in first if p["letter"] == departure["letter"])
if (a["targetLevel"], a["holding"]) != (0, False) or (d["targetLevel"], d["state"]) != (4, "Airborne"):
    sys.exit(f"FAIL: clearances not in force: {a} {d}")

landed = handed = None
for s in states[1:]:
    st = s["radar"]["stats"]
    if st["Landings"] >= 1 and landed is None:
        landed = s["radar"]["ticks"]
    if st["HandOffs"] >= 1 and handed is None:
        handed = s["radar"]["ticks"]
    crashes = st["Collisions"] + st["MountainCrashes"] + st["FuelCrashes"] + st["WeatherLosses"]
    if crashes:
        sys.exit(f"FAIL: a crash at tick {s['radar']['ticks']}: {st}")
if landed is None or handed is None:
    sys.exit(f"FAIL: landed at {landed}, handed off at {handed}; last: {states[-1]['radar']['stats']}")
print(f"e2e_land_and_handoff: ok (seed {seed}: {arrival['plan']} landed by tick {landed}, "
      f"{departure['plan']} handed off by tick {handed})")
