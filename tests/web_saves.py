#!/usr/bin/env python3
"""What the browser keeps, with several tabs open at once, in a headless chromium: one
tab saves a replay and the career while another plays a shift past two write-outs of
its journal, and the storage holds all of it; a new visit never takes the shift a
living tab plays, recovers a closed tab's shift once and only once; a file too large
for a replay is refused before it is read; and a visit during a deploy that fails
(the page answering 503, a new build's code half there) still plays one whole build
from the offline copy. On the way, the page's state() is the native driver's `state`.

    web_saves.py PROGRAM WEB_DIR [--shots DIR]

PROGRAM is the native game, WEB_DIR the browser build (./web.sh makes build-web/)."""
import functools
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from devtools import Browser, DevToolsError  # noqa: E402
from web_browser import (SEED, QuietHandler, fail, game_state, keep_shot, page_arguments, serve,  # noqa: E402
                         step_game, wait_ready)

# The keys of everything the page keeps in IndexedDB (full paths in its home folder).
STORED = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/home/web_user');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const keys = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result); };
    keys.onerror = () => reject(keys.error);
  };
})"""
# Whether the tab that keeps this journal still holds its lock.
TAB_LIVES = "navigator.locks.query().then(q => q.held.some(l => l.name === 'tarmivo-tab-' + %s))"
TOO_LARGE = "The log was not uploaded: it is larger than a replay can be."
# A Trainee shift left alone that ends without a crash, so that the career can be saved.
CAREER_SEED = 1


class Deploy(QuietHandler):
    """The server, and what it answers instead while a deploy goes wrong: a status or
    other bytes, by file name."""
    broken = {}

    def do_GET(self):
        name = self.path.split("?")[0].rsplit("/", 1)[-1] or "index.html"
        instead = self.broken.get(name)
        if isinstance(instead, int):
            self.send_error(instead)
        elif isinstance(instead, bytes):
            self.send_response(200)
            self.send_header("Content-Length", str(len(instead)))
            self.end_headers()
            self.wfile.write(instead)
        else:
            super().do_GET()


# Into the training, whose lesson the state names too.
TRAINING = [("key enter", "Enter"), ("char t", "t"), ("tick 30", 30)]


def native_state(program, folder):
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "data"), SDL_AUDIODRIVER="dummy")
    run = subprocess.run([program, "--headless", "--seed", str(SEED)],
                         input="\n".join([line for line, _ in TRAINING] + ["state"]) + "\n",
                         text=True, capture_output=True, cwd=folder, env=env, timeout=60)
    if run.returncode != 0:
        fail("the native driver failed: " + run.stderr[-2000:])
    return json.loads(run.stdout.strip().splitlines()[-1])


def main():
    args = page_arguments()
    folder = tempfile.mkdtemp(prefix="tarmivo-saves-")
    native = native_state(os.path.abspath(args.program), folder)
    server = serve(args.web_dir)
    server.RequestHandlerClass = functools.partial(Deploy, directory=args.web_dir)
    url = "http://127.0.0.1:%d/index.html?seed=%d&test=1" % (server.server_address[1], SEED)
    browser = Browser(log=open(os.path.join(folder, "chromium.log"), "w"))
    shot = functools.partial(keep_shot, browser, args.shots)
    state = functools.partial(game_state, browser)
    step = functools.partial(step_game, browser)

    def visit(seed=SEED):
        browser.open_page()
        browser.navigate(url.replace("seed=%d" % SEED, "seed=%d" % seed))
        wait_ready(browser)
        return browser.page()

    def stored():
        return sorted(browser.evaluate(STORED))

    def names(paths):
        return sorted(p.rsplit("/", 1)[-1] for p in paths)

    def journals(paths):
        return [p for p in paths if "/.current-shift" in p]

    def choose(text):
        """The line of the menu in view that holds text, by the arrows and Enter."""
        lines = state()["menu"]
        line = next((i for i, l in enumerate(lines) if text in l), None)
        if line is None:
            fail("no %r in the menu %s" % (text, lines), browser)
        for _ in range(len(lines)):
            if state()["cursor"] == line:
                break
            browser.press("ArrowDown")
        browser.press("Enter")

    def main_menu(expect_notice):
        browser.press("Enter")
        got = state()
        if got["state"] != 3 or got["notice"] != expect_notice:
            fail("the main menu (%s) says %r, not %r" % (got["state"], got["notice"], expect_notice), browser)

    def saved():
        browser.evaluate("window.tarmivo.whenSaved().then(() => true)", timeout=20)

    try:
        # The page's state is the driver's, running aside.
        visit()
        for _, action in TRAINING:
            if isinstance(action, int):
                step(action)
            else:
                browser.press(action)
        page = state()
        if page.pop("running") is not True or page != native:
            fail("the page's state differs from the driver's:\n%s\n%s" % (json.dumps(page), json.dumps(native)),
                 browser)
        browser.close_page()

        # Tab A waits on the main menu while tab B plays a shift and stores its journal.
        tab_a = visit()
        main_menu("")
        tab_b = visit(CAREER_SEED)
        for key in ("Enter", "1", "Enter"):
            browser.press(key)
        step(150)
        saved()

        # Tab A plays past two write-outs of its journal: each tab's journal stored,
        # neither store taking the other's.
        browser.use(tab_a)
        for key in ("1", "Enter"):
            browser.press(key)
        step(250)
        if state()["state"] != 5:
            fail("tab A is not in a shift: %s" % state(), browser)
        saved()
        if len(journals(stored())) != 2:
            fail("the two tabs' journals are not both stored: %s" % names(stored()), browser)

        # Tab B ends its shift and saves the career and its replay, which tab A's replay
        # picker lists at once; A plays on past another write-out.
        browser.use(tab_b)
        step(6001 - 150)
        browser.press("Enter")
        if state()["state"] != 9:
            fail("tab B has no evaluation: %s" % state(), browser)
        choose("save career")
        choose("save replay")
        saved()
        replays = browser.evaluate("window.tarmivo.files()")
        if len(replays) != 1:
            fail("tab B saved the replays %s" % replays, browser)
        shot("saves-tab-b")
        browser.use(tab_a)
        browser.wait_for("window.tarmivo.files().length === 1", timeout=10)
        step(100)
        saved()
        held = stored()
        for needed in replays + ["Tarmivo.career"]:
            if needed not in names(held):
                fail("tab A's journal took %s from the storage: %s" % (needed, names(held)), browser)
        if len(journals(held)) != 1:
            fail("not only tab A's journal is stored once B's shift ended: %s" % names(held), browser)

        # A new visit while A plays: every file there, nothing recovered, A's journal
        # left to A.
        tab_c = visit()
        if browser.evaluate("window.tarmivo.files()") != replays:
            fail("a visit beside a playing tab has the replays %s, not %s"
                 % (browser.evaluate("window.tarmivo.files()"), replays), browser)
        main_menu("")
        if journals(stored()) != journals(held):
            fail("a visit beside a playing tab took its journal: %s" % names(stored()), browser)
        career = [p for p in held if p.endswith("/Tarmivo.career")][0]
        if not browser.evaluate("FS.analyzePath(%s).exists" % json.dumps(career)):
            fail("a new visit has no career file", browser)

        # A closes mid-shift: the next visit recovers its shift, and its journal leaves
        # the storage with it.
        tab_a_name = journals(held)[0].rsplit("/.current-shift-", 1)[1][:-len(".txt")]
        if not browser.evaluate(TAB_LIVES % json.dumps(tab_a_name)):
            fail("tab A's journal %s is not named after its lock" % journals(held)[0], browser)
        browser.use(tab_a)
        browser.close_page()
        browser.use(tab_c)
        browser.wait_for("%s.then(lives => !lives)" % (TAB_LIVES % json.dumps(tab_a_name)), timeout=10)
        visit()
        recovered = sorted(set(browser.evaluate("window.tarmivo.files()")) - set(replays))
        if len(recovered) != 1:
            fail("the closed tab's shift came back as %s" % recovered, browser)
        main_menu("recovered " + recovered[0])
        saved()
        if journals(stored()):
            fail("the recovered journal is still stored: %s" % names(stored()), browser)
        shot("saves-recovered")

        # Closed again before anything is played: the next visit recovers nothing.
        browser.close_page()
        visit()
        if sorted(browser.evaluate("window.tarmivo.files()")) != sorted(replays + recovered):
            fail("a later visit has the replays %s" % browser.evaluate("window.tarmivo.files()"), browser)
        main_menu("")

        # A file larger than a replay can be: refused before it is read (the game's
        # memory does not grow by it), said by the game, and the picker closes.
        browser.press("r")
        entries = browser.evaluate("window.tarmivo.pickerEntries()") or []
        upload = next((i for i, e in enumerate(entries) if e.startswith("UPLOAD")), None)
        if upload is None:
            fail("the picker has no upload entry: %s" % entries, browser)
        # The picker starts on its first replay.
        for _ in range(entries.index(sorted(replays + recovered)[0]) - upload):
            browser.press("ArrowUp")
        browser.send("Page.setInterceptFileChooserDialog", {"enabled": True})
        browser.press("Enter")
        chooser = browser.wait_event("Page.fileChooserOpened")
        huge = os.path.join(folder, "huge.txt")
        with open(huge, "wb") as f:
            f.truncate(64 << 20)
        heap = browser.evaluate("HEAPU8.length")
        state()  # the messages so far
        browser.send("DOM.setFileInputFiles", {"files": [huge], "backendNodeId": chooser["backendNodeId"]})
        browser.wait_for("window.tarmivo.pickerEntries() === null", timeout=10)
        got = state()
        if got["messages"] != [TOO_LARGE]:
            fail("a file too large for a replay gave the messages %s" % got["messages"], browser)
        # The game's memory has room to spare, but not 64 MB of it.
        if browser.evaluate("HEAPU8.length") - heap >= 16 << 20:
            fail("a file too large for a replay was read into the game's memory", browser)
        if sorted(browser.evaluate("window.tarmivo.files()")) != sorted(replays + recovered):
            fail("a file too large for a replay was stored", browser)

        # A deploy gone wrong: the page answers 503 and the code is another build's
        # half-copied file. The visit plays this build whole from its offline copy.
        browser.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
        browser.wait_for("caches.keys().then(k => k.length === 1)", timeout=30)
        Deploy.broken = {"index.html": 503, "tarmivo.wasm": b"\0asm half a new build"}
        browser.close_page()
        browser.use(tab_c)
        browser.close_page()
        browser.use(tab_b)
        browser.close_page()
        visit()
        main_menu("")
        step(1)
        if state()["messages"]:
            fail("the visit during a failed deploy says %s" % state()["messages"], browser)
        shot("saves-deploy")
    except DevToolsError as e:
        fail(str(e), browser)
    finally:
        Deploy.broken = {}
        browser.close()
        server.shutdown()
    print("web_saves: ok")


if __name__ == "__main__":
    main()
