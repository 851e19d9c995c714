#!/usr/bin/env python3
"""The driver's objects and plans answers for every map, reached through a replay
log loaded with the dialog command (London is reached no other way)."""
import json
import os
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
EXPECTED = {  # map: (objects, plans, first object's code)
    "Atlanta": (11, 21, "WSH"),
    "Denver": None,
    "Dallas": None,
    "New York": None,
    "Washington": None,
    "London": None,
}
with tempfile.TemporaryDirectory() as tmp:
    for name, want in EXPECTED.items():
        path = os.path.join(tmp, name.replace(" ", "_") + ".txt")
        with open(path, "w") as f:
            f.write(f"Start time:0 map:{name}\r\n00050 end\r\n")
        p = subprocess.run([BIN, "--headless"], input=f"key enter\ndialog {path}\nchar r\nstate\nobjects\nplans\n",
                           text=True, capture_output=True, timeout=60)
        if p.returncode != 0:
            sys.exit(f"FAIL: {name}: exit {p.returncode}: {p.stderr}")
        state, objects, plans = (json.loads(l) for l in p.stdout.splitlines())
        if state["state"] != 11 or state["radar"]["map"] != name:
            sys.exit(f"FAIL: {name}: not replaying that map: {state['state']} {state['radar']}")
        if not objects or not plans:
            sys.exit(f"FAIL: {name}: empty objects or plans")
        letters = {o["name"] for o in objects if o["class"] == "TCity" or "Airport" in o["class"]}
        for plan in plans:
            if plan["origin"] not in letters or plan["destination"] not in letters or plan["routeLength"] <= 0:
                sys.exit(f"FAIL: {name}: plan {plan}")
        if want and (len(objects), len(plans), objects[0].get("code")) != want:
            sys.exit(f"FAIL: {name}: {len(objects)} objects, {len(plans)} plans, first {objects[0]}")
print("e2e_driver_maps: ok")
