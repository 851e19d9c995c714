#!/usr/bin/env python3
"""The browser page as a phone or a tablet shows it, in a headless chromium with touch
and device metrics: the whole picture in view with the touch controls beside it at
every page size, a Trainee shift played by taps alone that saves the same replay and
shows the same pictures as the keyboard run natively, the first picture on a CPU
slowed four times, a shift whose tab was closed coming back as a replay, and the page
starting with no network once it has been visited.

    web_phone.py PROGRAM WEB_DIR [--shots DIR]

PROGRAM is the native game, WEB_DIR the browser build (./web.sh makes build-web/).
With --shots, screenshots of the page are kept in DIR."""
import functools
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from devtools import Browser, DevToolsError  # noqa: E402
from web_browser import (SEED, canvas_rgb, compare, fail, game_state, keep_shot, native_pictures,  # noqa: E402
                         native_replay, page_arguments, serve, step_game, wait_ready, wait_until)

# Phones and a tablet, portrait and landscape, down to the smallest page we promise.
SIZES = [(390, 844), (844, 390), (768, 1024), (360, 640)]
MIN_BUTTON = 44  # CSS pixels a finger needs
MAX_THROTTLED_FIRST_PICTURE_MS = 2000
MAX_TAP_TO_PICTURE_MS = 16  # one frame

# The keyboard run natively and the same run by taps: each step is a driver line and
# what a finger does for it (a touch button by its label, the canvas, or ticks).
RUN = [
    ("key enter", ("canvas",)),           # the title: a tap anywhere goes on
    ("char 1", ("button", "Skill 1")),
    ("key enter", ("button", "Issue")),   # the first job offer
    ("tick 50", ("tick", 50)),
    ("char a", ("button", "Select A")),
    ("tick 5", ("tick", 5)),
    ("key left", ("button", "Left")),
    ("key down", ("button", "Down")),
    ("SHOT", None),                       # a clearance built, not yet issued
    ("key enter", ("button", "Issue")),
    ("tick 6000", ("tick", 6000)),
    ("key enter", ("button", "Issue")),   # the shift's end: on to the evaluation
    ("tick 5", ("tick", 5)),
    ("SHOT", None),
    ("key down", ("button", "Down")),     # "save replay"
    ("key down", ("button", "Down")),
    ("key enter", ("button", "Issue")),
    ("tick 2", ("tick", 2)),
]

LAYOUT = """(() => {
  const r = e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  const shown = e => e.offsetParent !== null && getComputedStyle(e).visibility !== 'hidden';
  return {
    touch: document.body.classList.contains('touch'),
    canvas: r(document.getElementById('screen')),
    page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight, innerWidth, innerHeight],
    buttons: [...document.querySelectorAll('button')].filter(shown).map(b => [b.getAttribute('aria-label'), ...r(b)])
  };
})()"""


def check_layout(browser, width, height):
    """The picture whole and undistorted in the page, nothing scrolls, every control
    big enough, named, and off the picture."""
    got = browser.evaluate(LAYOUT)
    where = "%d x %d" % (width, height)
    if not got["touch"]:
        fail(where + ": no touch controls on a touch screen", browser)
    left, top, right, bottom = got["canvas"]
    if left < 0 or top < 0 or right > width + 0.5 or bottom > height + 0.5:
        fail("%s: the picture %s is not inside the page" % (where, got["canvas"]), browser)
    if abs((right - left) / (bottom - top) - 650 / 560) > 0.01:
        fail("%s: the picture %s is distorted" % (where, got["canvas"]), browser)
    scroll_w, scroll_h, inner_w, inner_h = got["page"]
    if scroll_w > inner_w or scroll_h > inner_h:
        fail("%s: the page scrolls (%d x %d in %d x %d)" % (where, scroll_w, scroll_h, inner_w, inner_h), browser)
    names = []
    for label, bl, bt, br, bb in got["buttons"]:
        if not label:
            fail("%s: a button has no aria-label" % where, browser)
        if br - bl < MIN_BUTTON or bb - bt < MIN_BUTTON:
            fail("%s: %s is %.0f x %.0f" % (where, label, br - bl, bb - bt), browser)
        if bl < 0 or bt < 0 or br > width + 0.5 or bb > height + 0.5:
            fail("%s: %s is outside the page" % (where, label), browser)
        if bl < right and br > left and bt < bottom and bb > top:
            fail("%s: %s covers the picture" % (where, label), browser)
        names.append(label)
    return names


