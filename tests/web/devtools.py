"""A small DevTools-protocol client for a headless chromium, over the debugging pipe.

Chromium started with --remote-debugging-pipe reads commands from its fd 3 and writes
answers and events to its fd 4, each message one JSON text ended by a NUL byte. That
needs no WebSocket library and no open port, so the browser test runs with nothing but
Debian's chromium and the standard library.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time


class DevToolsError(RuntimeError):
    pass


def find_chromium():
    # Debian's /usr/bin/chromium is a shell wrapper; the program behind it takes the
    # same flags and starts without the wrapper's checks.
    for path in ("/usr/lib/chromium/chromium", shutil.which("chromium") or "",
                 shutil.which("chromium-browser") or ""):
        if path and os.access(path, os.X_OK):
            return path
    return None


class Browser:
    """One headless chromium with a fresh profile and one page attached."""

    FLAGS = [
        "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
        # Containers often give /dev/shm only 64 MB; chromium then writes to /tmp.
        "--disable-dev-shm-usage",
        # A hidden or unfocused page would pause the game; the test drives it as a
        # player with the page in front.
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows",
        "--autoplay-policy=no-user-gesture-required",
    ]

    def __init__(self, chromium=None, log=None):
        self.chromium = chromium or find_chromium()
        if not self.chromium:
            raise DevToolsError("chromium is not installed")
        self.profile = tempfile.mkdtemp(prefix="tarmivo-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The child's fds 3 and 4 must be exactly these pipe ends. os.pipe() makes
        # close-on-exec ends, so only the two copies made here cross into chromium (and
        # close_fds must stay off, or it would close them again after this runs).
        def wire():
            # Copies first: either end may itself be fd 3 or 4.
            reader, writer = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reader, 3)
            os.dup2(writer, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)
        self.log = log or open(os.devnull, "w")
        self.proc = subprocess.Popen(
            [self.chromium, *self.FLAGS, "--user-data-dir=" + self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            preexec_fn=wire, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        self.console = []

    # ---- the wire -------------------------------------------------------------------

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise DevToolsError("no answer from chromium in time")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise DevToolsError("chromium closed the debugging pipe (exit %s)" % self.proc.poll())
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def send(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.to_browser, data):]
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise DevToolsError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            self._event(answer)

    def wait_event(self, method, timeout=10):
        """The first event of that kind since the page was opened or navigated."""
        deadline = time.monotonic() + timeout
        while True:
            for e in self.events:
                if e.get("method") == method:
                    self.events.remove(e)
                    return e["params"]
            self._event(self._read_message(deadline))

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + str(details.get("exception", {}).get("description", details.get("text"))))
        self.events.append(message)

    # ---- a page -----------------------------------------------------------------------

    def open_page(self, width=1000, height=800):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.target = target
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        # Headless pages never hold the focus; this makes them behave as if they did.
        self.send("Emulation.setFocusEmulationEnabled", {"enabled": True})

    # With several pages open: the page commands go to now, and going back to one.
    def page(self):
        return (self.target, self.session)

    def use(self, page):
        self.target, self.session = page

    def navigate(self, url):
        self.events.clear()
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.events.clear()
        self.send("Page.reload", {"ignoreCache": False})

    def evaluate(self, expression, timeout=120):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError("page: %s" % details.get("exception", {}).get("description", details.get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except DevToolsError:
                pass
            time.sleep(0.05)
        raise DevToolsError("timed out waiting for " + expression + "\n" + "\n".join(self.console[-20:]))

    # Key events as a keyboard sends them: key-down (with the character for printable
    # keys), then key-up.
    KEYS = {
        "Enter": (13, "Enter", "\r"), "Escape": (27, "Escape", None), "Tab": (9, "Tab", None),
        "ArrowLeft": (37, "ArrowLeft", None), "ArrowUp": (38, "ArrowUp", None),
        "ArrowRight": (39, "ArrowRight", None), "ArrowDown": (40, "ArrowDown", None),
        "F1": (112, "F1", None), "F5": (116, "F5", None), "Space": (32, "Space", " "),
    }

    def press(self, key):
        if key in self.KEYS:
            code, dom_code, text = self.KEYS[key]
            name = " " if key == "Space" else key
        else:
            name, text = key, key
            code = ord(key.upper())
            dom_code = ("Digit" + key) if key.isdigit() else ("Key" + key.upper())
        down = {"type": "keyDown" if text else "rawKeyDown", "key": name, "code": dom_code,
                "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "code": dom_code,
                                             "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code})

    # A phone or a tablet: its page size, a touch screen (so the page's pointer is
    # coarse) and the mobile viewport.
    def emulate_device(self, width, height, touch=True, scale=1):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch,
                   "screenOrientation": {"type": "portraitPrimary" if height >= width else "landscapePrimary",
                                         "angle": 0 if height >= width else 90}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5 if touch else 1})
        self.send("Emulation.setEmitTouchEventsForMouse", {"enabled": touch, "configuration": "mobile"})

    # The tab closed, as a player closes it (not navigated away).
    def close_page(self):
        self.send("Target.closeTarget", {"targetId": self.target}, session=False)
        self.session = None

    # A finger put down at the page point (CSS pixels) and lifted again.
    def tap(self, x, y):
        point = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    # The CPU slowed down by the rate (1 is full speed), as DevTools does for phones.
    def throttle_cpu(self, rate):
        self.send("Emulation.setCPUThrottlingRate", {"rate": rate})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            if self.proc.poll() is None:
                try:
                    self.send("Browser.close", session=False, timeout=5)
                except (DevToolsError, OSError):
                    pass
                try:
                    self.proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
        finally:
            for fd in (self.to_browser, self.from_browser):
                try:
                    os.close(fd)
                except OSError:
                    pass
            shutil.rmtree(self.profile, ignore_errors=True)
