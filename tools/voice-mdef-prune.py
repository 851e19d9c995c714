#!/usr/bin/env python3
"""Keeps of a text mdef only the triphones made of phones the dictionaries use.

A triphone whose phone or context is in no word can never be looked up when the
decoder's words are those of the dictionary, so the page need not download it. The
senones, their ids and the transition matrices stay as they are: the model's other
files go unchanged.
    voice-mdef-prune.py MDEF.TXT DICT NOISEDICT > MDEF
"""
import sys


def phones(path):
    found = set()
    with open(path) as f:
        for line in f:
            found.update(line.split()[1:])
    return found


def main():
    mdef, *dicts = sys.argv[1:]
    keep = set().union(*(phones(d) for d in dicts)) | {"SIL"}
    lines = open(mdef).read().splitlines()
    header, body = [], []
    for line in lines:
        fields = line.split()
        if len(fields) >= 2 and fields[1] in ("n_base", "n_tri", "n_state_map", "n_tied_state",
                                              "n_tied_ci_state", "n_tied_tmat") or len(fields) < 4 \
                or line.startswith("#") or fields[0] == "0.3":
            header.append(line)
        else:
            body.append(fields)
    ci = [f for f in body if f[1] == "-"]
    emit = len(ci[0]) - 7
    tris = [f for f in body if f[1] != "-"]
    kept = [{f[0], f[1], f[2]} <= keep for f in tris]
    # Every senone must still belong to some phone: the decoder finds a senone's
    # codebook through the phones that use it, and scores every senone each frame.
    used = {s for f, k in zip(ci + tris, [True] * len(ci) + kept) if k for s in f[6:6 + emit]}
    for i, f in enumerate(tris):
        if not kept[i] and not set(f[6:6 + emit]) <= used:
            kept[i] = True
            used.update(f[6:6 + emit])
    tri = [f for f, k in zip(tris, kept) if k]
    counts = {"n_tri": len(tri), "n_state_map": (len(ci) + len(tri)) * (emit + 1)}
    out = []
    for line in header:
        fields = line.split()
        if len(fields) == 2 and fields[1] in counts:
            line = "%d %s" % (counts[fields[1]], fields[1])
        out.append(line)
    out += [" ".join(f) for f in ci + tri]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
