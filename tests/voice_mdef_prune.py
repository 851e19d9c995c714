#!/usr/bin/env python3
"""The page's model cut down to its words' phones (tools/voice-mdef-prune.py): the
triphones of other phones go, the counts in the header follow, and a senone that only
a dropped triphone used keeps one triphone that names it (without it the decoder
reads past its tables)."""
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "voice-mdef-prune.py")

MDEF = """0.3
4 n_base
5 n_tri
36 n_state_map
14 n_tied_state
12 n_tied_ci_state
4 n_tied_tmat
#
# Columns definitions
#base lft  rt p attrib tmat      ... state id's ...
+NSN+ - - - filler 0 0 1 2 N
AA - - - n/a 1 3 4 5 N
B - - - n/a 2 6 7 8 N
SIL - - - filler 3 9 10 11 N
AA SIL SIL s n/a 1 3 4 5 N
AA B SIL b n/a 1 3 4 12 N
B AA AA i n/a 2 6 7 8 N
B B B i n/a 2 6 7 13 N
B B AA i n/a 2 6 7 13 N
"""


def prune(folder, words):
    paths = {}
    for name, text in (("mdef", MDEF), ("dict", words), ("noise", "<sil> SIL\n")):
        paths[name] = os.path.join(folder, name)
        with open(paths[name], "w") as f:
            f.write(text)
    run = subprocess.run([sys.executable, TOOL, paths["mdef"], paths["dict"], paths["noise"]],
                         capture_output=True, text=True, check=True)
    return run.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # Words of AA alone: B's triphones go, but senone 12 (used only by "AA B SIL")
        # and senone 13 (only by B-context ones) must each keep one.
        out = prune(folder, "ah AA\n")
        tri = [l for l in out if len(l.split()) > 4 and l.split()[1] != "-" and not l.startswith("#")]
        senones = {s for l in out if len(l.split()) > 6 and not l.startswith("#") for s in l.split()[6:9]}
        if "AA SIL SIL s n/a 1 3 4 5 N" not in out:
            failures.append("a triphone of the words' phones was dropped: %s" % tri)
        if set(map(str, range(14))) - senones:
            failures.append("senones %s lost every phone" % sorted(set(map(str, range(14))) - senones, key=int))
        if len(tri) != 3 or "B B AA i n/a 2 6 7 13 N" in out:
            failures.append("kept %s, not one triphone for each orphaned senone" % tri)
        if "3 n_tri" not in out or "28 n_state_map" not in out:
            failures.append("the header's counts do not follow: %s" % out[:7])
        # Words of both phones: nothing goes.
        out = prune(folder, "bob B AA B\n")
        if "5 n_tri" not in out or len(out) != len(MDEF.splitlines()):
            failures.append("a model whose phones are all used lost lines")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
