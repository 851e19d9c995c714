#!/usr/bin/env python3
"""Packs the recordings into one file the browser page fetches after the game starts.

    tools/pack-sounds.py SOUNDS_DIR OUT

The pack is one line of JSON, [[path, size], ...] with each path below SOUNDS_DIR
("controller/one.wav"), then the files' bytes one after the other in that order.
The page writes them back into the game's asset folder (page.js, fetchSounds).
"""
import json
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack-sounds.py SOUNDS_DIR OUT")
    root, out = sys.argv[1], sys.argv[2]
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(".wav"):
                path = os.path.join(folder, name)
                files.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    index = [[rel, os.path.getsize(path)] for rel, path in files]
    with open(out + ".part", "wb") as pack:
        pack.write(json.dumps(index, separators=(",", ":")).encode() + b"\n")
        for _, path in files:
            with open(path, "rb") as f:
                pack.write(f.read())
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
