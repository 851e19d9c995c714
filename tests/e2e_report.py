#!/usr/bin/env python3
"""tarmivo --report on logs of shifts played through the headless driver: the
timeline's events add up to the statistics the game showed for the shift and the
evaluation is the game's; the formats, and the command-line errors."""
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing cached beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures"))
from lon_arrival import LonArrival  # noqa: E402

BIN = sys.argv[1]


def fail(msg):
    sys.exit("FAIL: " + msg)


def driver(seed, lines):
    p = subprocess.run([BIN, "--headless", "--seed", str(seed)], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, timeout=300)
    if p.returncode != 0:
        fail(f"driver exit {p.returncode}: {p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines()]


def report(*args):
    return subprocess.run([BIN, "--report", *args], text=True, capture_output=True, timeout=300)


def count(events, event, cause=None):
    return sum(1 for e in events if e["event"] == event and (cause is None or e.get("cause") == cause))


def check_against_shift(name, rep, state):
    stats = state["radar"]["stats"]
    ev = rep["events"]
    if rep["warnings"]:
        fail(f"{name}: warnings {rep['warnings']}")
    if rep["statistics"] != stats:
        fail(f"{name}: report statistics {rep['statistics']} differ from the shift's {stats}")
    pairs = [(count(ev, "entered"), "AirplanesEntered"), (count(ev, "landed"), "Landings"),
             (count(ev, "handed off"), "HandOffs"), (count(ev, "wrong exit", "fix"), "BadDestExits"),
             (count(ev, "wrong exit", "altitude"), "BadAltExits"), (count(ev, "crashed", "mountain"), "MountainCrashes"),
             (count(ev, "crashed", "collision"), "Collisions"), (count(ev, "crashed", "fuel"), "FuelCrashes"),
             (count(ev, "crashed", "storm"), "WeatherLosses"),
             (sum(e.get("conflictTicks", 0) for e in ev), "ConflictTicks"),
             (sum(d["lateDeparture"] for d in rep["delays"]), "LateDepartureTicks"),
             (sum(d["lateArrival"] for d in rep["delays"]), "LateArrivalTicks"),
             (sum(d["rerouting"] for d in rep["delays"]), "ReroutingTicks")]
    for got, key in pairs:
        if got != stats[key]:
            fail(f"{name}: the timeline gives {got} for {key}, the shift {stats[key]}")
    if rep["evaluation"] != state["evaluation"]:
        fail(f"{name}: evaluation {rep['evaluation']} differs from the game's {state['evaluation']}")
    if not rep["complete"] or rep["ticks"] != stats["TicksPlayed"]:
        fail(f"{name}: the report did not run to the end line")


with tempfile.TemporaryDirectory() as tmp:
    def save(name, log):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(("\r\n".join(log) + "\r\n").encode())
        return path

    # Command-line errors: exit 2 with the usage on standard error and nothing on
    # standard output.
    for args in [["--report"], ["--report", os.path.join(tmp, "missing.txt")], ["--report", tmp],
                 ["--report", "x.txt", "--format", "xml"], ["--format", "json"], ["--report", "--format", "json"],
                 ["--report", "x.txt", "--format"], ["--out", "x.png"], ["--report", "x.txt", "--out", ""]]:
        p = subprocess.run([BIN, *args], text=True, capture_output=True, timeout=60)
        if p.returncode != 2 or "Usage:" not in p.stderr or p.stdout:
            fail(f"{args}: exit {p.returncode}, stdout {p.stdout!r}, stderr {p.stderr!r}")

    # A damaged log: exit 1, the reason with the line on standard error.
    bad = save("bad.txt", ["Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA",
                           "00010 frobnicate", "00020 end"])
    p = report(bad)
    if p.returncode != 1 or p.stdout or "invalid command frobnicate" not in p.stderr or "line 3" not in p.stderr:
        fail(f"damaged log: exit {p.returncode}, stdout {p.stdout!r}, stderr {p.stderr!r}")

    # Bad logs and a full disk: exit 1 with one line that says what (and where), no
    # usage, nothing on standard output.
    good_lines = ["Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA", "00100 end"]
    too_large = os.path.join(tmp, "large.txt")
    with open(too_large, "wb") as f:
        f.write(("\r\n".join(good_lines[:2]) + "\r\n").encode().ljust(17 << 20, b"x"))
    garbage = save("garbage.txt", [good_lines[0], "garbage here"] +
                   [f"{t:05d} select a" for t in range(1, 2000)] + ["2000000000 end"])
    good = save("good.txt", good_lines)
    for name, args, says in [("too large", [too_large], "too large"),
                             ("garbage on line 2", [garbage], "line 2:"),
                             ("full disk, text", [good], "standard output"),
                             ("full disk, png", [good, "--format", "png"], "standard output")]:
        with open("/dev/full" if "full disk" in name else os.devnull, "wb") as sink:
            p = subprocess.run([BIN, "--report", *args], stdout=sink, stderr=subprocess.PIPE, text=True, timeout=120)
        lines = p.stderr.splitlines()
        if p.returncode != 1 or "Usage:" in p.stderr or len(lines) > 2 or says not in p.stderr:
            fail(f"{name}: exit {p.returncode}, stderr {p.stderr[:500]!r}")

    # The picture of a damaged log: the same error and status, and no file at --out.
    picture = os.path.join(tmp, "bad.png")
    p = report(bad, "--format", "png", "--out", picture)
    if p.returncode != 1 or p.stdout or "invalid command frobnicate" not in p.stderr or os.path.exists(picture):
        fail(f"damaged log as png: exit {p.returncode}, stderr {p.stderr!r}, file left: {os.path.exists(picture)}")

    # An uncontrolled Trainee shift: no storm at this grade, so the replay is exact.
    out = driver(4242, ["key enter", "char 1", "key enter", "tick 6001", "state", "log"])
    end, log = out[0], out[1]
    if end["state"] != 8:
        fail(f"the shift did not end: {end['state']}")
    path = save("Atlanta0.txt", log)
    p = report(path, "--format", "json", "--seed", "5")
    if p.returncode != 0:
        fail(f"json report: exit {p.returncode}: {p.stderr}")
    rep = json.loads(p.stdout)
    check_against_shift("uncontrolled", rep, end)
    if rep["map"] != "Atlanta" or rep["start"] != "01:50:00" or not rep["callSignsDrawnAfresh"]:
        fail(f"header {rep['map']} {rep['start']}")

    # The same seed draws the same call signs; the formats tell the same shift.
    again = json.loads(report(path, "--format", "json", "--seed", "5").stdout)
    if again != rep:
        fail("two reports with the same seed differ")
    text = report(path, "--seed", "5")
    md = report(path, "--format", "markdown", "--seed", "5")
    if text.returncode or md.returncode:
        fail(f"text or markdown: {text.stderr} {md.stderr}")
    for line in rep["statisticsLines"]:
        if line + "\n" not in text.stdout or line + "\n" not in md.stdout:
            fail(f"statistics line {line!r} missing")
    for e in rep["events"]:
        if e["text"] not in text.stdout or e["text"] not in md.stdout:
            fail(f"event {e['text']!r} missing")
    if "Call signs are drawn afresh" not in text.stdout or not md.stdout.startswith("# Shift report: "):
        fail("header of the text or markdown report")
    # Its picture, on standard output and into a file: the same PNG of twice the scope.
    png = subprocess.run([BIN, "--report", path, "--format", "png", "--seed", "5"], capture_output=True, timeout=300)
    picture = os.path.join(tmp, "Atlanta0.png")
    p = report(path, "--format", "png", "--seed", "5", "--out", picture)
    if png.returncode or p.returncode or p.stdout or not os.path.isfile(picture):
        fail(f"png: exit {png.returncode} and {p.returncode}: {p.stderr}")
    with open(picture, "rb") as f:
        written = f.read()
    if written != png.stdout or written[:8] != b"\x89PNG\r\n\x1a\n" or written[16:24] != bytes.fromhex("000004ec00000438"):
        fail("the png is not a 1260 x 1080 PNG, or differs between standard output and --out")
    # Without --seed the call signs are drawn from the log itself: one log, one file.
    twice = [subprocess.run([BIN, "--report", path, "--format", "png"], capture_output=True, timeout=300)
             for _ in range(2)]
    if twice[0].returncode or twice[0].stdout != twice[1].stdout or not twice[0].stdout:
        fail("two pictures of one log differ")

    # Uncontrolled shifts at grade 11 (storms are likely) until one whose storm takes
    # aircraft: its report, and its replay from disk through the driver, end with the
    # shift's own figures. The storm strikes from its own generator, seeded from the
    # log's opening lines, whatever seed the report or the replay runs with.
    for seed in range(1, 60):
        out = driver(seed, ["key enter", "char 5", "key enter", "log", "tick 9001", "state", "log"])
        if not any(" weather " in l for l in out[0]):
            continue
        end, log = out[1], out[2]
        if end["radar"]["stats"]["WeatherLosses"] > 0:
            break
    else:
        fail("no uncontrolled storm shift loses an aircraft to the storm")
    path = save(f"storm{seed}.txt", log)
    p = report(path, "--format", "json", "--seed", str(seed + 7))
    if p.returncode != 0:
        fail(f"storm report: exit {p.returncode}: {p.stderr}")
    rep = json.loads(p.stdout)
    check_against_shift("storm", rep, end)
    if not rep["storm"] or "stormNote" in rep:
        fail(f"storm report header: storm {rep['storm']}, {rep.get('stormNote')}")
    p = subprocess.run([BIN, "--headless", "--seed", str(seed + 11), "--replay", path], input="tick 9001\nstate\n",
                       text=True, capture_output=True, timeout=300)
    replayed = json.loads(p.stdout.splitlines()[-1])["radar"]["stats"]
    if p.returncode != 0 or replayed != end["radar"]["stats"]:
        fail(f"storm shift replayed from disk: {replayed}, the shift had {end['radar']['stats']}")

    # A shift where the controller lands an arrival from LON and hands a departure off
    # (the fixture tests/fixtures/lon-arrival.txt).
    fixture = LonArrival()
    for seed in fixture.seeds:
        arrival, departure = fixture.find(driver(seed, fixture.start + ["state"])[0]["radar"]["aircraft"])
        if arrival and departure:
            break
    else:
        fail("no seed with an arrival from LON and a simple departure")
    lines = fixture.start + fixture.keys(arrival, departure)
    out = driver(seed, lines + ["tick 6001", "state", "log"])
    end, log = out[0], out[1]
    stats = end["radar"]["stats"]
    if stats["Landings"] < 1 or stats["HandOffs"] < 1:
        fail(f"the controlled shift landed {stats['Landings']} and handed off {stats['HandOffs']}")
    rep = json.loads(report(save("Atlanta1.txt", log), "--format", "json").stdout)
    check_against_shift("controlled", rep, end)
    kinds = {(e["letter"], e["event"]) for e in rep["events"]}
    for want in [(arrival["letter"], "landed"), (departure["letter"], "took off"), (departure["letter"], "handed off")]:
        if want not in kinds:
            fail(f"no {want} in the timeline")

print("e2e_report: ok")
