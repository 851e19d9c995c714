#!/usr/bin/env python3
"""Every failure a player can reach, through the real program: replay files that are
missing, a folder, a pipe, empty, binary, huge or malformed; settings files that are
unreadable, binary, huge or absurd; options without their values; a missing
recording; no display; no audio device.
Each is explained by one message (the headless driver's "messages"; for the settings
file and the command line one line on the error stream), the game goes on, nothing hangs
and nothing repeats tick after tick. Cases that need a display server are skipped
without Xvfb; the unprivileged-user cases are in tests/e2e_saving_mounts.sh."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
if "TARMIVO_XVFB" not in os.environ:
    # The window's case runs on an X server of the test's own (the rest without one).
    os.execvp("bash", ["bash", os.path.join(HERE, "support", "xvfb.sh"), "--optional", sys.executable,
                       os.path.abspath(__file__)] + sys.argv[1:])
BIN = os.path.abspath(sys.argv[1])
SOURCE_ASSETS = os.path.join(HERE, "..", "assets")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def run(script, cwd, program, env=None, timeout=120):
    """Runs the headless game; returns (answers, error stream, seconds)."""
    started = time.monotonic()
    p = subprocess.Popen([program, "--headless", "--seed", "5"], cwd=cwd, env=env, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
    try:
        out, err = p.communicate(script, timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        raise SystemExit("FAIL: the game hung on:\n" + script)
    seconds = time.monotonic() - started
    if p.returncode != 0:
        raise SystemExit(f"FAIL: exit status {p.returncode} on:\n{script}\n{err[-2000:]}")
    answers = [json.loads(line) for line in out.splitlines() if line[:1] in "[{"]
    return answers, err, seconds


def states(answers):
    return [a for a in answers if isinstance(a, dict)]


with tempfile.TemporaryDirectory() as tmp:
    # The program's folder decides where replays and assets are looked for: a copy of
    # the program with the recordings beside it. Nothing may reach the real home.
    program = os.path.join(tmp, "tarmivo")
    shutil.copy(BIN, program)
    env = dict(os.environ, HOME=os.path.join(tmp, "home"), XDG_DATA_HOME="")
    play = os.path.join(tmp, "play")
    os.mkdir(play)

    def path(name):
        return os.path.join(tmp, name)

    # ---- replay files ----
    with open(path("empty.txt"), "w"):
        pass
    os.mkdir(path("folder.txt"))
    os.mkfifo(path("pipe.txt"))
    with open(path("binary.txt"), "wb") as f:
        f.write(bytes(range(256)) * 8 + b"\x00\x00garbage\x01\x02\r\n\xff\xfe")
    with open(path("huge.txt"), "wb") as f:
        f.truncate(100 * 1024 * 1024)  # sparse: 100 MB that cost no disk
    with open(path("malformed.txt"), "w", newline="") as f:
        f.write("Start time:66000 map:Atlanta\r\n00000 spawn spawn:0 fuel:9000 delay:0 flightplan:AD\r\n"
                "00005 fly away\r\n00010 up\r\n00900 end\r\n")
    with open(path("nothing-but-lines.txt"), "w") as f:
        f.write("\n" * 1200000)
    with open(path("mars.txt"), "w") as f:
        f.write("Start time:0 map:Mars\n00010 up\n")

    # What each file shows: the texts its one message must hold, and whether the
    # game is back in the main menu after a while (a replay without a radar waits
    # for Escape instead).
    replay_cases = [
        ("missing.txt", ["Cannot open file", path("missing.txt"), "No such file or directory"], True),
        ("folder.txt", ["Cannot open file", path("folder.txt"), "Is a directory"], True),
        ("pipe.txt", ["Cannot open file", path("pipe.txt"), "not a regular file"], True),
        ("empty.txt", ["No replay log in", path("empty.txt")], True),
        ("binary.txt", ["No start line", path("binary.txt") + ", line 1"], True),
        ("huge.txt", ["is too large", path("huge.txt"), "104857600 bytes"], True),
        ("malformed.txt", ["invalid command fly", path("malformed.txt") + ", line 3: 00005 fly away"], True),
        ("nothing-but-lines.txt", ["not a replay log", "more than 1000000 lines"], True),
        ("mars.txt", ["No map named \"Mars\"", path("mars.txt") + ", line 1"], False),
    ]
    for name, texts, back_in_menu in replay_cases:
        script = f"key enter\ndialog {path(name)}\nchar r\nstate\ntick 100\nstate\nkey escape\ntick 10\nstate\n"
        answers, err, seconds = run(script, play, program, env)
        first, later, last = states(answers)
        # The message comes when the file is loaded, or when the replay reaches the
        # damaged line; once.
        messages = first["messages"] + later["messages"] + last["messages"]
        check(len(messages) == 1 and all(t in messages[0] for t in texts),
              f"replay {name}: expected one message with {texts}, got {messages}")
        check(later["state"] == 3 if back_in_menu else later["state"] == 11,
              f"replay {name}: state {later['state']} after 100 ticks")
        check(last["state"] == 3, f"replay {name}: Escape did not lead back to the main menu")
        check(seconds < 30, f"replay {name}: took {seconds:.1f} s")
        check(err.count("message:") == 1, f"replay {name}: {err.count('message:')} messages on the error stream")

    # A huge file is refused before it is read: the game's memory stays as small as
    # with a good file.
    def peak_rss_mb(replay):
        p = subprocess.Popen([program, "--headless"], cwd=play, env=env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(f"key enter\ndialog {replay}\nchar r\ntick 5\n".encode())
        p.stdin.close()
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
        return usage.ru_maxrss / 1024

    small, huge = peak_rss_mb(path("malformed.txt")), peak_rss_mb(path("huge.txt"))
    check(huge < small + 20, f"a 100 MB replay file raised the peak memory from {small:.0f} MB to {huge:.0f} MB")

    # ---- settings files ----
    # The file the game writes when there is none.
    run("state\n", play, program, env)
    with open(os.path.join(play, "Tarmivo.ini"), newline="") as f:
        default = f.read()
    lines = default.split("\r\n")
    atari = default.replace("ColorScheme=C64", "ColorScheme=ATARI")
    clock_line = lines.index("Clock=$4EB8FF") + 1  # the Atari section's Clock, 1-based
    settings_cases = [
        # name, content (None: a folder), texts of the one message, scheme in use
        ("binary", b"[Main]\r\nColorScheme=ATARI\r\n\x00\x01\x02\xff\r\n", ["line 3", "not a text file", "C64"], "C64"),
        ("no section", "[Main]\r\nColorScheme=Night\r\n".encode(), ["line 2", "ColorScheme=Night", "C64"], "C64"),
        ("no scheme", b"just some text\r\n", ["[Main] has no ColorScheme", "C64"], "C64"),
        ("bad values", atari.replace("Clock=$4EB8FF", "Clock=blue").replace("Capitol=$FFFFFF", "Capitol=$7FFFFFFF")
         .encode(), [f"line {clock_line}", "Clock=blue", "is not a colour", "1 more line"], "ATARI"),
        ("huge", b"[Main]\r\nColorScheme=C64\r\n" + b";" * (2 << 20), ["too large", "C64"], "C64"),
        ("folder", None, ["Tarmivo.ini", "Is a directory", "C64"], "C64"),
    ]
    for name, content, texts, scheme in settings_cases:
        folder = path("settings-" + name.replace(" ", "-"))
        os.mkdir(folder)
        ini = os.path.join(folder, "Tarmivo.ini")
        if content is None:
            os.mkdir(ini)
        else:
            with open(ini, "wb") as f:
                f.write(content)
        answers, err, _ = run("state\ntick 50\nkey enter\nstate\n", folder, program, env)
        first, later = states(answers)
        # One line on the error stream at start, and no message box to click away.
        lines = [l for l in err.splitlines() if ini in l]
        check(len(lines) == 1 and lines[0].startswith("tarmivo: ") and all(t in lines[0] for t in texts),
              f"settings {name}: expected one line with {texts} and the path, got {err}")
        check(first["messages"] == [] and later["messages"] == [] and "message:" not in err,
              f"settings {name}: a message box: {first['messages']} {later['messages']}")
        check(first["colourScheme"] == scheme, f"settings {name}: scheme {first['colourScheme']}")
        check(later["state"] == 3, f"settings {name}: the game did not go on")
        if content is not None:
            with open(ini, "rb") as f:
                check(f.read() == content, f"settings {name}: the file was changed")

    # ---- the command line: an option given without its value ----
    for option in ("--scale", "--seed", "--replay", "--script"):
        for args in ([option], ["--headless", option], [option, "--headless"]):
            p = subprocess.run([program] + args, cwd=play, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                               text=True, timeout=60)
            check(p.returncode == 2 and p.stderr.startswith(f"tarmivo: {option} needs a value\n")
                  and "unknown option" not in p.stderr, f"{' '.join(args)}: status {p.returncode}, {p.stderr!r}")

    # ---- a missing recording ----
    game = path("game")
    os.mkdir(game)
    shutil.copy(BIN, os.path.join(game, "tarmivo"))
    shutil.copytree(os.path.join(SOURCE_ASSETS, "sounds"), os.path.join(game, "assets", "sounds"))
    effects = os.path.join(game, "assets", "sounds", "effects")
    missing = sorted(os.listdir(effects))[0]
    os.remove(os.path.join(effects, missing))
    script = "key enter\nchar 1\nkey enter\ntick 20\nchar a\nkey up\nkey enter\ntick 300\nchar b\nkey enter\n" \
             "tick 300\nstate\n"
    answers, err, _ = run(script, play, os.path.join(game, "tarmivo"), env)
    reports = [l for l in err.splitlines() if missing in l]
    check(len(reports) == 1 and "not loaded" in reports[0], f"missing recording: reports {reports}")
    last = states(answers)[-1]
    check(last["state"] == 5 and last["messages"] == [], f"missing recording: the shift did not go on quietly")

    # ---- no recordings at all ----
    silent = path("silent")
    os.makedirs(os.path.join(silent, "assets"))
    shutil.copy(BIN, os.path.join(silent, "tarmivo"))
    answers, err, _ = run(script, play, os.path.join(silent, "tarmivo"), env)
    reports = [l for l in err.splitlines() if "no sound recordings" in l]
    check(len(reports) == 1 and "playing without sound" in reports[0], f"no recordings: reports {reports}")
    last = states(answers)[-1]
    check(last["state"] == 5 and last["messages"] == [], "no recordings: the shift did not go on quietly")

    # ---- no display ----
    quiet_env = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    p = subprocess.run([program], cwd=play, env=quiet_env, capture_output=True, text=True, timeout=60)
    # (The desktop's libraries may add lines of their own.)
    lines = [l for l in p.stderr.splitlines() if l.startswith("tarmivo:")]
    check(p.returncode == 1 and len(lines) == 1 and ("display" in lines[0] or "no window" in lines[0]),
          f"no display: status {p.returncode}, error stream {p.stderr}")

    # ---- no audio device (the window, on tests/support/xvfb.sh's X server) ----
    display = os.environ.get("TARMIVO_XVFB")
    if display:
        # Without a sound card SDL's own choice (ALSA) fails as on a player's machine,
        # and ALSA's complaints must stay off the terminal; with one, a driver that
        # does not exist stands in for it.
        try:
            with open("/proc/asound/cards") as f:
                no_card = "no soundcards" in f.read()
        except OSError:
            no_card = True
        window_env = dict(env, DISPLAY=display, SDL_AUDIODRIVER="no-such-device")
        if no_card:
            window_env.pop("SDL_AUDIODRIVER")
        window_env.pop("SDL_VIDEODRIVER", None)
        g = subprocess.Popen([program, "--seed", "3"], cwd=play, env=window_env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, errors="replace")
        err_lines = []
        no_sound = threading.Event()

        def read_errors():
            for line in g.stderr:
                err_lines.append(line)
                if "no sound" in line:
                    no_sound.set()

        reader = threading.Thread(target=read_errors, daemon=True)
        reader.start()
        try:
            # The report of the missing sound device is a sign that the game is up with
            # its signal handlers: the device is tried only after them (and after the
            # window has opened).
            deadline = time.monotonic() + 60
            while not no_sound.wait(0.1) and g.poll() is None and time.monotonic() < deadline:
                pass
            check(no_sound.is_set(), f"no audio device: no report within 60 s (status {g.poll()})")
            if no_sound.is_set():
                g.send_signal(signal.SIGUSR1)  # the demo: radio calls and effects
                time.sleep(3)  # that play for a while
                check(g.poll() is None, "no audio device: the game did not keep running")
                g.send_signal(signal.SIGUSR2)  # the quit message
            g.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        finally:
            if g.poll() is None:
                g.kill()
                g.wait()
            reader.join(10)
        err = "".join(err_lines)
        reports = [l for l in err.splitlines() if "no sound" in l]
        check(g.returncode == 0, f"no audio device: exit status {g.returncode}")
        check(len(reports) == 1, f"no audio device: {len(reports)} reports: {err[-500:]}")
        check("ALSA lib" not in err, f"no audio device: ALSA's own messages: {err[-500:]}")
    else:
        print("SKIP: no audio device (no X server: Xvfb is not installed)")

if failures:
    sys.exit(f"e2e_bad_inputs: {len(failures)} failures")
print("e2e_bad_inputs: ok")
