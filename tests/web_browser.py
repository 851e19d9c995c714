#!/usr/bin/env python3
"""The browser build in a real browser: a headless chromium loads the page from a local
server, a player's keys arrive as key events, and the canvas must hold exactly the
picture the native headless driver paints after the same seed, keys and ticks -- on
the title, in a shift with an aircraft selected, and on the evaluation after a whole
shift. Then "save replay" must leave a file that survives a reload and is listed by
the replay picker, and the page must stay small and fast: first picture, the time of
a timer event over a busy Prime Time shift, and the size of the program.

    web_browser.py PROGRAM WEB_DIR [--shots DIR]

PROGRAM is the native game, WEB_DIR the browser build (./web.sh makes build-web/).
With --shots, screenshots of the page are kept in DIR."""
import argparse
import base64
import functools
import glob
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from devtools import Browser, DevToolsError  # noqa: E402

WIDTH, HEIGHT = 650, 560
SEED = 7
# The autopilot's career from this seed: by then it plays a Prime Time shift.
AUTOPILOT_SEED, AUTOPILOT_TICKS = 77, 2500
# Budgets the page must keep.
MAX_PROGRAM_BYTES = 1_500_000       # the .wasm and the .js together, before compression
MAX_FIRST_PICTURE_MS = 1000
MAX_TIMER_EVENT_MS = 2.0


# A standard gamepad the page finds before it loads: window.__pad.hold(button, down)
# presses and lets go of a button of the standard mapping.
FAKE_PAD = """(function () {
  var pad = { id: 'Tarmivo test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
              axes: [0, 0, 0, 0], buttons: [] };
  for (var i = 0; i < 17; ++i) pad.buttons.push({ pressed: false, touched: false, value: 0 });
  pad.hold = function (i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
  window.__pad = pad;
  Object.defineProperty(Navigator.prototype, 'getGamepads',
                        { configurable: true, value: function () { return [pad]; } });
})();"""
# The standard mapping's numbers of the buttons the test presses.
PAD_SOUTH, PAD_NORTH, PAD_RB = 0, 3, 5


def fail(message, browser=None):
    if browser and browser.console:
        message += "\npage console (last lines):\n  " + "\n  ".join(browser.console[-15:])
    sys.exit("FAIL: " + message)


def read_png_rgb(path):
    """The RGB pixels of a PNG the game wrote (8-bit truecolour, unfiltered rows)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                raise ValueError(path + ": not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows = []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        if line[0] != 0:
            raise ValueError(path + ": filtered rows are not expected")
        rows.append(line[1:])
    return width, height, b"".join(rows)


def write_png_rgb(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def native_pictures(program, script_lines, folder, seed=SEED, autopilot=False):
    """Runs the native driver over the script; returns the screenshots' pixels in order."""
    shots, lines = [], []
    for line in script_lines:
        if line == "SHOT":
            shots.append(os.path.join(folder, "native-%d-%d.png" % (seed, len(shots))))
            line = "screenshot " + shots[-1]
        lines.append(line)
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "data"), SDL_AUDIODRIVER="dummy")
    command = [os.path.abspath(program), "--headless", "--seed", str(seed)] + (["--autopilot"] if autopilot else [])
    run = subprocess.run(command, input="\n".join(lines) + "\n",
                         text=True, capture_output=True, cwd=folder, env=env, timeout=300)
    if run.returncode != 0:
        fail("the native driver failed: " + run.stderr[-2000:])
    return [read_png_rgb(p)[2] for p in shots]


def native_replay(program, script_lines, folder):
    """The replay the native driver saves after the script: a copy of the program run in
    a folder of its own keeps its Replays/ there."""
    home = os.path.join(folder, "native-replay")
    os.makedirs(home)
    copy = os.path.join(home, "tarmivo")
    shutil.copy(program, copy)
    run = subprocess.run([copy, "--headless", "--seed", str(SEED)], input="\n".join(script_lines) + "\n",
                         text=True, capture_output=True, cwd=home, env=dict(os.environ, HOME=home),
                         timeout=300)
    saved = glob.glob(os.path.join(home, "Replays", "*.txt"))
    if run.returncode != 0 or len(saved) != 1:
        fail("the native driver saved %s: %s" % (saved, run.stderr[-2000:]))
    with open(saved[0], "rb") as f:
        return f.read()