def centre(browser, selector):
    rect = browser.evaluate("(() => { const e = document.querySelector(%s); if (!e) return null;"
                            " const b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; })()"
                            % json.dumps(selector))
    if rect is None:
        fail("nothing on the page matches " + selector, browser)
    return rect


def main():
    args = page_arguments()
    folder = tempfile.mkdtemp(prefix="tarmivo-phone-")
    keys = [line for line, _ in RUN]
    native = native_pictures(args.program, keys, folder)
    replay = native_replay(args.program, [k for k in keys if k != "SHOT"], folder)

    server = serve(args.web_dir)
    base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    url = base + "?seed=%d&test=1" % SEED
    browser = Browser(log=open(os.path.join(folder, "chromium.log"), "w"))
    figures = {}

    shot = functools.partial(keep_shot, browser, args.shots)
    ready = functools.partial(wait_ready, browser)
    step = functools.partial(step_game, browser)
    state = functools.partial(game_state, browser)

    try:
        # The first visit of a phone: the first picture with the CPU slowed four times.
        # The best of three first visits (the site's data cleared before each), so that
        # a moment of the machine's own load is not taken for the page's.
        browser.open_page(390, 844)
        browser.emulate_device(390, 844)
        firsts = []
        for _ in range(3):
            browser.send("Storage.clearDataForOrigin", {"origin": base.rsplit("/", 1)[0], "storageTypes": "all"})
            browser.throttle_cpu(4)
            browser.navigate(url)
            ready()
            firsts.append(round(browser.evaluate("window.tarmivo.firstPictureMs")))
            # The recordings are fetched only once the first picture is up, and then
            # arrive and are read.
            browser.wait_for("window.tarmivo.soundsReadyMs !== null")
            asked = browser.evaluate("performance.getEntriesByType('resource').filter("
                                     "e => e.name.endsWith('/tarmivo.data')).map(e => e.startTime)")
            if len(asked) != 1 or asked[0] < browser.evaluate("window.tarmivo.firstPictureMs"):
                fail("the recordings were not fetched once after the first picture: asked at %s ms" % asked, browser)
            browser.throttle_cpu(1)
            if firsts[-1] <= MAX_THROTTLED_FIRST_PICTURE_MS:
                break
        figures["first picture, CPU slowed 4x (ms)"] = min(firsts)
        figures["first picture, CPU slowed 4x, each visit (ms)"] = firsts

        # Every page size: the picture and the controls, on the title and the main menu
        # (whose keys appear as it is entered).
        for width, height in SIZES:
            browser.emulate_device(width, height)
            browser.navigate(url)
            ready()
            check_layout(browser, width, height)
            shot("phone-title-%dx%d" % (width, height))
            browser.tap(*centre(browser, "#screen"))
            if state()["state"] != 3:
                fail("%d x %d: a tap on the title did not open the main menu: %s" % (width, height, state()), browser)
            names = check_layout(browser, width, height)
            for needed in ["Skill %d" % n for n in range(1, 6)] + ["Training", "Replay", "Demo", "Load career", "Sound",
                                                                    "Volume down", "Volume up", "Exit", "Up",
                                                                    "Down", "Left", "Right", "Issue", "Cancel",
                                                                    "Help", "Report", "Fullscreen"]:
                if needed not in names:
                    fail("%d x %d: no %s button on the main menu (%s)" % (width, height, needed, names), browser)
            shot("phone-menu-%dx%d" % (width, height))

        # A Trainee shift by taps alone, on a phone held upright: the pictures and the
        # saved replay of the keyboard run.
        browser.emulate_device(390, 844)
        browser.navigate(url)
        ready()
        downloads = os.path.join(folder, "downloads")
        browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads}, session=False)
        shots = 0
        taps = []
        for line, finger in RUN:
            if finger is None:
                compare("taps-%d" % shots, canvas_rgb(browser), native[shots], folder, args.shots)
                shot("phone-shift-%d" % shots)
                shots += 1
            elif finger[0] == "tick":
                step(finger[1])
            elif finger[0] == "canvas":
                browser.tap(*centre(browser, "#screen"))
            else:
                browser.tap(*centre(browser, 'button[aria-label="%s"]' % finger[1]))
                taps.append(browser.evaluate("window.tarmivo.tapToPictureMs"))
        wait_until(lambda: os.path.isdir(downloads) and os.listdir(downloads))
        saved = os.listdir(downloads) if os.path.isdir(downloads) else []
        if len(saved) != 1:
            fail("saving the replay by taps left %s" % saved, browser)
        with open(os.path.join(downloads, saved[0]), "rb") as f:
            if f.read() != replay:
                fail("the replay saved by taps differs from the keyboard run's", browser)
        timed = [t for t in taps if t is not None]
        if not timed:
            fail("no tap changed the picture", browser)
        figures["tap to picture, slowest (ms)"] = round(max(timed), 2)

        # A shift whose tab is closed half-way comes back as a replay at the next visit,
        # running to the journal's last write-out, and the main menu says so.
        browser.navigate(url)
        ready()
        for key in ("Enter", "1", "Enter"):
            browser.press(key)
        step(250)
        if state()["state"] != 5:
            fail("no shift to close the tab on: %s" % state(), browser)
        browser.evaluate("window.tarmivo.whenSaved().then(() => true)", timeout=20)
        before = set(browser.evaluate("window.tarmivo.files()"))
        shot("phone-before-close")
        browser.close_page()
        browser.open_page(390, 844)
        browser.emulate_device(390, 844)
        browser.navigate(url)
        ready()
        recovered = sorted(set(browser.evaluate("window.tarmivo.files()")) - before)
        if len(recovered) != 1:
            fail("the closed shift left %s beside %s" % (recovered, sorted(before)), browser)
        browser.press("Enter")
        notice = state()["notice"]
        if notice != "recovered " + recovered[0]:
            fail("the main menu says %r, not that %s was recovered" % (notice, recovered[0]), browser)
        shot("phone-recovered")
        browser.press("r")
        entries = browser.evaluate("window.tarmivo.pickerEntries()")
        if recovered[0] not in entries:
            fail("the replay picker lists %s, not %s" % (entries, recovered[0]), browser)
        browser.press("Enter" if entries[0] == recovered[0] else "Escape")

        # Installable as an app, by chromium's own criteria.
        errors = browser.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        if errors:
            fail("chromium would not install the page: %s" % errors, browser)
        manifest = browser.send("Page.getAppManifest")
        if manifest.get("errors") or '"display": "fullscreen"' not in manifest.get("data", ""):
            fail("the page's manifest: %s" % manifest, browser)

        # Offline: the service worker kept the build at the first visit; with the
        # server gone the page still starts, reaches the main menu and gets its sounds.
        browser.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
        browser.wait_for("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                         ".then(all => all.some(list => list.length >= 8))", timeout=30)
        server.shutdown()
        server.server_close()
        browser.navigate(url)
        ready()
        browser.press("Enter")
        if state()["state"] != 3:
            fail("offline, the page did not reach the main menu: %s" % state(), browser)
        browser.wait_for("window.tarmivo.soundsReadyMs !== null")  # the recordings from the worker's cache
        shot("phone-offline")
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()

    print("web_phone:", json.dumps(figures))
    if figures["first picture, CPU slowed 4x (ms)"] > MAX_THROTTLED_FIRST_PICTURE_MS:
        fail("with the CPU slowed 4x the first picture took %d ms" % figures["first picture, CPU slowed 4x (ms)"])
    if figures["tap to picture, slowest (ms)"] > MAX_TAP_TO_PICTURE_MS:
        fail("a tap took %.1f ms to reach the picture" % figures["tap to picture, slowest (ms)"])
    print("web_phone: ok")


if __name__ == "__main__":
    main()
