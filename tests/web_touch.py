#!/usr/bin/env python3
"""The touch controls during a shift, in a headless chromium held upright like a phone:
Say after a letter gives that aircraft's report (and, with nothing selected, says it
waits for a letter); the picture as wide as the page lets it be with every button in
reach, with 26 letters too, at 390 x 844 and 360 x 640; a letter button that stays is
never replaced; one rumble per conflict however long it lasts; and the picture of the
shift opens over the game after the evaluation.

    web_touch.py PROGRAM WEB_DIR [--shots DIR]

PROGRAM is the native game, WEB_DIR the browser build (./web.sh makes build-web/).
With --shots, screenshots of the page are kept in DIR."""
import functools
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from devtools import Browser, DevToolsError  # noqa: E402
from web_browser import (SEED, canvas_rgb, compare, fail, game_state, keep_shot, native_pictures,  # noqa: E402
                         page_arguments, serve, step_game, wait_ready)
from web_phone import centre, check_layout  # noqa: E402

START = ["key enter", "char 1", "key enter"]
# Say after A: the selection let go, then A's report, as Escape and Shift+A do.
SAY = START + ["tick 50", "char a", "tick 5", "key escape", "char A shift", "tick 3", "SHOT"]
# This seed's Trainee shift, left to itself, holds one conflict for many rounds of its
# alert before the two collide.
CONFLICT_TICKS = 2300
ALL_LETTERS = "abcdefghijklmnopqrstuvwxyz"
# The phones held upright, at the screen densities phones have.
UPRIGHT = [(390, 844, 2), (390, 844, 3), (360, 640, 2)]
# The most the layout may leave between the picture and the controls when the picture
# is not as wide as the page, and between the letters and the arrows (CSS pixels).
MAX_SLACK = 16

CONTROLS = """(() => {
  const r = e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  const letters = [...document.querySelectorAll('#letters button')].map(r);
  const below = [...document.querySelectorAll('#pad-a button, #pad-b button')].map(r);
  return { canvas: r(document.getElementById('screen')), width: innerWidth,
           controlsTop: Math.min(...below.map(b => b[1])),
           lettersBottom: letters.length ? Math.max(...letters.map(b => b[3])) : null,
           arrowsTop: Math.min(...[...document.querySelectorAll('#pad-b button')].map(b => r(b)[1])) };
})()"""


def tap_button(browser, label):
    browser.tap(*centre(browser, 'button[aria-label="%s"]' % label))


def say_text(browser):
    return browser.evaluate("(() => { const b = document.querySelector('[data-action=\"report\"]');"
                            " const r = b.getBoundingClientRect();"
                            " return [b.textContent, r.top >= 0 && r.bottom <= innerHeight && b.offsetParent !== null]; })()")


def check_upright(browser, width, height, what):
    """Every button in reach (web_phone's rules), the picture as wide as the page or
    as tall as the controls leave room for, the letters straight above the arrows."""
    names = check_layout(browser, width, height)
    got = browser.evaluate(CONTROLS)
    left, top, right, bottom = got["canvas"]
    where = "%d x %d, %s" % (width, height, what)
    if right - left < got["width"] - MAX_SLACK and got["controlsTop"] - bottom > MAX_SLACK:
        fail("%s: the picture is %.0f wide in a page %d wide, with %.0f px empty under it"
             % (where, right - left, got["width"], got["controlsTop"] - bottom), browser)
    if got["lettersBottom"] is not None and got["arrowsTop"] - got["lettersBottom"] > MAX_SLACK:
        fail("%s: %.0f px empty between the letters and the arrows"
             % (where, got["arrowsTop"] - got["lettersBottom"]), browser)
    return names


def native_conflict_ticks(program, folder):
    """How long the scene's conflict lasts by the time the page is asked for its rumbles."""
    run = subprocess.run([os.path.abspath(program), "--headless", "--seed", str(SEED)],
                         input="\n".join(START + ["tick %d" % CONFLICT_TICKS, "state"]) + "\n", text=True,
                         capture_output=True, cwd=folder, env=dict(os.environ, HOME=folder, SDL_AUDIODRIVER="dummy"),
                         timeout=300)
    if run.returncode != 0:
        fail("the native driver failed: " + run.stderr[-2000:])
    return json.loads(run.stdout.splitlines()[-1])["radar"]["stats"]["ConflictTicks"]


