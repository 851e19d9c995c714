#!/usr/bin/env python3
"""Records the golden replays under tests/replays: a storm-free shift of every map and
level that the job offers reach, played by the autopilot in the headless driver,
and a few storm shifts (<map>-<level>-Storm: jobs of the grades that have storms,
the first seed within reach whose storm takes an aircraft, else the first with a
storm), which pin the storm's own lightning.
For each shift it keeps the log (<map>-<level>.txt) and what replaying it must give
(<map>-<level>.golden: a state hash every 100 ticks and the end statistics).
Usage: tools/make-golden.py [--rehash] [path/to/tarmivo]. Rerun only when a change is
meant to move the figures, and say why in the commit. --rehash keeps every log as it
is and records again only what replaying it gives (when the state hash itself changed).
Replays are played with --seed 1: they draw call signs afresh, and the status line
that the hash covers shows them."""
import json
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = sys.argv[1:]
rehash = "--rehash" in args
args = [a for a in args if a != "--rehash"]
binary = os.path.abspath(args[0] if args else os.path.join(root, "build", "tarmivo"))
REPLAY_SEED = 1
out_dir = os.path.join(root, "tests", "replays")
LEVELS = ["Trainee", "Graveyard", "Afternoon", "Morning", "Prime Time"]
MAPS = [("Atlanta", "Atlanta"), ("Dallas", "Dallas"), ("Denver", "Denver"), ("Washington", "Washington"),
        ("New York", "New York")]


def offers_for(rating):
    """The job offer lines of a rating, read from the game itself."""
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "Tarmivo.career"), "w") as f:
            f.write(f"[Career]\nVersion=1\nRating={rating}\nCareerTotal=0\nSalary={(rating - 5) * 6000}\n")
        p = subprocess.run([binary, "--headless"], input="key enter\nchar l\ntick\nstate\n", text=True,
                           capture_output=True, cwd=tmp, check=True)
        return json.loads(p.stdout.splitlines()[-1])["menu"]


def run(lines, seed, cwd):
    p = subprocess.run([binary, "--headless", "--seed", str(seed)], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, cwd=cwd, check=True)
    return [json.loads(l) for l in p.stdout.splitlines()]


jobs = {}
for rating in range(7, 14):
    for index, line in enumerate(offers_for(rating)):
        for name, key in MAPS:
            for level in LEVELS:
                if key in line and level in line and (name, level) not in jobs:
                    jobs[(name, level)] = (rating, index)

# Storm shifts: (map, level, rating whose offers hold the job).
STORM_JOBS = [("Atlanta", "Prime Time", 11), ("Denver", "Prime Time", 12), ("New York", "Prime Time", 13)]
for name, level, rating in STORM_JOBS:
    index = next(i for i, line in enumerate(offers_for(rating)) if name in line and level in line)
    jobs[(name, level, "storm")] = (rating, index)


def record(name, level, storm, rating, index, tmp):
    start = ["key enter", "char l", "tick"] + ["key down"] * index + ["key enter"]
    length = 6001 if level in ("Trainee", "Graveyard") else 9001
    played = ["autopilot on", f"tick {length}", "log", "state"]
    first = None
    for seed in range(1, 100):
        log = run(start + ["log"], seed, tmp)[-1]
        if any(" weather " in l for l in log) != storm:
            continue
        log, state = run(start + played, seed, tmp)[-2:]
        if not storm or state["radar"]["stats"]["WeatherLosses"] > 0:
            return seed, log, length
        first = first or (seed, log, length)
        if seed > 40:
            break
    return first


def write_golden(base, heading, length, cwd):
    """What replaying the log gives: a hash every 100 ticks, then the statistics."""
    path = os.path.join(out_dir, base + ".txt")
    replay = ["hash"] + ["tick 100", "hash"] * (length // 100) + [f"tick {length % 100}", "state"]
    p = subprocess.run([binary, "--headless", "--seed", str(REPLAY_SEED), "--replay", path],
                       input="\n".join(replay) + "\n", text=True, capture_output=True, cwd=cwd, check=True)
    answers = [json.loads(l) for l in p.stdout.splitlines()]
    hashes, state = answers[:-1], answers[-1]
    with open(os.path.join(out_dir, base + ".golden"), "w") as f:
        f.write(heading + "\n")
        for i, h in enumerate(hashes):
            f.write(f"hash {i * 100} {h}\n")
        for key, value in state["radar"]["stats"].items():
            f.write(f"stat {key} {value}\n")


if rehash:
    for name in sorted(os.listdir(out_dir)):
        if not name.endswith(".golden"):
            continue
        base = name[:-len(".golden")]
        with open(os.path.join(out_dir, name)) as f:
            heading = f.readline().rstrip("\n")
        length = 6001 if "-Trainee" in base or "-Graveyard" in base else 9001
        with tempfile.TemporaryDirectory() as tmp:
            write_golden(base, heading, length, tmp)
        print(f"{base}: hashes recorded again")
    sys.exit(0)

os.makedirs(out_dir, exist_ok=True)
for key, (rating, index) in sorted(jobs.items()):
    name, level, storm = key[0], key[1], len(key) > 2
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "Tarmivo.career"), "w") as f:
            f.write(f"[Career]\nVersion=1\nRating={rating}\nCareerTotal=0\nSalary={(rating - 5) * 6000}\n")
        seed, log, length = record(name, level, storm, rating, index, tmp)
        base = f"{name.replace(' ', '')}-{level.replace(' ', '')}" + ("-Storm" if storm else "")
        path = os.path.join(out_dir, base + ".txt")
        with open(path, "wb") as f:
            f.write(("\r\n".join(log) + "\r\n").encode())
        write_golden(base, f"# {name} {level}: seed {seed}, replayed from {base}.txt", length, tmp)
        print(f"{base}: seed {seed}, {len(log)} lines")
