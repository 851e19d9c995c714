#!/usr/bin/env python3
"""An Atlanta shift in the headless driver where the controller, by keys, lands an
arrival from LON at ATL and hands a departure off at its fix at 4000 ft (the shift,
the aircraft and the keys are the fixture tests/fixtures/lon-arrival.txt)."""
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing cached beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures"))
from lon_arrival import LonArrival  # noqa: E402

BIN = sys.argv[1]
FIXTURE = LonArrival()
START = FIXTURE.start


def run(seed, lines):
    p = subprocess.run([BIN, "--headless", "--seed", str(seed)], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, timeout=120)
    if p.returncode != 0:
        sys.exit(f"FAIL: exit {p.returncode}: {p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines()]


for seed in FIXTURE.seeds:
    arrival, departure = FIXTURE.find(run(seed, START + ["state"])[0]["radar"]["aircraft"])
    if arrival and departure:
        break
else:
    sys.exit("FAIL: no seed with an LON arrival and a simple departure in the opening traffic")

lines = START + FIXTURE.keys(arrival, departure) + ["state"] + ["tick 100", "state"] * 30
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
