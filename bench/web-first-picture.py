#!/usr/bin/env python3
"""The page's first picture on a phone's slow CPU, and when its sounds arrive.

    bench/web-first-picture.py WEB_DIR [RUNS] [--slow-network]

Serves WEB_DIR (./web.sh builds build-web/) on 127.0.0.1 and opens the page in a
headless chromium as web_phone.py does: a 390 x 844 touch screen, the CPU slowed
four times (Emulation.setCPUThrottlingRate), the site's data cleared before every
visit, so each is a first visit. Prints, per visit, the first picture on the canvas
(performance.now() at its put), the bytes the page had fetched by then, and when the
recordings (tarmivo.data) were asked for, had arrived and had been read by the
game; then the best and the median first picture. With --slow-network the page
also comes over a phone's slow mobile network as Lighthouse simulates one (1.6 Mbit/s
down, 750 kbit/s up, 150 ms round trip; Network.emulateNetworkConditions). The machine is shared: the best
visit is the figure of a quiet machine, the median shows the load.
"""
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from devtools import Browser  # noqa: E402
from web_browser import serve, wait_ready  # noqa: E402

VISIT = """(() => {
  const first = window.tarmivo.firstPictureMs;
  let before = 0, data = null;
  for (const e of performance.getEntriesByType('resource')) {
    if (e.responseEnd <= first) before += e.transferSize;
    if (e.name.endsWith('/tarmivo.data')) data = {asked: e.startTime, arrived: e.responseEnd, bytes: e.transferSize};
  }
  return {first: first, before: before, data: data, read: window.tarmivo.soundsReadyMs};
})()"""


def main():
    args = [a for a in sys.argv[1:] if a != "--slow-network"]
    slow_network = len(args) < len(sys.argv) - 1
    if not args:
        sys.exit("usage: web-first-picture.py WEB_DIR [RUNS] [--slow-network]")
    web_dir = args[0]
    runs = int(args[1]) if len(args) > 1 else 5
    server = serve(web_dir)
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    browser = Browser(log=open(os.devnull, "w"))
    firsts = []
    try:
        browser.open_page(390, 844)
        browser.emulate_device(390, 844)
        if slow_network:
            browser.send("Network.enable")
            browser.send("Network.emulateNetworkConditions", {
                "offline": False, "latency": 150,
                "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8})
        for _ in range(runs):
            browser.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
            browser.throttle_cpu(4)
            browser.navigate(origin + "/index.html?seed=1")
            wait_ready(browser)
            # The sounds, where the page fetches them after its start (an older page,
            # which has them before it starts, has no such hook).
            browser.wait_for("window.tarmivo.soundsReadyMs !== null", timeout=60)
            v = browser.evaluate(VISIT)
            browser.throttle_cpu(1)
            firsts.append(v["first"])
            line = "first picture %.0f ms, %.0f kB fetched by then" % (v["first"], v["before"] / 1000)
            if v["data"]:
                d = v["data"]
                line += "; tarmivo.data (%.0f kB) asked at %.0f ms, arrived %.0f ms" % (
                    d["bytes"] / 1000, d["asked"], d["arrived"])
            if v.get("read") is not None:
                line += ", read by the game %.0f ms" % v["read"]
            print(line, flush=True)
    finally:
        browser.close()
        server.shutdown()
    load = open("/proc/loadavg").read().split()[:3]
    print("first picture, CPU slowed 4x%s: best %.0f ms, median %.0f ms over %d first visits; load average %s"
          % (", slow network" if slow_network else "", min(firsts), statistics.median(firsts), runs, " ".join(load)))


if __name__ == "__main__":
    main()
