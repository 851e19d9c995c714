#!/usr/bin/env python3
"""The training's spoken lesson through the driver, heard from festival's voice.

Without voice the training counts its twelve lessons; with `voice on` it counts a
thirteenth, and after the eleventh the box asks for a sentence. Talk that is no
clearance brings "SAY AGAIN" and the lesson's hint and changes nothing; the sentence
the box shows, spoken, issues the turn as the keys would (the log's select, arrows
and issue) and the lessons go on to the last.

    e2e_voice_lesson.py PROGRAM
Exits 77 without festival, sox or a game built with a recogniser."""
import importlib.util
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "support"))
from training_lessons import DONE_NOTICE, LESSONS  # noqa: E402

spec = importlib.util.spec_from_file_location("measure_voice", os.path.join(HERE, "..", "tools", "measure-voice.py"))
mv = importlib.util.module_from_spec(spec)
spec.loader.exec_module(mv)

BIN = sys.argv[1]
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
KEYS = {"cancel": "key escape", "issue": "key enter", "pause": "key escape", "up": "key up", "down": "key down",
        "left": "key left", "right": "key right"}


def fail(msg):
    sys.exit("FAIL: " + msg)


def letter(d, plan):
    return next(a["letter"] for a in d.ask("state")["radar"]["aircraft"] if a["plan"] == plan).lower()


def play(d, steps):
    """A lesson's steps as the keyboard's player gives them (tests/support)."""
    for s in steps:
        if s[0] in ("sel", "say"):
            d.send(f"char {letter(d, s[1])}" + (" shift" if s[0] == "say" else ""))
        elif s[0] == "tick":
            d.send(f"tick {s[1]}")
        elif s[0] == "still":
            for _ in range(400):
                before = d.ask("state")["radar"]["ticks"]
                d.send("tick 5")
                if d.ask("state")["radar"]["ticks"] == before:
                    break
            else:
                fail("the scope never stopped for the player")
        else:
            d.send(KEYS[s[0]])


def training(d):
    return d.ask("state").get("training") or fail("the training ended early")


def main():
    tool = mv.missing_tool(("text2wave", "sox", "soxi"))
    if tool:
        print(f"{tool} is missing; skipped")
        return 77
    folder = tempfile.mkdtemp(prefix="voice-lesson-")
    os.environ.update(HOME=os.path.join(folder, "home"), XDG_DATA_HOME=os.path.join(folder, "xdg"),
                      XDG_CONFIG_HOME=os.path.join(folder, "config"))
    try:
        d = mv.Driver(BIN, 5)
        d.send("key enter")
        d.send("char t")
        if training(d)["of"] != 12:
            fail(f"without voice the training counts {training(d)['of']} lessons")
        d.send("voice on")
        if not d.ask("state")["voice"]["on"]:
            d.close()
            print("the game has no recogniser; skipped")
            return 77
        if training(d)["of"] != 13:
            fail(f"with voice on the training counts {training(d)['of']} lessons")
        for n in range(1, 12):
            play(d, LESSONS[n])
        t = training(d)
        said = re.search(r"SPEAK TO B: (BRAVO, [A-Z ]+ \d+)\.", t["text"])
        if t["lesson"] != 12 or not said:
            fail(f"after the eleventh lesson: {t}")
        sentence = re.sub(r"\d", lambda m: " " + DIGITS[int(m.group())] + " ", said.group(1).replace(",", ""))
        sentence = " ".join(sentence.lower().split())
        speaker = mv.Speaker(folder)

        # Talk that is no clearance: the pilot asks again, the lesson hints, B flies on.
        before = [a for a in d.ask("state")["radar"]["aircraft"] if a["letter"] == "B"]
        d.send("voice " + speaker.speak(mv.VOICES[0], mv.UNRELATED[0], None))
        st = d.ask("state")
        after = [a for a in st["radar"]["aircraft"] if a["letter"] == "B"]
        if st["radar"]["status"] != "SAY AGAIN" or st["voice"]["understood"]:
            fail(f"unrelated talk: status {st['radar']['status']!r}, voice {st['voice']}")
        if st["training"]["lesson"] != 12 or "NOT CAUGHT" not in st["training"]["text"]:
            fail(f"unrelated talk brought no hint: {st['training']}")
        if after != before:
            fail(f"unrelated talk changed B: {before} -> {after}")

        # The box's sentence, spoken: the same keys a player types, then the turn flown.
        log = len(d.ask("log"))
        d.send("voice " + speaker.speak(mv.VOICES[0], sentence, None))
        st = d.ask("state")
        if not st["voice"]["understood"] or st["voice"]["heard"] != sentence:
            fail(f"{sentence!r} was heard as {st['voice']}")
        lines = [line.split(" ", 1)[1] for line in d.ask("log")[log:]]
        if lines != ["select B", "right", "right", "issue"]:
            fail(f"the spoken turn logged {lines}")
        d.send("tick 200")
        t = training(d)
        if t["lesson"] != 13 or t["of"] != 13:
            fail(f"the spoken turn did not end the lesson: {t}")
        play(d, LESSONS[12])
        st = d.ask("state")
        if st["state"] != 3 or "training" in st or st["notice"] != DONE_NOTICE:
            fail(f"not done on the main menu: {st['state']} {st.get('training')} {st['notice']!r}")
        d.close()
    finally:
        shutil.rmtree(folder)
    print(f"e2e_voice_lesson: ok (13 lessons with voice, 12 without; {sentence!r} spoken ends the spoken one)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
