#!/usr/bin/env python3
"""Measures how well a speech recogniser understands the radio voices.

Nobody can listen to every recording after each change, but pocketsphinx can: for
each voice it gets a grammar of just the words that voice can say, and tells which
of them it hears in each word recording (converted to 16 kHz, with 0.3 s of silence
around it). With the path of the render-phrase tool it also renders whole phrases
(read-backs and reports), decodes each voice's part with a grammar of that voice's
words in any order, and gives the word error rate and each phrase's length.

Its model is trained on full-band speech, not radio, so it is a harsh judge: compare
its figures side by side rather than read them as absolutes.

Usage: tools/measure-speech.py [--sounds FOLDER] [--render-phrase PATH] [--check]
  --sounds         the recordings (default: assets/sounds next to tools/)
  --render-phrase  also measure whole phrases, rendered by this render-phrase binary
  --must-hear      the words that must stay heard (default: tools/must-hear.txt)
  --check          exit 1 when below the targets: 26 of the controller's and 29 of the
                   pilot's words heard, every must-hear word heard, phrase word error
                   rate at most 10 %
Exits 77 when pocketsphinx or its English model or sox is not installed.
Needs: pocketsphinx, pocketsphinx-en-us, sox (Debian packages of the same names)."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = "/usr/share/pocketsphinx/model/en-us"
SKIP = 77
TARGETS = {"controller": 26, "pilot": 29}
MAX_WER = 0.10

# Five read-backs and five reports, as the game words them: the controller's text and
# the pilot's answer.
PHRASES = [
    ("DL 123 Turn left->270 climb->5000 feet", "Roger"),
    ("AM 705 Hold Right at vor cleared to land", "Roger"),
    ("UN 48 Turn right->090 descend->3000 feet", "Roger"),
    ("N 316 head 360 at 4000 feet", "Roger"),
    ("AF 27 Hold Left at vor climb->8000 feet", "Roger"),
    ("UN 412 say heading and altitude ", "This is UN 412 heading 090 at 3000 feet"),
    ("DL 95 say heading and altitude ", "This is DL 95 Turning left To 180 descending to 2000 feet"),
    ("AM 6 say heading and altitude ", "This is AM 6 Holding right at VOR climbing to 7000 feet"),
    ("AF 813 say heading and altitude ", "This is AF 813 Turning right To 045 cleared for landing"),
    ("N 270 say heading and altitude ", "This is N 270 heading 310 at 5000 feet"),
]
# A grammar of words in any order has no language model to hold back short words
# ("at", "two") that fit every join between two words; a word insertion penalty
# (pocketsphinx's -wip, 0.65 by default) does that instead.
PHRASE_DECODING = ("-wip", "1e-3")
# The read-back whose length is compared with the 4 s its text stays on screen.
PACED = PHRASES[0]


def load_words(path):
    """{voice: {item: words}} from the shared word list."""
    words = {"controller": {}, "pilot": {}}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            voice, item, text = line.split("|")
            words[voice][item] = text
    return words


def load_must_hear(path, words):
    """The (voice, item) pairs that must stay heard; an item the word list does not
    know is an error, so that a renamed recording cannot drop out of the check."""
    must = set()
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            voice, item = line.split("|")
            if item not in words.get(voice, {}):
                raise SystemExit(f"measure-speech: {path} names {voice}|{item}, which no recording says")
            must.add((voice, item))
    return must


def write_grammar(path, texts, any_order):
    alternatives = " | ".join(sorted(set(texts)))
    body = f"( {alternatives} )" + ("*" if any_order else "")
    with open(path, "w") as f:
        f.write(f"#JSGF V1.0;\ngrammar voice;\npublic <say> = {body};\n")


def to_16k(src, dst):
    subprocess.run(["sox", "-R", src, "-r", "16000", "-b", "16", "-e", "signed-integer", "-c", "1", dst,
                    "pad", "0.3", "0.3"], check=True)


def decode(work, grammar, wavs, extra=()):
    """Decodes every file of wavs (id -> path of a 16 kHz file) with one grammar, each
    file in a recogniser run of its own so that no file's result depends on another;
    returns id -> the words heard."""
    def one(uid):
        r = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"),
                            "-dict", os.path.join(MODEL, "cmudict-en-us.dict"), "-jsgf", grammar,
                            "-infile", os.path.join(work, uid + ".wav"), "-logfn", os.devnull, *extra],
                           check=True, capture_output=True, text=True)
        # One line per stretch of speech between pauses.
        return uid, " ".join(r.stdout.split())
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        return dict(pool.map(one, wavs))


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


def measure_words(work, sounds, words):
    """Prints every word recording's result; returns {voice: (heard, of)} and the set of
    (voice, item) heard."""
    totals, heard_items = {}, set()
    for voice, items in words.items():
        wavs = {}
        for item in items:
            uid = f"{voice}-{item}"
            to_16k(os.path.join(sounds, voice, item + ".wav"), os.path.join(work, uid + ".wav"))
            wavs[uid] = item
        grammar = os.path.join(work, voice + ".gram")
        write_grammar(grammar, items.values(), any_order=False)
        heard = decode(work, grammar, wavs)
        right = 0
        for uid, item in wavs.items():
            ok = heard[uid] == items[item]
            right += ok
            if ok:
                heard_items.add((voice, item))
            print(f"  {voice:10} {item:20} {'ok  ' if ok else 'MISS'} meant: {items[item]:26} heard: {heard[uid] or '-'}")
        totals[voice] = (right, len(items))
    return totals, heard_items


def render(render_phrase, sounds, out, controller, pilot):
    """Renders one phrase; returns the item names said and the length in seconds."""
    r = subprocess.run([render_phrase, out, controller, pilot, os.path.dirname(os.path.abspath(sounds))],
                       check=True, capture_output=True, text=True)
    lines = r.stdout.splitlines()
    return lines[0].split(), float(lines[1].split()[-2])


def measure_phrases(work, sounds, words, render_phrase):
    """Prints each phrase, meant and heard, and its length; returns (errors, words meant)."""
    errors = total = 0
    for voice in ("controller", "pilot"):
        wavs, meant = {}, {}
        for n, (controller, pilot) in enumerate(PHRASES):
            uid = f"phrase{n}-{voice}"
            raw = os.path.join(work, uid + "-44k.wav")
            items, _ = render(render_phrase, sounds, raw, controller if voice == "controller" else "",
                              pilot if voice == "pilot" else "")
            to_16k(raw, os.path.join(work, uid + ".wav"))
            wavs[uid] = n
            meant[uid] = " ".join(words[voice][i] for i in items if i != "empty")
        grammar = os.path.join(work, voice + "-phrases.gram")
        write_grammar(grammar, words[voice].values(), any_order=True)
        heard = decode(work, grammar, wavs, PHRASE_DECODING)
        for uid in wavs:
            e = edit_distance(meant[uid].split(), heard[uid].split())
            errors += e
            total += len(meant[uid].split())
            print(f"  {voice:10} {e} wrong of {len(meant[uid].split()):2}  meant: {meant[uid]}")
            if e:
                print(f"  {'':10} {'':13}  heard: {heard[uid] or '-'}")
    print("\nPhrase lengths (both voices, as the game plays them):")
    for controller, pilot in PHRASES:
        _, seconds = render(render_phrase, sounds, os.path.join(work, "whole.wav"), controller, pilot)
        mark = "   <- a turn and a climb, on screen for 4 s" if (controller, pilot) == PACED else ""
        print(f"  {seconds:5.2f} s  {controller.strip()} / {pilot}{mark}")
    return errors, total


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sounds", default=os.path.join(HERE, "..", "assets", "sounds"))
    ap.add_argument("--words", default=os.path.join(HERE, "voice-words.txt"))
    ap.add_argument("--render-phrase")
    ap.add_argument("--must-hear", default=os.path.join(HERE, "must-hear.txt"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()

    missing = [t for t in ("pocketsphinx_continuous", "sox") if not shutil.which(t)]
    if not os.path.isfile(os.path.join(MODEL, "cmudict-en-us.dict")):
        missing.append("pocketsphinx-en-us")
    if missing:
        print("measure-speech: not installed: " + ", ".join(missing) + "; nothing measured")
        return SKIP

    words = load_words(args.words)
    must_hear = load_must_hear(args.must_hear, words)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        print("Word recordings, each against its voice's word list:")
        totals, heard = measure_words(work, args.sounds, words)
        for voice, (right, of) in totals.items():
            print(f"{voice}: {right} of {of} words heard")
            if right < TARGETS[voice]:
                failures.append(f"{voice}: {right} of {of} words heard, below {TARGETS[voice]}")
        lost = sorted(must_hear - heard)
        if lost:
            print("must-hear words missed: " + ", ".join(f"{v} {words[v][i]!r}" for v, i in lost))
            failures.append(f"{len(lost)} must-hear word(s) missed: " + ", ".join(f"{v}|{i}" for v, i in lost))
        if args.render_phrase:
            print("\nPhrases, each voice's part against its voice's words in any order:")
            errors, total = measure_phrases(work, args.sounds, words, args.render_phrase)
            wer = errors / total
            print(f"phrases: word error rate {100 * wer:.1f} % ({errors} of {total} words)")
            if wer > MAX_WER:
                failures.append(f"phrase word error rate {100 * wer:.1f} %, above {100 * MAX_WER:.0f} %")
    if args.check and failures:
        for f in failures:
            print("measure-speech: " + f, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
