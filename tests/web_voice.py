#!/usr/bin/env python3
"""A clearance spoken into the page: chromium's fake microphone plays a WAV of a
controller's sentence (festival's voice, with silence around it, over and over), the
test holds the talk key (Tab) from one pause to the next, and the page's recogniser
must issue the clearance with exactly the log lines the native driver's `voice`
writes for the same WAV. Then the same with the server shut down and the page
reloaded: the recogniser, fetched once, works offline. A browser with no microphone
turns voice off with one line and plays on. The page honours the settings file as the
window does: with TalkKey=F5 that key talks and Tab no longer does; with OpenMic=1 the
sentence issues the clearance with no key held; with Voice=0 voice stays off. Prints the time from the talk key's
release to the words on the page (the game acts on them at its next tick).

    web_voice.py PROGRAM WEB_DIR [--shots DIR]

Exits 77 (skipped) without festival or sox to make the recording, or when the browser
build has no recogniser (web.sh builds one where it can fetch the sources)."""
import functools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from devtools import Browser, DevToolsError  # noqa: E402
from web_browser import (SEED, fail, keep_shot, page_arguments, serve, step_game,  # noqa: E402
                         wait_ready)

SKIP = 77
# A shift of the first skill level, its first aircraft (A, "UN 637") waiting for its
# take-off clearance.
KEYS = ["key enter", "char 1", "key enter", "tick 50"]
SENTENCE = "United six three seven, climb to three thousand."
# The recogniser's words for it, as the game's grammar spells them.
WORDS = "united six three seven climb to three thousand"
QUIET, LOUD = 0.003, 0.02  # the microphone's RMS level in silence and in speech
# The page's settings file in its stored home folder.
SETTINGS = "/home/web_user/.config/tarmivo/Tarmivo.ini"
VIRTUAL_KEYS = {"Tab": 9, "F5": 116}


def make_recording(folder):
    """The sentence at 16 kHz mono with a second and a half of silence either side."""
    if not shutil.which("text2wave") or not shutil.which("sox"):
        print("web_voice: skipped, festival's text2wave or sox is missing (tools/deps.sh --test)")
        sys.exit(SKIP)
    text = os.path.join(folder, "sentence.txt")
    raw = os.path.join(folder, "sentence-raw.wav")
    wav = os.path.join(folder, "sentence.wav")
    with open(text, "w") as f:
        f.write(SENTENCE + "\n")
    subprocess.run(["text2wave", text, "-o", raw], check=True, capture_output=True)
    subprocess.run(["sox", raw, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "1.5", "1.5"],
                   check=True, capture_output=True)
    return wav


def native_log(program, wav, folder):
    """The log before the sentence and after it, from the native driver."""
    script = KEYS + ["log", "voice on", "voice " + wav, "log"]
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "data"), SDL_AUDIODRIVER="dummy")
    run = subprocess.run([os.path.abspath(program), "--headless", "--seed", str(SEED)],
                         input="\n".join(script) + "\n", text=True, capture_output=True, cwd=folder,
                         env=env, timeout=300)
    if run.returncode != 0:
        fail("the native driver failed: " + run.stderr[-2000:])
    logs = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("[")]
    if len(logs) != 2:
        fail("the native driver printed no two logs:\n" + run.stdout[-2000:])
    before, after = logs
    return after[len(before):]


def level(browser):
    return browser.evaluate("window.tarmivo.voice().level")


def wait_level(browser, done, seconds, what, hold=0.0):
    """Until the microphone's level has met done() for `hold` seconds on end."""
    deadline = time.monotonic() + seconds
    since = None
    while time.monotonic() < deadline:
        if done(level(browser)):
            since = since or time.monotonic()
            if time.monotonic() - since >= hold:
                return
        else:
            since = None
        time.sleep(0.02)
    fail("the microphone never went " + what, browser)


def key_event(browser, kind, key):
    vk = VIRTUAL_KEYS[key]
    browser.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                            "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})


def speak(browser, key):
    """Holds the talk key over one whole sentence of the looping recording: pressed in
    the pause after a sentence, let go in the pause after the next. A pause is longer
    than the comma's within the sentence."""
    pause = 0.8
    wait_level(browser, lambda v: v > LOUD, 10, "loud")
    wait_level(browser, lambda v: v < QUIET, 10, "quiet after speech", pause)
    key_event(browser, "rawKeyDown", key)
    wait_level(browser, lambda v: v > LOUD, 10, "loud while talking")
    wait_level(browser, lambda v: v < QUIET, 10, "quiet after the sentence", pause)
    key_event(browser, "keyUp", key)


