#!/usr/bin/env python3
"""The training in the browser page, played twice by a player without a keyboard: on
a phone by taps alone (a tap on the title, the main menu's Training button, then the
letter buttons, the aircraft's strip on the canvas, Say, OK, Esc and the arrows), and
with a pad alone (the first visit's offer taken by south, and the main menu's
training line). Each lesson comes in its turn, the last one ends on the main menu, and
the lessons' texts name the buttons of the player's device, never the keyboard's.

    web_training.py PROGRAM WEB_DIR [--shots DIR]

PROGRAM is the native game (unused: the lessons need no native pictures), WEB_DIR the
browser build (./web.sh makes build-web/). With --shots, screenshots of the page are
kept in DIR."""
import functools
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "web"))
sys.path.insert(0, os.path.join(HERE, "support"))
from devtools import Browser, DevToolsError  # noqa: E402
from training_lessons import DONE_NOTICE, LESSONS, PAD_TO_TRAINING, wrong_words  # noqa: E402
from web_browser import (FAKE_PAD, PAD_SOUTH, fail, game_state, keep_shot, page_arguments, serve,  # noqa: E402
                         step_game, wait_ready)
from web_phone import centre  # noqa: E402

SEED = 5
# The pad's buttons in the standard mapping's numbers, by their names and by the
# shift's buttons they are (east lets go, start pauses).
PAD = {"south": PAD_SOUTH, "issue": PAD_SOUTH, "cancel": 1, "west": 2, "rb": 5, "pause": 9,
       "up": 12, "down": 13, "left": 14, "right": 15}
# The touch page's buttons for the shift's own buttons (their aria-labels). Esc pauses
# a shift, as its key does.
TOUCH = {"cancel": "Cancel", "issue": "Issue", "pause": "Cancel", "up": "Up", "down": "Down",
         "left": "Left", "right": "Right"}

# A point of the game's picture (its 650 x 560 pixels) on the page: the canvas is
# scaled to fit its box and centred in it.
GAME_POINT = """(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  const s = Math.min(r.width / 650, r.height / 560);
  return [r.left + (r.width - 650 * s) / 2 + (%f + 0.5) * s, r.top + (r.height - 560 * s) / 2 + (%f + 0.5) * s];
})()"""


def lesson(s):
    return s["training"]["lesson"] if "training" in s else None


class Player:
    """One way of playing the lessons in the page: how a step is pressed."""

    def __init__(self, browser):
        self.browser = browser
        self.state = functools.partial(game_state, browser)
        self.step = functools.partial(step_game, browser)

    def aircraft(self, plan):
        found = [a for a in self.state()["radar"]["aircraft"] if a["plan"] == plan]
        if not found:
            fail("no aircraft flies %s now" % plan, self.browser)
        return found[0]

    def play(self, step):
        if step[0] == "tick":
            self.step(step[1])
        elif step[0] == "still":
            # Until the scope stands still for the player: bounded, so a lesson that
            # never gets there fails.
            for _ in range(400):
                before = self.state()["radar"]["ticks"]
                self.step(5)
                if self.state()["radar"]["ticks"] == before:
                    return
            fail("the scope never stopped for the player: %s" % self.state().get("training"), self.browser)
        else:
            self.press(step)


class Taps(Player):
    """A phone's player: the page's touch buttons, and the aircraft's strip on the
    canvas every other time an aircraft is selected."""

    def __init__(self, browser):
        super().__init__(browser)
        self.selections = 0

    def button(self, label):
        self.browser.tap(*centre(self.browser, 'button[aria-label="%s"]' % label))

    def press(self, step):
        if step[0] == "say":
            # Say waits for a letter; the letter's button then asks for the report.
            self.button("Report")
            self.button("Select " + self.aircraft(step[1])["letter"].upper())
        elif step[0] == "sel":
            letter = self.aircraft(step[1])["letter"].upper()
            self.selections += 1
            if self.selections % 2:
                self.button("Select " + letter)
            else:
                # The aircraft's column of the strip across the top of the scope.
                slot = ord(letter) - ord("A") + 1
                self.browser.tap(*self.browser.evaluate(GAME_POINT % (10 + 134 + 16 * (slot + 4) + 8, 50)))
            if (self.state()["radar"]["selected"] or "").upper() != letter:
                fail("a tap did not select %s (%s)" % (letter, "button" if self.selections % 2 else "strip"),
                     self.browser)
        else:
            self.button(TOUCH[step[0]])


