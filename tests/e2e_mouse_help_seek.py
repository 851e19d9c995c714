#!/usr/bin/env python3
"""The mouse, the help screen and replay seeking through the headless driver.

- Clicks and the wheel give the same log (and the same state) as the keys they stand
  for: an aircraft's picture or letter on the scope and a strip column select (of two
  aircraft drawn over each other, the nearer picture), the wheel climbs and descends,
  a right click cancels and then pauses, two clicks on a line take it.
- F1 from every state shows the help screen over it, the screen stands still (a shift
  is paused first), and any key, click or wheel notch returns to where it was and
  does nothing else.
- Page Down, Page Up, Home and End in the instant and the disk replay reach exactly
  the state that playing the replay to that tick reaches (a storm-free shift); Page
  Down in the last minute stays where it is.

    e2e_mouse_help_seek.py PROGRAM [FOLDER]   (FOLDER keeps the help screenshots)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
KEEP = sys.argv[2] if len(sys.argv) > 2 else None
SEED = "4242"


def fail(msg):
    sys.exit("FAIL: " + msg)


def run(lines, cwd, program=None):
    p = subprocess.run([program or BIN, "--headless", "--seed", SEED], input="\n".join(lines) + "\n", text=True,
                       capture_output=True, cwd=cwd, timeout=300)
    if p.returncode != 0:
        fail(f"exit {p.returncode}\n{p.stderr}")
    return [json.loads(l) for l in p.stdout.splitlines() if l[:1] in "{[\""]


# Where the window draws things: the picture at (10, 10), a scope location (x, y) at
# picture pixel (5 + x, 120 + y), aircraft L's strip column at 134 + 16 (L + 4).
def strip_click(letter):
    return f"click {10 + 134 + 16 * (ord(letter) - ord('A') + 5) + 4} 20"


def picture_centre(a):
    # The picture is drawn around the position, lifted by the altitude bar; its letter
    # sits below to the right of it.
    rungs = min(10, a["feet"] // 500)
    lift = rungs // 2 * 7 + rungs % 2 * 3
    return 10 + 5 + a["x"] + 2, 10 + 120 + a["y"] - lift - 8


def scope_click(a):
    return "click %d %d" % picture_centre(a)


def label_click(a):
    # The middle of the letter, well off the picture (dx 19, dy 22).
    x, y = picture_centre(a)
    return f"click {x + 19} {y + 22}"


def on_picture(a, x, y):
    cx, cy = picture_centre(a)
    return abs(x - cx) <= 18 and abs(y - cy) <= 14


def overlap_click(states):
    """The first tick at which two flying aircraft's pictures overlap so that a point
    lies on both, nearer the one with the later letter and on no other aircraft:
    (tick, that aircraft, the point)."""
    for st in states:
        air = [a for a in st["radar"]["aircraft"] if a["state"] == "Airborne"]
        for first in air:
            for later in air:
                if later["slot"] <= first["slot"]:
                    continue
                (fx, fy), (lx, ly) = picture_centre(first), picture_centre(later)
                others = [o for o in st["radar"]["aircraft"] if o is not first and o is not later]
                # The points on both pictures.
                for x in range(max(fx, lx) - 18, min(fx, lx) + 19):
                    for y in range(max(fy, ly) - 14, min(fy, ly) + 15):
                        nearer = (x - lx) ** 2 + (y - ly) ** 2 < (x - fx) ** 2 + (y - fy) ** 2
                        # Clear of the other pictures and, generously, of their letters.
                        if nearer and not any(on_picture(o, x, y) or on_picture(o, x - 19, y - 22) for o in others):
                            return st["radar"]["ticks"], later, (x, y)
    fail("no two aircraft came close enough to click between them")


def list_click(top, line):
    return f"click 300 {10 + top + 20 * line + 7}"


with tempfile.TemporaryDirectory() as tmp:
    # The program's folder decides where replays go: use a copy of the binary.
    exe = os.path.join(tmp, "tarmivo")
    shutil.copy(BIN, exe)
    BIN = exe

    # ---- the mouse gives the keys' log ----
    opening = ["key enter", "char 1", "key enter", "tick 20"]
    first = run(opening + ["state"], tmp)[0]["radar"]["aircraft"]
    flying = [a for a in first if a["state"] == "Airborne"]
    waiting = [a for a in first if a["state"] == "Waiting"]
    if len(flying) < 2 or not waiting:
        fail(f"unexpected opening traffic: {first}")
    f0, f1, w0 = flying[0], flying[1], waiting[0]
    # (keys, mouse) pairs; each pair must do the same.
    steps = [
        (f"char {f0['letter'].lower()}", scope_click(f0)),
        ("key down", "wheel -1"),
        ("key down\nkey up", "wheel -1\nwheel 1"),
        ("key enter", "key enter"),
        (f"char {f1['letter'].lower()}", label_click(f1)),  # the letter beside the picture
        ("key escape", "click 300 300 right"),
        ("tick 5", "tick 5"),
        (f"char {w0['letter'].lower()}", strip_click(w0["letter"])),
        ("key up\nkey up", "wheel 2"),
        ("key escape", "click 300 300 right"),
        # An empty part of the scope with an aircraft selected issues nothing.
        (f"char {f1['letter'].lower()}", strip_click(f1["letter"]) + "\nclick 600 500"),
        ("key down", "wheel -1"),
        ("key enter", "key enter"),
        ("tick 5", "tick 5"),
        ("key escape", "click 5 5 right"),  # nothing selected: the pause
        ("state", "state"),
        ("key down\nkey enter", list_click(500, 1) + "\n" + list_click(500, 1)),  # abort to the main menu
        ("state\nlog", "state\nlog"),
    ]
    keys = run(opening + "\n".join(k for k, _ in steps).split("\n"), tmp)
    mouse = run(opening + "\n".join(m for _, m in steps).split("\n"), tmp)
    if keys != mouse:
        fail(f"the mouse gave another game than the keys:\nkeys:  {keys}\nmouse: {mouse}")
    if keys[0]["state"] != 6 or keys[1]["state"] != 3:
        fail(f"the keys did not pause and abort: {keys[0]['state']}, {keys[1]['state']}")
    log = keys[2]
    if sum(" select " in l for l in log) != 4 or sum(l.endswith(" issue") for l in log) != 2 or \
            not any(l.endswith(" cancel") for l in log):
        fail(f"the commands are missing from the log: {log}")

    # Two aircraft drawn over each other in a busy shift: a click on both pictures
    # takes the one whose picture is nearer, even when the other has the first letter.
    busy = ["key enter", "char 5", "key enter"]
    tick, near, (x, y) = overlap_click(run(busy + ["tick", "state"] * 3000, tmp))
    keys = run(busy + [f"tick {tick}", f"char {near['letter'].lower()}", "log"], tmp)
    mouse = run(busy + [f"tick {tick}", f"click {x} {y}", "log"], tmp)
    if keys != mouse or not keys[0][-1].endswith(f" select {near['letter'].lower()}"):
        fail(f"a click at ({x}, {y}) at tick {tick} did not take {near['letter']}: {mouse[0][-1]}")

    # Menus by the mouse: one click chooses a line, a second one takes it.
    menus = run(["click 300 300", "state",                        # title -> main menu
                 "click 300 155", "state", "click 300 155",       # the skill line, taken
                 "tick", "state",
                 list_click(240, 1), "state", list_click(240, 1), "state"], tmp)
    if [m["state"] for m in menus] != [3, 3, 4, 4, 5] or menus[3]["cursor"] != 1 or \
            menus[4]["radar"]["map"] != "Dallas":
        fail("menu clicks: " + str([(m["state"], m["cursor"]) for m in menus]))

    # ---- seeking equals replaying ----
    # A storm-free Trainee shift with commands, to the evaluation; then the instant
    # replay. The evaluation's options start at y 290 when nothing was lost.
    shift = opening + [f"char {f0['letter'].lower()}", "key down", "key left", "key enter", "tick 900",
                       f"char {w0['letter'].lower()}", "key up", "key enter", "tick 5100", "key enter", "tick"]
    # 4) save replay, then 3) instant replay.
    replay = shift + ["key down", "key down", "key down", "key enter", "key up", "key enter"]

    def radar(state):
        # The status line is the one thing a jump changes on purpose: it shows the clock
        # for a while, and messages due meanwhile queue behind it.
        return {k: v for k, v in state["radar"].items() if k not in ("status", "statusTicks", "queued")}

    def at(tick, how):
        # The state at the tick, and the hash once the jump's message is gone.
        out = run(replay + how + ["state", "tick 50", "hash", "state"], tmp)
        state, hsh, later = out[-3], out[-2], out[-1]
        if state["state"] != 10 or state["radar"]["ticks"] != tick:
            fail(f"{how}: state {state['state']} at tick {state['radar'] and state['radar']['ticks']}, "
                 f"not the instant replay at {tick}")
        if state["radar"]["storm"] is not None:
            fail("the shift has a storm; the comparison wants none")
        return radar(state), hsh, radar(later)

    cases = [
        (1800, ["key pagedown"] * 3),
        (1400, ["tick 2500", "key pageup", "key pageup", "tick 100"]),  # 2500 -> 1900 -> 1300, then 100 more
        (0, ["tick 700", "key home"]),
        (5401, ["key end"]),
        (1433, ["key right", "tick 1000", "key pageup", "key left", "tick 33"]),  # at x2: 2000 -> 1400
        (5700, ["tick 5700", "key pagedown"]),  # in the last minute (from 5401): no jump, not back
    ]
    for tick, how in cases:
        seek = at(tick, how)
        played = at(tick, [f"tick {tick}"] if tick else [])
        if seek != played:
            fail(f"seeking with {how} is not replaying to {tick}:\n{seek}\n{played}")

    # The same from disk (the dialog's answer stands for the picker).
    saved = os.path.join(tmp, "Replays", "Atlanta0.txt")
    if not os.path.exists(saved):
        fail("the replay was not saved: " + str(os.listdir(tmp)))
    disk = ["key enter", "dialog " + saved, "char r"]
    seek = run(disk + ["key pagedown", "key pagedown", "key end", "key pageup", "state", "tick 50", "hash", "state"],
               tmp)
    played = run(disk + ["tick 4801", "state", "tick 50", "hash", "state"], tmp)
    if seek[0]["state"] != 11 or seek[0]["radar"]["ticks"] != 4801 or radar(seek[0]) != radar(played[0]) or \
            seek[1] != played[1] or radar(seek[2]) != radar(played[2]):
        fail(f"seeking in the disk replay:\n{seek}\n{played}")
    if not seek[0]["radar"]["status"].startswith("** replay 00:08:00"):
        fail("no replay clock on the status line after a jump: " + seek[0]["radar"]["status"])

    # ---- help from every state and back ----
    def help_round(to_state, expect, close="char q"):
        out = run(to_state + ["state", "hash", "key f1", "state", "hash", "tick 30", "state", "hash",
                              close, "state", "tick", "state"], tmp)
        before, h0, shown, h1, later, h2, back, after = out
        if shown["state"] != expect or later["state"] != expect:
            fail(f"F1 from {before['state']} went to {shown['state']}")
        if h0 != h1 or h1 != h2 or later["demoIdle"] != shown["demoIdle"] or \
                (shown["radar"] and later["radar"]["ticks"] != shown["radar"]["ticks"]):
            fail(f"the screen under the help did not stand still (state {before['state']})")
        if back["state"] != expect or back["volume"] != before["volume"] or back["cursor"] != shown["cursor"] or \
                back["radar"] != later["radar"]:
            fail(f"closing the help from {before['state']} with {close} did something else")
        return before["state"]

    seen = set()
    seen.add(help_round([], 0))
    seen.add(help_round(["message demo", "tick 50"], 1))
    seen.add(help_round(["key enter", "tick 5"], 3, close="key f12"))
    seen.add(help_round(["key enter", "char d", "tick 50"], 2, close="click 300 300"))
    seen.add(help_round(["key enter", "char 1", "tick"], 4, close="key escape"))
    seen.add(help_round(opening + [f"char {f0['letter'].lower()}"], 6))  # a shift pauses first
    seen.add(help_round(opening + ["key escape"], 6, close="key f1"))
    seen.add(help_round(opening + ["key escape"], 6, close="wheel -1"))
    seen.add(help_round(opening + ["tick 5990"], 8))
    seen.add(help_round(shift[:-2] + ["key enter"], 9, close="wheel 1"))
    seen.add(help_round(replay + ["tick 10"], 10))
    seen.add(help_round(disk + ["tick 10"], 11))
    if seen != {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}:
        fail(f"help was not tried from every state: {sorted(seen)}")

    # The help screen in both colour schemes differs from the screen under it and
    # from the other scheme's.
    pictures = {}
    for scheme in ("C64", "ATARI"):
        folder = os.path.join(tmp, scheme)
        os.mkdir(folder)
        # The game writes the settings file with both schemes; then the scheme is chosen.
        run(["state"], folder)
        ini = os.path.join(folder, "Tarmivo.ini")
        with open(ini) as f:
            text = f.read()
        with open(ini, "w") as f:
            f.write(text.replace("ColorScheme=C64", f"ColorScheme={scheme}"))
        shot = os.path.join(folder, "help.png")
        under = os.path.join(folder, "pause.png")
        out = run(opening + ["key escape", f"screenshot {under}", "key f1", f"screenshot {shot}", "state"], folder)
        if out[-1]["colourScheme"] != scheme:
            fail(f"the scheme {scheme} was not used")
        pictures[scheme] = open(shot, "rb").read()
        if pictures[scheme] == open(under, "rb").read():
            fail(f"F1 showed no help screen ({scheme})")
        if KEEP:
            shutil.copy(shot, os.path.join(KEEP, f"help-{scheme}.png"))
    if pictures["C64"] == pictures["ATARI"]:
        fail("the help screen ignores the colour scheme")

print("ok")