def turn_voice_on(browser, key="Tab"):
    """The first press of the talk key fetches the recogniser and opens the microphone."""
    browser.press(key)
    browser.wait_for("window.tarmivo.voice().state !== 'loading'", timeout=60)
    state = browser.evaluate("window.tarmivo.voice().state")
    if state != "ready":
        fail("voice did not come on: " + state + " (" + browser.evaluate(
            "document.getElementById('message').textContent") + ")", browser)


def start_shift(browser, step):
    for line in KEYS:
        kind, arg = line.split(" ", 1)
        if kind == "tick":
            step(int(arg))
        else:
            browser.press({"enter": "Enter"}.get(arg, arg))


def play_sentence(browser, step, key="Tab"):
    """From the shift's start: the keys, then the sentence; the log lines it added and
    the recogniser's time from the end of speech to its words."""
    start_shift(browser, step)
    before = browser.evaluate("window.tarmivo.log()")
    heard_count = browser.evaluate("window.tarmivo.voice().count")
    speak(browser, key)
    browser.wait_for("window.tarmivo.voice().count > %d" % heard_count, timeout=30)
    voice = browser.evaluate("window.tarmivo.voice()")
    if voice["heard"] != WORDS:
        fail("the page heard %r, not %r" % (voice["heard"], WORDS), browser)
    step(1)  # the sentence acts between ticks
    after = browser.evaluate("window.tarmivo.log()")
    if after[:len(before)] != before:
        fail("the log changed before the sentence", browser)
    return after[len(before):], voice


def with_settings(browser, url, lines):
    """The page's stored settings file gains these lines under [Main]; the page is
    loaded again, as a player's next visit would read them."""
    browser.evaluate("""(() => {
      const path = %s;
      const text = FS.readFile(path, {encoding: 'utf8'});
      FS.writeFile(path, text.replace(/\\[Main\\]\\r?\\n/, found => found + %s));
      Module.tarmivoPage.storeFile(path);
      return window.tarmivo.whenSaved();
    })()""" % (json.dumps(SETTINGS), json.dumps("".join(line + "\r\n" for line in lines))))
    browser.navigate(url)
    wait_ready(browser)