def main():
    args = page_arguments()
    folder = tempfile.mkdtemp(prefix="tarmivo-touch-")
    said = native_pictures(args.program, SAY, folder)[0]
    conflict_ticks = native_conflict_ticks(args.program, folder)
    if conflict_ticks < 3 * 13:
        fail("the scene's conflict lasts %d ticks, too few rounds of its alert to count rumbles" % conflict_ticks)

    server = serve(args.web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = Browser(log=open(os.path.join(folder, "chromium.log"), "w"))
    shot = functools.partial(keep_shot, browser, args.shots)
    ready = functools.partial(wait_ready, browser)
    step = functools.partial(step_game, browser)

    def into_shift(width, height, scale):
        browser.emulate_device(width, height, scale=scale)
        browser.navigate(url)
        ready()
        for key in ("Enter", "1", "Enter"):
            browser.press(key)
        if game_state(browser)["state"] != 5:
            fail("no shift: %s" % game_state(browser), browser)

    try:
        browser.open_page(390, 844)

        # Say after a letter: the report, as the keys give it.
        into_shift(390, 844, 2)
        step(50)
        tap_button(browser, "Select A")
        step(5)
        tap_button(browser, "Report")
        step(3)
        compare("say-after-a-letter", canvas_rgb(browser), said, folder, args.shots)
        # With nothing selected Say waits for a letter, and says so where it is.
        text, seen = say_text(browser)
        if text != "Say":
            fail("Say reads %r after the report" % text, browser)
        tap_button(browser, "Report")
        text, seen = say_text(browser)
        if text != "TAP A LETTER" or not seen:
            fail("Say waiting for a letter reads %r (in view: %s)" % (text, seen), browser)
        shot("touch-say-waits")
        check_upright(browser, 390, 844, "Say waiting")
        tap_button(browser, "Report")
        if say_text(browser)[0] != "Say":
            fail("a second Say did not give up waiting", browser)

        # A letter button that stays is the same button while others come and go (the
        # page's letters stand in for aircraft coming and going).
        def letters_after(letters):
            browser.evaluate("window.tarmivo.touchLetters = %s; window.tarmivo.step(1)" % json.dumps(letters))
            got = browser.evaluate("[...document.querySelectorAll('#letters button')]"
                                   ".map(b => [b.dataset.char, !!b.dataset.kept])")
            browser.evaluate("document.querySelectorAll('#letters button').forEach(b => b.dataset.kept = '1')")
            return got
        letters_after("abd")
        for letters, want in [("abcd", [["a", True], ["b", True], ["c", False], ["d", True]]),
                              ("bdz", [["b", True], ["d", True], ["z", False]]),
                              ("bdz", [["b", True], ["d", True], ["z", True]])]:
            got = letters_after(letters)
            if got != want:
                fail("letter buttons for %s (same button: true) are %s" % (letters, got), browser)
        browser.evaluate("window.tarmivo.touchLetters = null")

        # Upright phones in a shift: the scene's own letters, then all 26.
        for width, height, scale in UPRIGHT:
            into_shift(width, height, scale)
            step(50)
            check_upright(browser, width, height, "a shift")
            shot("touch-shift-%dx%d@%d" % (width, height, scale))
            browser.evaluate("window.tarmivo.touchLetters = %s; window.tarmivo.step(1)" % json.dumps(ALL_LETTERS))
            names = check_upright(browser, width, height, "26 letters")
            missing = [c for c in ALL_LETTERS.upper() if "Select " + c not in names]
            if missing:
                fail("%d x %d: no button in reach for %s" % (width, height, missing), browser)
            shot("touch-26-%dx%d@%d" % (width, height, scale))

        # One rumble for the conflict, however many rounds its alert has; the crash
        # that ends it has its long pulse.
        into_shift(390, 844, 2)
        step(CONFLICT_TICKS)
        rumbles = browser.evaluate("window.tarmivo.rumbles")
        conflicts = [r for r in rumbles if r[1] < 1]
        crashes = [r for r in rumbles if r[1] >= 1]
        if len(conflicts) != 1 or len(crashes) != 1 or crashes[0][0] <= conflicts[0][0]:
            fail("a conflict of %d ticks and a collision rumbled %s" % (conflict_ticks, rumbles), browser)

        # The shift's end and the evaluation: its picture opens over the game.
        step(6060 - CONFLICT_TICKS)
        browser.press("Enter")
        step(5)
        if game_state(browser)["state"] != 9:
            fail("no evaluation: %s" % game_state(browser), browser)
        browser.wait_for("window.tarmivo.shiftPicture() !== null", timeout=60)
        step(1)
        tap_button(browser, "Picture of the shift")
        box = browser.evaluate("(() => { const b = document.getElementById('shift-picture').getBoundingClientRect();"
                               " return [b.left, b.top, b.right, b.bottom, innerWidth, innerHeight]; })()")
        left, top, right, bottom, inner_w, inner_h = box
        if right - left < inner_w / 2 or left < 0 or top < 0 or right > inner_w + 0.5 or bottom > inner_h + 0.5:
            fail("the picture of the shift shows at %s" % box, browser)
        shot("touch-shift-picture")
        tap_button(browser, "Close the picture")
        if browser.evaluate("document.getElementById('shift-picture').getBoundingClientRect().width") != 0:
            fail("the picture of the shift stayed open", browser)
        check_upright(browser, 390, 844, "the evaluation")
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()
    print("web_touch: ok")


if __name__ == "__main__":
    main()