class Pad(Player):
    """A pad's player: the shoulders step through the aircraft until the one wanted is
    selected; west asks the selected one for a report."""

    def button(self, name):
        # Held over two of the page's looks at the pads and let go in a third.
        for down in ("true", "true", "false"):
            self.browser.evaluate("window.__pad.hold(%d, %s); window.tarmivo.padFrame()" % (PAD[name], down))

    def press(self, step):
        if step[0] in ("sel", "say"):
            want = self.aircraft(step[1])["letter"].upper()
            for _ in range(27):
                if (self.state()["radar"]["selected"] or "").upper() == want:
                    break
                self.button("rb")
            else:
                fail("the pad's shoulders never reached %s" % want, self.browser)
            if step[0] == "say":
                self.button("west")
        else:
            self.button(step[0])


def play_training(player, device):
    """Every lesson's steps, from lesson 1 on: each lesson in its turn, the main menu
    after the last, and the texts in the device's words."""
    texts = []
    for n in range(1, 13):
        for step in LESSONS[n]:
            s = player.state()
            if lesson(s) != n:
                fail("by %s: lesson %s where lesson %d was, before %s: %s"
                     % (device, lesson(s), n, step, s.get("training")), player.browser)
            texts.append(s["training"]["text"])
            player.play(step)
    s = player.state()
    if s["state"] != 3 or "training" in s or s["notice"] != DONE_NOTICE:
        fail("by %s: after the last lesson, state %s, %s, %r" % (device, s["state"], s.get("training"), s["notice"]),
             player.browser)
    unsaid, foreign = wrong_words(device, texts)
    if unsaid or foreign:
        fail("by %s: the lessons never say %s, and say %s" % (device, unsaid, foreign), player.browser)


def main():
    args = page_arguments()
    folder = tempfile.mkdtemp(prefix="tarmivo-training-")
    server = serve(args.web_dir)
    base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    url = base + "?seed=%d&test=1" % SEED
    browser = Browser(log=open(os.path.join(folder, "chromium.log"), "w"))
    shot = functools.partial(keep_shot, browser, args.shots)
    state = functools.partial(game_state, browser)
    took = {}
    try:
        # ---- a phone, by taps alone ----
        started = time.monotonic()
        browser.open_page(390, 844)
        browser.emulate_device(390, 844, scale=2)
        browser.navigate(url)
        wait_ready(browser)
        taps = Taps(browser)
        browser.tap(*centre(browser, "#screen"))  # the title: a tap anywhere goes on
        if state()["state"] != 3:
            fail("a tap on the title did not open the main menu: %s" % state(), browser)
        taps.button("Training")
        if lesson(state()) != 1:
            fail("the main menu's Training button did not start the training: %s" % state(), browser)
        shot("training-taps-lesson1")
        play_training(taps, "taps")
        shot("training-taps-done")
        took["taps"] = time.monotonic() - started

        # ---- a pad alone ----
        started = time.monotonic()
        browser.close_page()
        browser.open_page(650, 700)
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
        # The first visit (nothing stored yet) offers the training on the title, and
        # south takes it. Not a test page: the offer is a player's.
        browser.send("Storage.clearDataForOrigin", {"origin": base.rsplit("/", 1)[0], "storageTypes": "all"})
        browser.navigate(base + "?seed=%d" % SEED)
        wait_ready(browser)
        pad = Pad(browser)
        pad.button("issue")
        s = state()
        if lesson(s) != 1:
            fail("south did not take the first visit's offer of the training: %s" % s, browser)
        shot("training-pad-offer-taken")

        # The lessons themselves on a test page, whose ticks come when told: there the
        # main menu's training line, reached by the pad's cursor.
        browser.navigate(url)
        wait_ready(browser)
        for button in PAD_TO_TRAINING:
            pad.button(button)
        if lesson(state()) != 1:
            fail("the pad's main-menu training line did not start the training: %s" % state(), browser)
        play_training(pad, "pad")
        shot("training-pad-done")
        took["pad"] = time.monotonic() - started
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    print("web_training: ok (12 lessons by taps in %.1f s, by a pad in %.1f s)" % (took["taps"], took["pad"]))


if __name__ == "__main__":
    main()
