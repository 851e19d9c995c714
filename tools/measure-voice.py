#!/usr/bin/env python3
"""Measures spoken clearances through the game's own driver.

A Trainee shift is played in `tarmivo --headless`; before each sentence the tool reads
the scope (`state`), picks an aircraft and a kind of clearance, works out the log lines
the player's keys for it would write, has the sentence spoken (festival's voices and
several espeak-ng variants, at three noise levels mixed in with sox) and hands the WAV
to the driver's `voice`. It reports:

  exact         the share of sentences that wrote exactly the intended log lines;
  false accepts the share of noise-only or unrelated sentences that wrote anything;
  latency       the time from the end of the speech (the talk key let go) to the
                clearance carried out, with the frames fed at the pace of speech
                (`voice FILE paced`), for the clean sentences of two voices.

Usage: tools/measure-voice.py --game PATH [--short] [--seed N] [--keep DIR] [--check]
  --short   a dozen sentences in one voice, no noise (the ctest)
  --check   exit 1 below the goals: 97 % exact, at most 1 % false accepts, and
            (without --short) a median latency of at most 300 ms
Exits 77 when espeak-ng, festival or sox is missing, or the game has no recogniser.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SKIP = 77
DIGITS = "zero one two three four five six seven eight nine".split()
ALPHABET = ("alfa bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november "
            "oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu").split()
AIRLINES = {"DL": "delta", "UN": "united", "AM": "american", "AF": "air france", "N": "november"}
LEVELS = ["", "one thousand", "two thousand", "three thousand", "four thousand", "five thousand"]

# (name, how it speaks a text into a WAV file)
VOICES = [
    ("festival kal", ["text2wave", "-eval", "(voice_kal_diphone)", "-o", "{out}", "{txt}"]),
    ("festival slt", ["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", "{out}", "{txt}"]),
    ("espeak-ng en-us", ["espeak-ng", "-v", "en-us", "-s", "150", "-w", "{out}", "-f", "{txt}"]),
    ("espeak-ng en-us+m3", ["espeak-ng", "-v", "en-us+m3", "-s", "150", "-w", "{out}", "-f", "{txt}"]),
    ("espeak-ng en-us+f3", ["espeak-ng", "-v", "en-us+f3", "-s", "150", "-w", "{out}", "-f", "{txt}"]),
    ("espeak-ng en", ["espeak-ng", "-v", "en", "-s", "150", "-w", "{out}", "-f", "{txt}"]),
]
# Pink noise mixed under the speech (normalised to -3 dBFS peak): none, and two levels
# given as the noise's own gain in dB (its RMS is measured and reported).
NOISES = [("clean", None), ("noise -35 dB", -35), ("noise -25 dB", -25)]

UNRELATED = [
    "what a lovely morning for flying",
    "tower request taxi to runway two seven",
    "is anyone on this frequency",
    "the weather looks fine today",
    "bravo what is your fuel state",
    "roger that",
]


def missing_tool(tools):
    """The first of the speech tools that is not installed, or None."""
    return next((t for t in tools if not shutil.which(t)), None)


def heading_words(h):
    d = 360 if h == 0 else h * 45
    return f"{DIGITS[d // 100]} {DIGITS[d // 10 % 10]} {DIGITS[d % 10]}"


def call_words(call):
    code, number = call.split(" ")
    return AIRLINES[code] + " " + " ".join(DIGITS[int(c)] for c in number)


def verb(a, level):
    feet = a["feet"]
    return "climb to" if feet < level * 1000 else "descend to" if feet > level * 1000 else "maintain"


def keys_for(a, lateral, heading, level):
    """The log words of the fewest keys that build the clearance from the aircraft."""
    airborne = a["state"] == "Airborne"
    start = a["level"] if airborne else 1
    target = level if level is not None else (a["targetLevel"] if airborne else 1)
    levels = ["up"] * (target - start) + ["down"] * (start - target)
    if lateral == "keep" and airborne:
        # A part not said is the one in force, built again.
        side = {1: "left", 2: "right"}
        if a["holding"]:
            lateral = "hold " + side[a["holdDirection"]]
        elif a["turn"] and a["targetHeading"] != a["heading"]:
            lateral, heading = side[a["turn"]], a["targetHeading"]
    if lateral in ("left", "right"):
        step = -1 if lateral == "left" else 1
        k = next(k for k in range(1, 9) if (a["heading"] + step * k) % 8 == heading)
        turns = [lateral] * k
    elif lateral in ("hold left", "hold right"):
        turns = [lateral.split()[1]] * 9
    else:
        turns = []
    body = levels + turns if target > 0 else turns + levels
    return [f"select {a['letter']}"] + body + ["issue"]


def sentence(kind, a, n):
    """(text, lateral, heading, level) for a kind of clearance to aircraft a."""
    who = call_words(a["callSign"]) if n % 2 else ALPHABET[ord(a["letter"]) - ord("A")]
    h = a["heading"]
    lv = a["level"]
    other = lv + 1 if lv < 5 else lv - 1
    if kind == "turn left":
        t = (h + 6) % 8
        return f"{who} turn left heading {heading_words(t)}", "left", t, None
    if kind == "turn right level":
        t = (h + 1 + n % 3) % 8
        return (f"{who} turn right heading {heading_words(t)} {verb(a, other)} {LEVELS[other]} feet",
                "right", t, other)
    if kind == "heading level":
        return f"{who} heading {heading_words(h)} {verb(a, lv)} {LEVELS[lv]}", "head", h, lv
    if kind == "hold":
        side = "left" if n % 2 else "right"
        return f"{who} hold {side} at vor", "hold " + side, h, None
    if kind == "level":
        return f"{who} {verb(a, other)} {LEVELS[other]}", "keep", h, other
    if kind == "land":
        return f"{who} heading {heading_words(h)} cleared to land", "head", h, 0
    if kind == "report":
        return f"{who} say heading and altitude", "report", h, None
    if kind == "take off":
        to = 2 + n % 3
        return f"{who} {verb(a, to)} {LEVELS[to]}", "keep", h, to
    raise ValueError(kind)


KINDS = ["turn left", "turn right level", "heading level", "hold", "level", "land", "report"]


class Driver:
    def __init__(self, game, seed):
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        self.p = subprocess.Popen([game, "--headless", "--seed", str(seed)], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, env=env, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def ask(self, line):
        self.send(line)
        return json.loads(self.p.stdout.readline())

    def close(self):
        self.p.stdin.close()
        self.p.wait(timeout=30)


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Speaker:
    def __init__(self, folder):
        self.folder = folder
        self.n = 0

    def speak(self, voice, text, noise_db):
        self.n += 1
        base = os.path.join(self.folder, f"s{self.n:04d}")
        with open(base + ".txt", "w") as f:
            f.write(text + "\n")
        cmd = [c.format(out=base + ".raw.wav", txt=base + ".txt") for c in voice[1]]
        run(cmd)
        # 16 kHz mono, a quarter second of quiet around it, as a push to talk has.
        run(["sox", base + ".raw.wav", "-r", "16000", "-c", "1", "-b", "16", base + ".speech.wav",
             "norm", "-3", "pad", "0.25", "0.25"])
        return self.mix(base, base + ".speech.wav", noise_db)

    def noise_only(self, noise_db, seconds):
        self.n += 1
        base = os.path.join(self.folder, f"s{self.n:04d}")
        run(["sox", "-n", "-r", "16000", "-c", "1", "-b", "16", base + ".wav", "synth", str(seconds),
             "pinknoise", "gain", str(noise_db)])
        return base + ".wav"

    def mix(self, base, speech, noise_db):
        if noise_db is None:
            return speech
        length = subprocess.run(["soxi", "-D", speech], capture_output=True, text=True).stdout.strip()
        run(["sox", "-n", "-r", "16000", "-c", "1", "-b", "16", base + ".noise.wav", "synth", length,
             "pinknoise", "gain", str(noise_db)])
        run(["sox", "-m", speech, base + ".noise.wav", base + ".wav"])
        return base + ".wav"


def rms_dbfs(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    return float("nan")


def start_shift(d):
    d.send("voice on")
    for c in ("key enter", "char 1", "key enter", "tick 40"):
        d.send(c)
    st = d.ask("state")
    if not st["voice"]["on"]:
        return None
    return st


def scope(st):
    return [a for a in st["radar"]["aircraft"] if a["state"] in ("Airborne", "Waiting")]


def play(d, speaker, voice, noise_db, count, paced, results, latencies, n0):
    """Speaks `count` clearances to the shift's aircraft; appends (ok, said, got, want)."""
    n = n0
    for i in range(count):
        st = d.ask("state")
        if st["state"] != 5 or not st["radar"]:
            break
        planes = scope(st)
        airborne = [a for a in planes if a["state"] == "Airborne" and a["level"] >= 1]
        waiting = [a for a in planes if a["state"] == "Waiting"]
        n += 1
        if waiting and n % 5 == 0:
            a, kind = waiting[n % len(waiting)], "take off"
        elif airborne:
            a, kind = airborne[n % len(airborne)], KINDS[n % len(KINDS)]
        else:
            d.send("tick 10")
            continue
        text, lateral, heading, level = sentence(kind, a, n)
        stamp = "%05d " % st["radar"]["ticks"]
        want = [stamp + f"say {a['letter']}"] if lateral == "report" else \
            [stamp + w for w in keys_for(a, lateral, heading, level)]
        wav = speaker.speak(voice, text, noise_db)
        before = len(d.ask("log"))
        d.send(f"voice {wav}" + (" paced" if paced else ""))
        after = d.ask("log")
        got = after[before:]
        v = d.ask("state")["voice"]
        if paced and got == want:
            latencies.append(v["latencyMs"])
        results.append((got == want, text, got, want))
        d.send("tick 3")
    return n


