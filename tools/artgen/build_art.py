#!/usr/bin/env python3
"""Generates Latchkey's art package (docs/art-format.md).

    build_art.py --out DIR --facts FACTS_DIR [--levels-from DIR ..]

draws the levels from their facts (FACTS_DIR/game.json lists the levels, and
FACTS_DIR/level1.json .. holds each, exported by the build from the C++
content tables: docs/level-facts.md), writes DIR/package.json, one symbol
file per part of the game and the sounds, then checks the result
(check_art.py, check_layout.py) and fails on any fault. Level N is drawn by
the package levelN/ (its level.py), found beside this file or in a folder
given with --levels-from.
"""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ads  # noqa: E402
import check_art  # noqa: E402
import check_layout  # noqa: E402
import facts  # noqa: E402
import level_art  # noqa: E402
import shell  # noqa: E402
import sounds  # noqa: E402
import touch  # noqa: E402
from core import FPS, STAGE_H, STAGE_W, Package  # noqa: E402


def files():
    """The symbol files: the shared ones, then one per level."""
    return ["ui.json", "shell.json"] + ["level%d.json" % n for n in facts.LEVELS]


def build():
    pkg = Package()
    shell.build(pkg)
    ads.build(pkg)
    for _, art in level_art.levels():
        art.build(pkg)
    touch.add_pads(pkg)
    return pkg


def write(pkg, out):
    os.makedirs(out, exist_ok=True)
    FILES = files()
    unknown = set(pkg.files) - set(FILES)
    if unknown:
        raise SystemExit("build_art: symbols in unlisted files %s" % sorted(unknown))
    for name in FILES:
        syms = pkg.files.get(name, [])
        # one symbol per line: small files that still diff well
        body = ",\n".join(json.dumps(s.to_json(), separators=(",", ":")) for s in syms)
        _atomic(os.path.join(out, name), '{"symbols": [\n' + body + "\n]}\n")
    index = {
        "format": 1,
        "stage": {"width": STAGE_W, "height": STAGE_H, "fps": FPS, "background": "#10141c"},
        "root": "GAME_MC",
        "files": FILES,
        "sounds": sounds.write_sounds(out),
    }
    # the index last: the build's output marker appears only when all is written
    _atomic(os.path.join(out, "package.json"), json.dumps(index, indent=2) + "\n")


def _atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description="Generate the Latchkey art package.")
    ap.add_argument("--out", required=True, help="output folder")
    ap.add_argument("--facts", required=True, help="folder of the levels' facts (level1.json .., game.json)")
    ap.add_argument("--levels-from", action="append", default=[], metavar="DIR",
                    help="a further folder holding levelN/ packages")
    a = ap.parse_args()
    for d in a.levels_from:
        sys.path.insert(1, os.path.abspath(d))
    facts.use_dir(a.facts)
    pkg = build()
    write(pkg, a.out)
    errors = check_art.check_dir(a.out)
    if not errors:
        faults, stale = check_layout.check_dir(a.out)
        errors = faults + ["known layout fault no longer found, take it off check_layout.KNOWN: %s" % (k,)
                           for k in stale]
    if errors:
        for e in errors:
            print("build_art: " + e, file=sys.stderr)
        os.remove(os.path.join(a.out, "package.json"))
        return 1
    n = sum(len(v) for v in pkg.files.values())
    print("art package: %d symbols in %s" % (n, a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