CANVAS_RGB = """(() => {
  const c = document.getElementById('screen');
  if (!c || c.width !== %d || c.height !== %d) return null;
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const rgb = new Uint8Array(d.length / 4 * 3);
  for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }
  let s = '';
  for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return btoa(s);
})()""" % (WIDTH, HEIGHT)


def canvas_rgb(browser):
    data = browser.evaluate(CANVAS_RGB)
    if data is None:
        fail("the page has no 650 x 560 canvas with id 'screen'", browser)
    return base64.b64decode(data)


PICTURE_RGB = CANVAS_RGB.replace("'screen'", "'shift-picture'").replace(
    "c.width !== %d || c.height !== %d" % (WIDTH, HEIGHT), "c.width === 0")


def native_shift_picture(program, log, folder):
    """The picture `--report LOG --format png --seed 0` draws: the page's picture."""
    path = os.path.join(folder, "shift-for-picture.txt")
    with open(path, "wb") as f:
        f.write(log)
    picture = os.path.join(folder, "shift-picture.png")
    run = subprocess.run([program, "--report", path, "--format", "png", "--seed", "0", "--out", picture],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        fail("the native report drew no picture: " + run.stderr[-2000:])
    return read_png_rgb(picture)


def check_shift_picture(browser, name, native, folder, keep):
    """The picture under the canvas: the native one, pixel for pixel, under its name."""
    browser.wait_for("window.tarmivo.shiftPicture() !== null && window.tarmivo.shiftPicture().name === %s"
                     % json.dumps(name), timeout=30)
    width, height, rgb = native
    shown = browser.evaluate("window.tarmivo.shiftPicture()")
    if (shown["width"], shown["height"]) != (width, height):
        fail("the shift picture is %s, the native one %d x %d" % (shown, width, height), browser)
    if browser.evaluate("document.getElementById('shift').hidden"):
        fail("the shift picture is hidden", browser)
    # The picture's link is ready once the browser has made its PNG.
    browser.wait_for("document.getElementById('shift-download').download === %s" % json.dumps(name + ".png"))
    links = browser.evaluate("[...document.querySelectorAll('#shift a')].map(a => [a.textContent, a.download])")
    if links != [["download", name + ".png"], ["download", name + ".txt"]]:
        fail("the links beside the shift picture are %s" % links, browser)
    page = base64.b64decode(browser.evaluate(PICTURE_RGB))
    if page != rgb:
        differing = sum(1 for i in range(0, len(rgb), 3) if page[i:i + 3] != rgb[i:i + 3])
        where = keep or folder
        write_png_rgb(os.path.join(where, "shift-picture-browser.png"), width, height, page)
        write_png_rgb(os.path.join(where, "shift-picture-native.png"), width, height, rgb)
        fail("the shift picture differs from the native report's in %d pixels (both in %s)" % (differing, where))


def compare(name, browser_rgb, native_rgb, folder, keep):
    if browser_rgb == native_rgb:
        return
    differing = sum(1 for i in range(0, len(native_rgb), 3) if browser_rgb[i:i + 3] != native_rgb[i:i + 3])
    where = keep or folder
    write_png_rgb(os.path.join(where, name + "-browser.png"), WIDTH, HEIGHT, browser_rgb)
    write_png_rgb(os.path.join(where, name + "-native.png"), WIDTH, HEIGHT, native_rgb)
    fail("%s: the canvas differs from the native picture in %d pixels (both pictures in %s)"
         % (name, differing, where))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def page_arguments():
    """The command line every browser test takes: PROGRAM WEB_DIR [--shots DIR], checked."""
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("web_dir")
    parser.add_argument("--shots")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.web_dir, "index.html")):
        fail(args.web_dir + " holds no browser build (./web.sh builds it)")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    return args


# What a test does with the page's game: wait for it to run, tick it, read its state,
# keep a screenshot when asked to.
def wait_ready(browser):
    browser.wait_for("window.tarmivo && window.tarmivo.ready === true")