def settings(browser_class, args, expected, folder):
    """TalkKey=F5: F5 talks, Tab does nothing, the help names F5. Then OpenMic=1: the
    recording's sentence issues the clearance with no key held (one press opens the
    microphone, as the browser wants a player's act before it). Then Voice=0: voice
    stays off."""
    server = serve(args.web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = browser_class(log=open(os.path.join(folder, "chromium-settings.log"), "w"))
    step = functools.partial(step_game, browser)
    shot = functools.partial(keep_shot, browser, args.shots)
    try:
        browser.open_page()
        browser.navigate(url)
        wait_ready(browser)
        with_settings(browser, url, ["TalkKey=F5"])
        browser.press("Tab")
        if browser.evaluate("window.tarmivo.voice().state") != "off":
            fail("with TalkKey=F5, Tab still turned voice on", browser)
        turn_voice_on(browser, "F5")
        lines, _ = play_sentence(browser, step, "F5")
        if lines != expected:
            fail("with TalkKey=F5, the log lines %s differ from the native %s" % (lines, expected), browser)
        browser.press("F1")
        shot("voice-help-f5")

        with_settings(browser, url, ["OpenMic=1"])
        start_shift(browser, step)
        before = browser.evaluate("window.tarmivo.log()")
        browser.press("F5")
        browser.wait_for("window.tarmivo.voice().state !== 'loading'", timeout=60)
        # A sentence the microphone came in on halfway may be heard first: it is
        # refused and changes nothing.
        browser.wait_for("window.tarmivo.voice().heard === %s" % json.dumps(WORDS), timeout=60)
        if browser.evaluate("window.tarmivo.voice().talking"):
            fail("with OpenMic=1, the page still talks after the sentence", browser)
        step(1)
        lines = browser.evaluate("window.tarmivo.log()")[len(before):]
        if lines != expected:
            fail("with OpenMic=1, the log lines %s differ from the native %s" % (lines, expected), browser)
        shot("voice-open-mic")

        # Voice=0: talking (as the pad's trigger does it; F5 is the browser's own key
        # again) turns nothing on, the page says nothing of it, and no Talk button shows.
        with_settings(browser, url, ["Voice=0"])
        line = browser.evaluate("document.getElementById('message').textContent")
        browser.evaluate("window.tarmivo.talk(true), window.tarmivo.talk(false)")
        if browser.evaluate("window.tarmivo.voice().state") != "off":
            fail("with Voice=0, talking turned voice on", browser)
        if browser.evaluate("document.getElementById('message').textContent") != line:
            fail("with Voice=0, the page spoke of voice", browser)
        if not browser.evaluate("document.querySelector('button[data-action=\"talk\"]').hidden"):
            fail("with Voice=0, the page offers its Talk button", browser)
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()


def no_microphone(web_dir, folder):
    """A browser with no microphone: the talk key turns voice off with one line that
    says why, and the game plays on."""
    server = serve(web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = Browser(log=open(os.path.join(folder, "chromium-no-microphone.log"), "w"))
    try:
        browser.open_page()
        browser.navigate(url)
        wait_ready(browser)
        browser.press("Tab")
        browser.wait_for("window.tarmivo.voice().state === 'failed'", timeout=60)
        line = browser.evaluate("document.getElementById('message').textContent")
        if not line.startswith("Voice off: "):
            fail("without a microphone the page says %r" % line, browser)
        browser.press("Tab")  # said once
        if browser.evaluate("document.getElementById('message').textContent") != line:
            fail("the second press said something else", browser)
        for key in ("Enter", "1", "Enter"):
            browser.press(key)
        step_game(browser, 50)
        if browser.evaluate("window.tarmivo.state()")["state"] != 5:
            fail("without a microphone the shift did not start", browser)
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()


def visit_and_speak(browser, url, step, expected, figures, when):
    """A visit in which voice comes on and the recording issues the native log's lines;
    its figures are named after `when` ("" or "offline, ")."""
    browser.navigate(url)
    wait_ready(browser)
    turn_voice_on(browser)
    figures[when + "first press to voice on (ms)"] = round(browser.evaluate("window.tarmivo.voice().readyMs"))
    lines, voice = play_sentence(browser, step)
    if lines != expected:
        fail("%sthe page's log lines %s differ from the native %s" % (when, lines, expected), browser)
    figures[when + "talk key up to words on the page (ms)"] = round(voice["releaseToWordsMs"], 1)
    return voice


def main():
    args = page_arguments()
    if not os.path.isfile(os.path.join(args.web_dir, "voice.wasm")):
        print("web_voice: skipped, %s holds no speech recogniser (web.sh says why)" % args.web_dir)
        sys.exit(SKIP)
    folder = tempfile.mkdtemp(prefix="tarmivo-voice-")
    wav = make_recording(folder)
    expected = native_log(args.program, wav, folder)
    if not expected:
        fail("the native driver's `voice` issued nothing for the recording")

    class MicrophoneBrowser(Browser):
        FLAGS = Browser.FLAGS + ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
                                 "--use-file-for-fake-audio-capture=" + wav]

    server = serve(args.web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = MicrophoneBrowser(log=open(os.path.join(folder, "chromium.log"), "w"))
    shot = functools.partial(keep_shot, browser, args.shots)
    step = functools.partial(step_game, browser)
    figures = {}
    try:
        browser.open_page()
        voice = visit_and_speak(browser, url, step, expected, figures, "")
        figures["decoder's last words (ms)"] = round(voice["ms"], 1)
        shot("voice-issued")
        if browser.evaluate("window.tarmivo.voice().game") != {"heard": WORDS, "understood": True}:
            fail("the game did not say it understood: %s" % browser.evaluate("window.tarmivo.voice().game"),
                 browser)
        # The page's state says of voice what the driver's says.
        said = browser.evaluate("window.tarmivo.state().voice")
        if said != {"on": True, "listening": False, "heard": WORDS, "understood": True}:
            fail("the page's state says of voice: %s" % said, browser)

        # Offline: the recogniser's files were kept when they were first fetched.
        browser.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
        browser.wait_for("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                         ".then(all => all.some(list => list.filter(r => /voice/.test(r.url)).length >= 5))",
                         timeout=30)
        server.shutdown()
        server.server_close()
        visit_and_speak(browser, url, step, expected, figures, "offline, ")
        shot("voice-offline")
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()
    settings(MicrophoneBrowser, args, expected, folder)
    no_microphone(args.web_dir, folder)
    print("web_voice:", json.dumps(figures))
    print("web_voice: ok")


if __name__ == "__main__":
    main()