def false_accepts(d, speaker, voice, noise_db, texts, results):
    for text in texts:
        wav = speaker.speak(voice, text, noise_db) if text else speaker.noise_only(noise_db or -25, 2)
        before = len(d.ask("log"))
        d.send(f"voice {wav}")
        got = d.ask("log")[before:]
        results.append((not got, text or "(noise)", got, []))
        d.send("tick 3")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--short", action="store_true")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--keep")
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    tool = missing_tool(("espeak-ng", "text2wave", "sox", "soxi"))
    if tool:
        print(f"measure-voice: {tool} is missing; skipped")
        return SKIP
    folder = args.keep or tempfile.mkdtemp(prefix="measure-voice-")
    os.makedirs(folder, exist_ok=True)
    speaker = Speaker(folder)
    voices = VOICES[:1] if args.short else VOICES
    noises = NOISES[:1] if args.short else NOISES
    per_condition = 8 if args.short else 16
    unrelated = UNRELATED[:2] + [""] * 2 if args.short else UNRELATED + [""]
    rows = []
    exact, rejects, latencies = [], [], []

    def condition(job):
        vi, voice, noise_name, noise_db, n0 = job
        d = Driver(args.game, args.seed + vi)
        if start_shift(d) is None:
            d.close()
            return None
        res, fa = [], []
        play(d, Speaker(os.path.join(folder, f"c{n0}")), voice, noise_db, per_condition, False, res, [], n0)
        false_accepts(d, Speaker(os.path.join(folder, f"f{n0}")), voice, noise_db, unrelated, fa)
        d.close()
        return voice[0], noise_name, res, fa

    jobs = []
    for vi, voice in enumerate(voices):
        for noise_name, noise_db in noises:
            jobs.append((vi, voice, noise_name, noise_db, len(jobs) * 1000))
            os.makedirs(os.path.join(folder, f"c{jobs[-1][4]}"), exist_ok=True)
            os.makedirs(os.path.join(folder, f"f{jobs[-1][4]}"), exist_ok=True)
    # Two conditions at a time (this kind of machine has two cores); the latency is
    # measured afterwards, alone.
    with concurrent.futures.ThreadPoolExecutor(max_workers=1 if args.short else 2) as pool:
        done = list(pool.map(condition, jobs))
    if any(r is None for r in done):
        print("measure-voice: the game has no recogniser (voice stays off); skipped")
        return SKIP
    for name, noise_name, res, fa in done:
        exact += res
        rejects += fa
        rows.append((name, noise_name, sum(r[0] for r in res), len(res), sum(not r[0] for r in fa), len(fa)))
        for ok, text, got, want in res + fa:
            if not ok:
                print(f"  [{name}, {noise_name}] \"{text}\": got {got} want {want}")
    if not args.short:
        for vi in (0, 2):
            d = Driver(args.game, args.seed + 100 + vi)
            start_shift(d)
            res = []
            os.makedirs(os.path.join(folder, f"lat{vi}"), exist_ok=True)
            play(d, Speaker(os.path.join(folder, f"lat{vi}")), VOICES[vi], None, 10, True, res, latencies, 0)
            d.close()
    print(f"{'voice':22} {'noise':14} {'exact':>9} {'false accepts':>14}")
    for v, nz, ok, tot, fa, ftot in rows:
        print(f"{v:22} {nz:14} {ok:4}/{tot:<4} {fa:6}/{ftot:<4}")
    ex = sum(r[0] for r in exact) / max(1, len(exact))
    fa = sum(not r[0] for r in rejects) / max(1, len(rejects))
    print(f"exact: {sum(r[0] for r in exact)}/{len(exact)} = {ex * 100:.1f} %")
    print(f"false accepts: {sum(not r[0] for r in rejects)}/{len(rejects)} = {fa * 100:.1f} %")
    if not args.short:
        for name, db in NOISES[1:]:
            probe = speaker.noise_only(db, 2)
            print(f"{name}: noise RMS {rms_dbfs(probe):.1f} dBFS (speech normalised to -3 dBFS peak)")
    if latencies:
        lat = sorted(latencies)
        print(f"latency, end of speech to clearance (paced, {len(lat)} sentences): median {statistics.median(lat):.0f} ms, "
              f"90th percentile {lat[int(0.9 * (len(lat) - 1))]:.0f} ms, max {lat[-1]:.0f} ms")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    if args.check:
        bad = ex < 0.97 or fa > 0.01 or (latencies and statistics.median(latencies) > 300)
        return 1 if bad else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