def step_game(browser, n):
    if browser.evaluate("window.tarmivo.step(%d)" % n) is False:
        fail("the game ended while stepping", browser)


def game_state(browser):
    return browser.evaluate("window.tarmivo.state()")


def keep_shot(browser, folder, name):
    if folder:
        browser.screenshot(os.path.join(folder, name + ".png"))


def wait_until(done, seconds=10):
    """Polls done() until it holds or the time is up; its last answer."""
    deadline = time.monotonic() + seconds
    while not done() and time.monotonic() < deadline:
        time.sleep(0.1)
    return done()


def program_bytes(web_dir):
    """The program, its service worker and its manifest: what a visit must fetch before it can play.
    The speech recogniser (voice*) is fetched only by a player who talks, and not counted."""
    names = [n for n in os.listdir(web_dir)
             if n.endswith((".wasm", ".js", ".webmanifest")) and not n.startswith("voice")]
    return sum(os.path.getsize(os.path.join(web_dir, n)) for n in names), sorted(names)


def main():
    args = page_arguments()

    size, names = program_bytes(args.web_dir)
    if size > MAX_PROGRAM_BYTES:
        fail("the program is %d bytes (%s), more than %d" % (size, ", ".join(names), MAX_PROGRAM_BYTES))

    folder = tempfile.mkdtemp(prefix="tarmivo-web-")
    # Title; a Trainee shift 50 ticks in; an aircraft selected; the evaluation after the
    # whole shift (it ends after 6001 ticks).
    native = native_pictures(args.program, [
        "SHOT", "key enter", "char 1", "key enter", "tick 50", "SHOT", "char a", "tick 5", "SHOT",
        "tick 6000", "key enter", "tick 5", "SHOT"], folder)
    replay = native_replay(args.program, [
        "key enter", "char 1", "key enter", "tick 50", "char a", "tick 5", "tick 6000", "key enter", "tick 5",
        "key down", "key down", "key enter", "tick 2"], folder)

    autopilot_native = native_pictures(args.program, ["tick %d" % AUTOPILOT_TICKS, "SHOT"], folder,
                                       seed=AUTOPILOT_SEED, autopilot=True)[0]

    server = serve(args.web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = Browser(log=open(os.path.join(folder, "chromium.log"), "w"))
    figures = {}
    try:
        browser.open_page(1400, 1250)
        browser.navigate(url)
        wait_ready(browser)
        figures["first picture, first load (ms)"] = browser.evaluate("window.tarmivo.firstPictureMs")

        shot = functools.partial(keep_shot, browser, args.shots)
        step = functools.partial(step_game, browser)
        state = functools.partial(game_state, browser)

        compare("title", canvas_rgb(browser), native[0], folder, args.shots)
        shot("title")
        for key in ("Enter", "1", "Enter"):
            browser.press(key)
        step(50)
        compare("shift", canvas_rgb(browser), native[1], folder, args.shots)
        browser.press("a")
        step(5)
        compare("selected", canvas_rgb(browser), native[2], folder, args.shots)
        shot("shift-selected")
        step(6000)
        rumbles = browser.evaluate("window.tarmivo.rumbles.length")
        browser.press("Enter")
        step(5)
        if state()["state"] != 9:
            fail("no evaluation after the shift: %s" % state(), browser)
        compare("evaluation", canvas_rgb(browser), native[3], folder, args.shots)
        shot("evaluation")
        # Under the game, the picture of the shift just played: the native report's.
        shift_picture = native_shift_picture(args.program, replay, folder)
        check_shift_picture(browser, "Atlanta", shift_picture, folder, args.shots)
        figures["shift picture of a Trainee shift (ms)"] = round(browser.evaluate("window.tarmivo.pictureMs"), 1)
        # The shift replayed behind the picture is silent: not one more rumble.
        if browser.evaluate("window.tarmivo.rumbles.length") != rumbles:
            fail("drawing the shift's picture rumbled %d times" %
                 (browser.evaluate("window.tarmivo.rumbles.length") - rumbles), browser)
        if args.shots:
            browser.evaluate("document.getElementById('shift').scrollIntoView()")
            shot("shift-picture")
            browser.evaluate("window.scrollTo(0, 0)")

        # Save the replay: it is offered as a download, byte for byte the replay the
        # native game saves; then find it again after a reload, in the stored files
        # and in the replay picker.
        downloads = os.path.join(folder, "downloads")
        browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads},
                     session=False)
        before = set(browser.evaluate("window.tarmivo.files()"))
        for key in ("ArrowDown", "ArrowDown", "Enter"):
            browser.press(key)
        step(2)
        browser.wait_for("window.tarmivo.files().length > %d" % len(before), timeout=10)
        saved = sorted(set(browser.evaluate("window.tarmivo.files()")) - before)
        if len(saved) != 1 or not saved[0].endswith(".txt"):
            fail("save replay left %s" % saved, browser)
        downloaded = os.path.join(downloads, saved[0])
        if not wait_until(lambda: os.path.isfile(downloaded)):
            fail("no download of %s arrived (%s)" % (saved[0], os.listdir(downloads) if os.path.isdir(downloads) else []),
                 browser)
        with open(downloaded, "rb") as f:
            if f.read() != replay:
                fail("the downloaded %s differs from the replay the native game saves" % saved[0], browser)
        # The save reaches IndexedDB asynchronously.
        browser.evaluate("window.tarmivo.whenSaved().then(() => true)", timeout=20)
        browser.reload()
        wait_ready(browser)
        figures["first picture, reload (ms)"] = browser.evaluate("window.tarmivo.firstPictureMs")
        if saved[0] not in browser.evaluate("window.tarmivo.files()"):
            fail("%s was gone after a reload" % saved[0], browser)
        browser.press("Enter")
        browser.press("r")
        step(1)
        entries = browser.evaluate("window.tarmivo.pickerEntries()")
        if not entries or saved[0] not in entries:
            fail("the replay picker lists %s, not %s" % (entries, saved[0]), browser)
        shot("picker")

        # The picker's upload entry opens the browser's file chooser; the log chosen
        # there is stored beside the others, under a new name, never over one, and
        # replayed.
        browser.send("Page.setInterceptFileChooserDialog", {"enabled": True})
        upload_entry = next(i for i, e in enumerate(entries) if e.startswith("UPLOAD"))
        for _ in range(entries.index(saved[0]) - upload_entry):
            browser.press("ArrowUp")
        browser.press("Enter")
        chooser = browser.wait_event("Page.fileChooserOpened")
        browser.send("DOM.setFileInputFiles", {"files": [downloaded], "backendNodeId": chooser["backendNodeId"]})
        browser.wait_for("window.tarmivo.files().length > %d" % (len(before) + 1), timeout=10)
        uploaded = sorted(set(browser.evaluate("window.tarmivo.files()")) - before - {saved[0]})
        if len(uploaded) != 1 or uploaded[0] == saved[0]:
            fail("the upload of %s left %s" % (saved[0], uploaded), browser)
        step(1)
        if state()["state"] != 11:
            fail("the uploaded log is not replayed: %s" % state(), browser)
        # The replay picked has its picture too: the same shift, under its own name.
        check_shift_picture(browser, uploaded[0][:-4], shift_picture, folder, args.shots)
        step(50)
        shot("uploaded-replay")

        # M: the map picker over the page's maps folder, holding the maps that come
        # with the game; its upload entry keeps a map of the player's own there, across
        # a reload, and offers its job levels.
        browser.press("Escape")
        step(1)
        browser.press("m")
        step(1)
        entries = browser.evaluate("window.tarmivo.pickerEntries()")
        if not entries or "seattle.map" not in entries or "chicago.map" not in entries:
            fail("the map picker lists %s" % entries, browser)
        my_map = os.path.join(folder, "riverton.map")
        with open(my_map, "w") as f:
            f.write("map Riverton\nlevels Trainee, Morning\nfix NOR 10,0\nfix SOU 10,20\n"
                    "airport RIV plain at 10,10 approach 11,10 vor 16,10\nplan RN W\nplan NR S\nplan NS S\n")
        upload_entry = next(i for i, e in enumerate(entries) if e.startswith("UPLOAD A MAP"))
        for _ in range(entries.index("chicago.map") - upload_entry):
            browser.press("ArrowUp")
        browser.press("Enter")
        chooser = browser.wait_event("Page.fileChooserOpened")
        browser.send("DOM.setFileInputFiles", {"files": [my_map], "backendNodeId": chooser["backendNodeId"]})
        browser.wait_for("window.tarmivo.state().state == 4", timeout=10)
        if state()["menu"] != ["Riverton - Trainee", "Riverton - Morning"]:
            fail("the uploaded map offers %s" % state()["menu"], browser)
        shot("uploaded-map")
        browser.evaluate("window.tarmivo.whenSaved().then(() => true)", timeout=20)
        browser.reload()
        wait_ready(browser)
        browser.press("Enter")
        browser.press("m")
        step(1)
        entries = browser.evaluate("window.tarmivo.pickerEntries()")
        if "riverton.map" not in (entries or []):
            fail("the uploaded map was gone after a reload: %s" % entries, browser)

        # The autopilot plays the career in the page as natively: the same keys from
        # the same seed, so the same picture some minutes into a Prime Time shift.
        browser.navigate(url.replace("seed=%d" % SEED, "seed=%d" % AUTOPILOT_SEED) + "&autopilot=1")
        wait_ready(browser)
        step(AUTOPILOT_TICKS)
        if state()["state"] != 5:
            fail("the autopilot is not in a shift after %d ticks: %s" % (AUTOPILOT_TICKS, state()), browser)
        compare("autopilot", canvas_rgb(browser), autopilot_native, folder, args.shots)

        # A busy Prime Time shift, timed in the page.
        browser.navigate(url)
        wait_ready(browser)
        for key in ("Enter", "5"):
            browser.press(key)
        step(1)
        browser.press("Enter")
        step(600)
        browser.evaluate("window.tarmivo.resetTimerStats()")
        step(3000)
        stats = browser.evaluate("window.tarmivo.timerStats()")
        figures["timer event over 3000 Prime Time ticks (ms)"] = {k: round(v, 3) for k, v in stats.items()}

        # A pad alone plays the shift the keys played above, to the same pictures:
        # each button held over two frames and let go in a third. The page's line of
        # keys then gives way to the pad's, and the help shows the pad's buttons.
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
        browser.navigate(url)
        wait_ready(browser)

        def pad(button):
            for down in (True, True, False):
                browser.evaluate("window.__pad.hold(%d, %s)" % (button, "true" if down else "false"))
                browser.evaluate("window.tarmivo.padFrame()")

        if browser.evaluate("document.getElementById('keys-line').hidden"):
            fail("the keys line is hidden before the pad was used", browser)
        for _ in range(4):  # title, the menu's cursor, skill level 1, the first offer
            pad(PAD_SOUTH)
        if state()["state"] != 5:
            fail("the pad's buttons did not start a shift: %s" % state(), browser)
        step(50)
        compare("pad-shift", canvas_rgb(browser), native[1], folder, args.shots)
        pad(PAD_RB)
        step(5)
        compare("pad-selected", canvas_rgb(browser), native[2], folder, args.shots)
        if not browser.evaluate("document.getElementById('keys-line').hidden") or \
                browser.evaluate("document.getElementById('pad-keys').hidden"):
            fail("after the pad was used the page still shows the keys line, not the pad's", browser)
        pad(PAD_NORTH)
        if state()["state"] != 6:
            fail("north did not show the help over a paused shift: %s" % state(), browser)
        shot("pad-help")
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        browser.close()
        server.shutdown()

    figures["program bytes (%s)" % " + ".join(names)] = size
    print("web_browser:", json.dumps(figures))
    first = min(figures["first picture, first load (ms)"], figures["first picture, reload (ms)"])
    if first > MAX_FIRST_PICTURE_MS:
        fail("the first picture took %.0f ms" % first)
    if stats["count"] != 3000:
        fail("the page timed %s timer events, not 3000" % stats["count"])
    if stats["meanMs"] > MAX_TIMER_EVENT_MS:
        fail("a timer event took %.2f ms on average" % stats["meanMs"])
    print("web_browser: ok")


if __name__ == "__main__":
    main()
