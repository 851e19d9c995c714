#!/usr/bin/env python3
"""A whole Trainee shift played by spoken sentences writes the same log as the same
shift played by the keys.

The keyboard's run comes first: every 150 ticks the scope is read, an aircraft and a
kind of clearance are picked (a turn, a hold, a level, a landing, a report, a take-off,
by letter or call sign), and the keys a player types for it are pressed. The spoken
run then says each of those clearances (festival's voice, through `voice FILE` at the
same tick) and must end, after the shift's last tick, with the same log. A sentence
misheard, mapped to other keys or carried out at another moment fails here.

    e2e_voice_shift.py PROGRAM
Exits 77 without festival, sox or a game built with a recogniser.
"""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
SEED = 31
HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("measure_voice", os.path.join(HERE, "..", "tools", "measure-voice.py"))
mv = importlib.util.module_from_spec(spec)
spec.loader.exec_module(mv)

EVERY = 150
START = ["key enter", "char 1", "key enter"]


def fail(msg):
    sys.exit("FAIL: " + msg)


def keys(words):
    """The driver's commands for the log's key words."""
    out = []
    for w in words:
        if w.startswith("select "):
            out.append("char " + w[7])
        elif w.startswith("say "):
            out.append("char " + w[4] + " shift")
        else:
            out.append("key " + {"issue": "enter"}.get(w, w))
    return out


def main():
    tool = mv.missing_tool(("text2wave", "sox", "soxi"))
    if tool:
        print(f"{tool} is missing; skipped")
        return 77
    folder = tempfile.mkdtemp(prefix="voice-shift-")
    try:
        # The keyboard's run, deciding the clearances as it goes.
        d = mv.Driver(BIN, SEED)
        d.send("voice on")
        for c in START + ["tick 1"]:
            d.send(c)
        if not d.ask("state")["voice"]["on"]:
            d.close()
            print("the game has no recogniser; skipped")
            return 77
        said = []  # (ticks before it, sentence)
        n = 0
        while True:
            st = d.ask("state")
            if st["state"] != 5:
                break
            planes = mv.scope(st)
            airborne = [a for a in planes if a["state"] == "Airborne" and a["level"] >= 1]
            waiting = [a for a in planes if a["state"] == "Waiting"]
            n += 1
            pick = None
            if waiting and n % 4 == 0:
                pick = (waiting[0], "take off")
            elif airborne:
                pick = (airborne[n % len(airborne)], mv.KINDS[n % len(mv.KINDS)])
            if pick:
                a, kind = pick
                text, lateral, heading, level = mv.sentence(kind, a, n)
                words = [f"say {a['letter']}"] if lateral == "report" else mv.keys_for(a, lateral, heading, level)
                before = len(d.ask("log"))
                for c in keys(words):
                    d.send(c)
                if len(d.ask("log")) - before != len(words):
                    fail(f"the keys for \"{text}\" were not all taken: {words}")
                said.append((st["radar"]["ticks"], text))
            d.send(f"tick {EVERY}")
        typed = d.ask("log")
        d.close()
        if len(said) < 20:
            fail(f"only {len(said)} clearances in the shift")

        # The spoken run: the same sentences at the same ticks, and no key in the shift.
        speaker = mv.Speaker(folder)
        # A file that is no WAV, one that is missing and one of noise are heard as
        # nothing: no key, and the script goes on.
        garbage = os.path.join(folder, "garbage.wav")
        with open(garbage, "wb") as f:
            f.write(b"RIFF\x10\x00\x00\x00WAVEjunkjunkjunk" + bytes(range(256)) * 8)
        noise = speaker.noise_only(-25, 2)
        script = ["voice on"] + START + ["tick 1", "voice " + garbage, "voice " + folder + "/missing.wav",
                                         "voice " + noise]
        ticks = 1
        for at, text in said:
            if at > ticks:
                script.append(f"tick {at - ticks}")
                ticks = at
            script.append("voice " + speaker.speak(mv.VOICES[0], text, None))
        script += ["tick 20000", "log"]
        p = subprocess.run([BIN, "--headless", "--seed", str(SEED)], input="\n".join(script) + "\n", text=True,
                           capture_output=True, timeout=500, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        if p.returncode != 0:
            fail(f"exit {p.returncode}\n{p.stderr}")
        spoken = json.loads(p.stdout.splitlines()[-1])
        if spoken != typed:
            first = next((i for i in range(min(len(spoken), len(typed))) if spoken[i] != typed[i]),
                         min(len(spoken), len(typed)))
            fail(f"the logs part at line {first}: spoken {spoken[first - 12:first + 6]} typed {typed[first - 12:first + 6]}")
        print(f"ok: {len(said)} clearances spoken, {len(typed)} log lines alike")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
