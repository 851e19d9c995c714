#!/usr/bin/env python3
"""The training shift in the headless driver: T in the main menu, the right keys for
every lesson reach them in order and end on the main menu, and nothing is written (no
journal mid-way, no replay, no career; the folders hold what they held). Then a table
of wrong actions: each shows its hint, the lesson stays, and the right keys go on."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = sys.argv[1]

# The keys that finish each lesson; "@XY" is the letter of the aircraft flying plan XY.
RIGHT = {
    1: ["char a"],
    2: ["key escape", "char @AD"],
    3: ["key escape", "char a", "key right", "key enter"],
    4: ["char a", "key down", "key enter"],
    5: ["char @AD", "key up", "key up", "key up", "key enter", "tick 600"],
    6: ["char @LA", "key down", "key down", "key down", "key enter", "tick 300"],
    7: ["char @LA"] + ["key right"] * 9 + ["key enter"],
    8: ["char @LA shift", "tick 50"],
    9: ["char @BA", "key down", "key enter", "tick 400"],
    10: ["key escape", "key down", "key enter"],
}

# A wrong action in a lesson: the keys, a piece of the hint, then the keys that
# finish the lesson after it.
WRONG = [
    ("a departure is not the one for DAL", 2, ["key escape", "char a"], "THAT IS A, DEST A",
     ["key escape", "char @AD"]),
    ("a letter while another is selected", 2, ["char @AD"], "A IS STILL SELECTED",
     ["key escape", "char @AD"]),
    ("a left turn", 3, ["key escape", "char a", "key left", "key enter"], "THAT TURNED LEFT: RIGHT TURNS RIGHT",
     ["char a", "key right", "key enter"]),
    ("a turn of 90", 3, ["key escape", "char a", "key right", "key right", "key enter"], "THAT TURNED 90 DEGREES",
     ["char a", "key right", "key enter"]),
    ("up at the ceiling", 4, ["char a", "key up"], "5000 FT IS THE CEILING", ["key down", "key enter"]),
    ("a departure sent to 2000 ft", 5, ["char @AD", "key up", "key enter"], "NOT 4000 FT",
     RIGHT[5]),
    ("a landing clearance left at 1000 ft", 6, ["char @LA", "key down", "key down", "key enter"],
     "DOWN UNTIL", RIGHT[6]),
    ("a turn for a hold", 7, ["char @LA", "key right", "key enter"], "THAT WAS NO HOLD", RIGHT[7]),
    ("a plain letter for a report", 8, ["char @LA"], "THAT SELECTED", ["key escape"] + RIGHT[8]),
    ("two aircraft left to meet", 9, ["tick 1500"], "CONFLICT:", RIGHT[9]),
]


class Driver:
    def __init__(self, cwd, *args):
        self.p = subprocess.Popen([BIN, "--headless", *args], cwd=cwd, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def state(self):
        self.p.stdin.write("state\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            sys.exit(f"FAIL: the driver ended: {self.p.stderr.read()}")
        return json.loads(line)

    def send(self, lines):
        for line in lines:
            if "@" in line:
                aircraft = self.state()["radar"]["aircraft"]
                plan = line[line.index("@") + 1:line.index("@") + 3]
                letter = next(a["letter"] for a in aircraft if a["plan"] == plan)
                line = line.replace("@" + plan, letter.lower())
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def close(self):
        self.p.stdin.close()
        code = self.p.wait(timeout=60)
        if code != 0:
            sys.exit(f"FAIL: exit {code}: {self.p.stderr.read()}")


def files(top):
    return sorted(os.path.relpath(os.path.join(d, f), top) for d, _, fs in os.walk(top) for f in fs)


def lesson(s):
    return s["training"]["lesson"] if "training" in s else None


tmp = tempfile.mkdtemp()
try:
    # Beside a copy of the program, as a player's game keeps its replays.
    shutil.copy(BIN, os.path.join(tmp, "tarmivo"))
    BIN = os.path.join(tmp, "tarmivo")
    os.environ.update(HOME=os.path.join(tmp, "home"), XDG_DATA_HOME=os.path.join(tmp, "xdg"),
                      XDG_CONFIG_HOME=os.path.join(tmp, "config"))
    d = Driver(tmp, "--seed", "5")
    d.send(["key enter"])
    menu = d.state()
    before = files(tmp)
    if menu["state"] != 3 or "training" in menu:
        sys.exit(f"FAIL: not on the main menu without a training: {menu}")

    # ---- the whole training by its keys ----
    d.send(["char t"])
    seen = [lesson(d.state())]
    for n in range(1, 11):
        if n == 5:
            # Mid-flight, well past a journal's write-out of a shift.
            d.send(RIGHT[n][:-1] + ["tick 300"])
            if files(tmp) != before:
                sys.exit(f"FAIL: the training wrote {set(files(tmp)) - set(before)}")
            d.send(["tick 300"])
        else:
            d.send(RIGHT[n])
        s = d.state()
        if lesson(s) and lesson(s) != seen[-1]:
            seen.append(lesson(s))
    if seen != list(range(1, 11)):
        sys.exit(f"FAIL: lessons seen {seen}")
    if s["state"] != 3 or "training" in s or s["notice"] != "training done: 1-5 starts a career":
        sys.exit(f"FAIL: not back on the main menu, done: {s['state']} {s.get('training')} {s['notice']!r}")
    d.close()
    if files(tmp) != before:
        sys.exit(f"FAIL: the training left {set(files(tmp)) ^ set(before)}")

    # ---- wrong actions ----
    for name, n, wrong, hint, right in WRONG:
        d = Driver(tmp, "--training")
        for k in range(1, n):
            d.send(RIGHT[k])
        if lesson(d.state()) != n:
            sys.exit(f"FAIL: {name}: lesson {n} not reached")
        d.send(wrong)
        s = d.state()
        if lesson(s) != n or hint not in s["training"]["text"]:
            sys.exit(f"FAIL: {name}: lesson {lesson(s)}, text {s['training']['text']!r}, not the hint {hint!r}")
        d.send(right)
        s = d.state()
        if lesson(s) != n + 1:
            sys.exit(f"FAIL: {name}: the right keys after the hint left lesson {lesson(s)}: {s['training']}")
        d.close()
    print(f"e2e_training: ok (lessons {seen}, {len(WRONG)} wrong actions hinted)")
finally:
    shutil.rmtree(tmp)
