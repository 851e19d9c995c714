#!/usr/bin/env python3
"""The training shift in the headless driver: T in the main menu, the right keys for
every lesson reach them in order and end on the main menu, and nothing is written (no
journal mid-way, no replay, no career; the folders hold what they held). The same
lessons played by a touch page's taps alone and by a pad alone, whose texts name those
buttons. Then a table of wrong actions: each shows its hint, the lesson stays, and the
right keys go on."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = sys.argv[1]

# What finishes each lesson, said once: ("sel", plan) selects the aircraft flying the
# plan, ("say", plan) asks it for a report, ("still",) ticks until the scope stops for
# the player, ("tick", n) runs the scope; the rest are the shift's own buttons. Each
# device below presses them its own way.
LESSONS = {
    1: [("sel", "LA")],
    2: [("cancel",), ("sel", "AD")],
    3: [("cancel",), ("sel", "LA"), ("right",), ("issue",)],
    4: [("sel", "LA"), ("down",), ("issue",)],
    5: [("sel", "LA"), ("left",), ("up",), ("issue",)],
    6: [("sel", "AD"), ("up",), ("up",), ("up",), ("issue",), ("still",), ("sel", "AD"), ("cancel",), ("tick", 600)],
    7: [("sel", "LA"), ("down",), ("down",), ("down",), ("issue",), ("tick", 300)],
    8: [("still",), ("sel", "BA"), ("right",), ("right",), ("issue",), ("tick", 200)],
    9: [("sel", "LA")] + [("right",)] * 9 + [("issue",), ("tick", 300)],
    10: [("say", "LA"), ("still",), ("issue",)],
    11: [("sel", "BA"), ("down",), ("issue",), ("tick", 400)],
    12: [("pause",), ("down",), ("issue",)],
}

# The keyboard's keys; "@XY" is the letter of the aircraft flying plan XY.
KEYS = {"cancel": "key escape", "issue": "key enter", "pause": "key escape", "up": "key up", "down": "key down",
        "left": "key left", "right": "key right"}


def keys(steps):
    out = []
    for s in steps:
        if s[0] == "sel":
            out.append("char @" + s[1])
        elif s[0] == "say":
            out.append("char @" + s[1] + " shift")
        elif s[0] == "tick":
            out.append(f"tick {s[1]}")
        elif s[0] == "still":
            out.append("still")
        else:
            out.append(KEYS[s[0]])
    return out


RIGHT = {n: keys(steps) for n, steps in LESSONS.items()}

# A wrong action in a lesson: the keys, a piece of the hint (which the lesson's own
# text does not hold), then the keys that finish the lesson after it.
WRONG = [
    ("a departure is not the one for DAL", 2, ["key escape", "char a"], "THAT IS A, DEST A",
     ["key escape", "char @AD"]),
    ("a letter while another is selected", 2, ["char @AD"], "A IS STILL SELECTED",
     ["key escape", "char @AD"]),
    ("the departure still selected from the strip, turned", 3, ["key right", "key enter"],
     "THIS LESSON IS ABOUT A", ["char a", "key right", "key enter"]),
    ("a left turn", 3, ["key escape", "char a", "key left", "key enter"], "THAT TURNED LEFT: RIGHT TURNS RIGHT",
     ["char a", "key right", "key enter"]),
    ("a turn of 90", 3, ["key escape", "char a", "key right", "key right", "key enter"], "THAT TURNED 90 DEGREES",
     ["char a", "key right", "key enter"]),
    ("up at the ceiling", 4, ["char a", "key up"], "UP DOES NO", ["key down", "key enter"]),
    ("a climbing arrival only turned", 5, ["char @LA", "key left", "key enter"], "NOT 4000 FT", RIGHT[5]),
    ("a departure sent to 2000 ft", 6, ["char @AD", "key up", "key enter"], "NOT 4000 FT", RIGHT[6]),
    ("a climbing departure issued as shown", 6, RIGHT[6][:6] + ["char @AD", "key enter"], "TO LAND AT", RIGHT[6]),
    ("a landing clearance left at 1000 ft", 7, ["char @LA", "key down", "key down", "key enter"],
     "AGAIN: SELECT", RIGHT[7]),
    ("a turn started a row early", 8, ["char @BA", "key right", "key right", "key enter", "until A ROW NORTH"],
     "A ROW NORTH", RIGHT[8]),
    ("a turn for a hold", 9, ["char @LA", "key right", "key enter"], "THAT WAS NO HOLD", RIGHT[9]),
    ("a plain letter for a report", 10, ["char @LA"], "THAT SELECTED", ["key escape"] + RIGHT[10]),
    ("two aircraft left to meet", 11, ["until CONFLICT:"], "CONFLICT:", RIGHT[11]),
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
            if line == "still" or line.startswith("until "):
                # Ticks until the scope stands still for the player, or the text
                # holds a piece: bounded, so a lesson that never gets there fails.
                piece = line[6:] if line.startswith("until ") else None
                for _ in range(400):
                    s = self.state()
                    if piece is not None and piece in s.get("training", {}).get("text", ""):
                        break
                    self.p.stdin.write("tick 5\n")
                    self.p.stdin.flush()
                    after = self.state()
                    if piece is None and after["radar"]["ticks"] == s["radar"]["ticks"]:
                        break
                else:
                    sys.exit(f"FAIL: waited in vain for {line!r}: {self.state().get('training')}")
                continue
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
    for n in range(1, 13):
        if n == 6:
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
    if seen != list(range(1, 13)):
        sys.exit(f"FAIL: lessons seen {seen}")
    if s["state"] != 3 or "training" in s or s["notice"] != "training done: 1-5 starts a career":
        sys.exit(f"FAIL: not back on the main menu, done: {s['state']} {s.get('training')} {s['notice']!r}")
    d.close()
    if files(tmp) != before:
        sys.exit(f"FAIL: the training left {set(files(tmp)) ^ set(before)}")

    # ---- by taps alone, and by a pad alone ----
    def letter_of(d, plan):
        return next(a for a in d.state()["radar"]["aircraft"] if a["plan"] == plan)

    def tap(d, step):
        """A touch page's player: an aircraft is a tap on its strip column, the rest
        the page's OK, Esc, arrow and Say buttons (each presses its key)."""
        if step[0] in ("sel", "say"):
            a = letter_of(d, step[1])
            if step[0] == "say":
                # Say, then the aircraft's letter button.
                return [f"char {a['letter'].lower()} shift"]
            slot = ord(a["letter"]) - ord("A") + 1
            return [f"click {10 + 134 + 16 * (slot + 4) + 8} 50"]
        return keys([step])

    def press(d, step):
        """A pad's player: the shoulders step through the aircraft until the one
        wanted is selected; west asks the selected one for a report."""
        if step[0] in ("sel", "say"):
            want = letter_of(d, step[1])["letter"].lower()
            for _ in range(27):
                if d.state()["radar"]["selected"] == want.upper() or d.state()["radar"]["selected"] == want:
                    break
                d.send(["pad rb"])
            else:
                sys.exit(f"FAIL: the pad's shoulders never reached {want}")
            return ["pad west"] if step[0] == "say" else []
        pad = {"cancel": "pad east", "issue": "pad south", "pause": "pad start", "up": "pad up", "down": "pad down",
               "left": "pad left", "right": "pad right"}
        return [pad[step[0]]] if step[0] in pad else keys([step])

    for device, start, play, words, foreign in (
            ("taps", ["touch", "key enter", "char t"], tap, ["TAP", "OK"], ["ENTER", "TYPE", "F1"]),
            ("pad", ["pad south", "char t"], press, ["LB", "RB", "SOUTH", "WEST", "START"], ["ENTER", "ESC", "TYPE"])):
        d = Driver(tmp, "--seed", "5")
        d.send(start)
        texts, seen = [], []
        for n in range(1, 13):
            for step in LESSONS[n]:
                s = d.state()
                if "training" in s:
                    texts.append(s["training"]["text"])
                    if not seen or seen[-1] != lesson(s):
                        seen.append(lesson(s))
                d.send(play(d, step))
        s = d.state()
        if seen != list(range(1, 13)) or s["state"] != 3 or s["notice"] != "training done: 1-5 starts a career":
            sys.exit(f"FAIL: by {device}: lessons {seen}, state {s['state']}, {s['notice']!r}")
        said = set(" ".join(texts).replace(",", " ").replace(".", " ").replace(":", " ").split())
        if not set(words) <= said or said & set(foreign):
            sys.exit(f"FAIL: by {device}: the texts name {sorted(said & set(words + foreign))}")
        d.close()

    # ---- wrong actions ----
    for name, n, wrong, hint, right in WRONG:
        d = Driver(tmp, "--training")
        for k in range(1, n):
            d.send(RIGHT[k])
        s = d.state()
        if lesson(s) != n:
            sys.exit(f"FAIL: {name}: lesson {n} not reached")
        if hint in s["training"]["text"]:
            sys.exit(f"FAIL: {name}: the lesson's own text already holds {hint!r}")
        pair = sorted(a["letter"] for a in s["radar"]["aircraft"])
        d.send(wrong)
        s = d.state()
        if lesson(s) != n or hint not in s["training"]["text"]:
            sys.exit(f"FAIL: {name}: lesson {lesson(s)}, text {s['training']['text']!r}, not the hint {hint!r}")
        if hint == "CONFLICT:" and sorted(a["letter"] for a in s["radar"]["aircraft"]) == pair:
            sys.exit(f"FAIL: {name}: the pair met and stayed where they were: {pair}")
        d.send(right)
        s = d.state()
        if lesson(s) != n + 1:
            sys.exit(f"FAIL: {name}: the right keys after the hint left lesson {lesson(s)}: {s['training']}")
        d.close()
    print(f"e2e_training: ok (12 lessons by keys, taps and a pad; {len(WRONG)} wrong actions hinted)")
finally:
    shutil.rmtree(tmp)
