#!/usr/bin/env python3
"""The window's first picture: from the exec of the game to its first present.

    bench/first-picture.py BUILD_DIR [RUNS]

Runs under an X server of its own (tests/support/xvfb.sh) with no sound device and
a fresh home and working folder each run. The clock starts just before the fork
that execs the game; the preloaded first_present_shim reports the monotonic clock
at the first SDL_UpdateWindowSurface. Prints every run and the best and median:
on a shared machine the best run is the figure of a quiet machine, the median
shows the load. The load average is printed with them.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: first-picture.py BUILD_DIR [RUNS]")
    if os.environ.get("TARMIVO_XVFB") is None:
        xvfb = os.path.join(HERE, "..", "tests", "support", "xvfb.sh")
        os.execvp("bash", ["bash", xvfb, sys.executable] + sys.argv)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    game = os.path.join(build, "tarmivo")
    shim = os.path.join(build, "bench", "libfirst_present_shim.so")
    for path in (game, shim):
        if not os.path.exists(path):
            sys.exit(f"missing {path} (build the targets tarmivo and first_present_shim)")
    times = []
    for _ in range(runs):
        home = tempfile.mkdtemp()
        read, write = os.pipe()
        env = dict(os.environ, HOME=home, LD_PRELOAD=shim, TARMIVO_FIRST_PRESENT_FD=str(write))
        env.pop("SDL_AUDIODRIVER", None)
        start = time.monotonic_ns()
        proc = subprocess.Popen([game, "--seed", "1"], env=env, cwd=home, pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            line = answer.readline().strip()
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
        if not line:
            sys.exit("the game showed no picture")
        times.append((int(line) - start) / 1e6)
        print(f"{times[-1]:.1f} ms")
        time.sleep(0.3)
    load = open("/proc/loadavg").read().split()[:3]
    print(f"first picture after exec: best {min(times):.1f} ms, median {statistics.median(times):.1f} ms "
          f"over {runs} runs; load average {' '.join(load)}")


if __name__ == "__main__":
    main()
