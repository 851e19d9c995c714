#!/usr/bin/env python3
"""The first sentence of a run, heard whole.

A recogniser fresh from its model normalises speech by the model's own cepstral mean;
heard with it, espeak-ng's en-us voice saying "<call sign> heading <present> maintain
<level>" as a run's first sentence lost its level part to silence, and the clearance
that went out was a different one. Two shifts, each the first sentence of its run.

    e2e_voice_first.py PROGRAM
Exits 77 without espeak-ng, sox or a game built with a recogniser."""
import importlib.util
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("measure_voice", os.path.join(HERE, "..", "tools", "measure-voice.py"))
mv = importlib.util.module_from_spec(spec)
spec.loader.exec_module(mv)

BIN = sys.argv[1]
ESPEAK_US = next(v for v in mv.VOICES if v[0] == "espeak-ng en-us")
# Shifts whose first sentence was heard without its level part.
SEEDS = (9, 25)


def main():
    tool = mv.missing_tool(("espeak-ng", "sox"))
    if tool:
        print(f"e2e_voice_first: {tool} is missing; skipped")
        return 77
    folder = tempfile.mkdtemp(prefix="tarmivo-voice-first-")
    failures = []
    try:
        for seed in SEEDS:
            d = mv.Driver(BIN, seed)
            st = mv.start_shift(d)
            if st is None:
                d.close()
                print("e2e_voice_first: the game has no recogniser; skipped")
                return 77
            airborne = [a for a in mv.scope(st) if a["state"] == "Airborne" and a["level"] >= 1]
            a = airborne[1 % len(airborne)]
            text, lateral, heading, level = mv.sentence("heading level", a, 1)
            stamp = "%05d " % st["radar"]["ticks"]
            want = [stamp + w for w in mv.keys_for(a, lateral, heading, level)]
            wav = mv.Speaker(folder).speak(ESPEAK_US, text, None)
            before = len(d.ask("log"))
            d.send("voice " + wav)
            got = d.ask("log")[before:]
            heard = d.ask("state")["voice"]["heard"]
            d.close()
            # The words too: a level part lost to silence may leave the same keys when it
            # kept the level in force, and not when it changed it.
            if heard != text or got != want:
                failures.append(f"seed {seed}: \"{text}\" heard as \"{heard}\": {got}, want {want}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
