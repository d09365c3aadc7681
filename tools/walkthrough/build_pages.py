"""The walkthrough pages, one per level, from the levels' facts (the levels
are those FACTS_DIR/game.json lists; --level N, given once or more, keeps
to those):

  build_pages.py script FACTS_DIR OUT_DIR   writes OUT_DIR/levelN.lks
  build_pages.py play FACTS_DIR SCRIPTS_DIR -- RUNNER ARGS..
                                            runs RUNNER ARGS.. SCRIPTS_DIR/level1.lks ..
                                            (the runner takes the pictures)
  build_pages.py pages FACTS_DIR OUT_DIR --cwebp PROGRAM
                                            writes OUT_DIR/levelN.html (after
                                            the scripts have run with
                                            --screenshots OUT_DIR), the
                                            pictures turned into WebP
"""
import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pack_pictures  # noqa: E402
import page_html  # noqa: E402
import play_script  # noqa: E402


def levels(facts_dir):
    """The levels' numbers, as the facts' game.json lists them."""
    with open(os.path.join(facts_dir, "game.json"), encoding="utf-8") as f:
        return [c["level"] for c in json.load(f)["levels"]]


def load(facts_dir, n):
    with open(os.path.join(facts_dir, "level%d.json" % n), encoding="utf-8") as f:
        return json.load(f)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    runner = []
    if "--" in argv:
        runner = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    ap = argparse.ArgumentParser(usage=__doc__)
    ap.add_argument("what", choices=["script", "play", "pages"])
    ap.add_argument("facts_dir")
    ap.add_argument("out_dir")
    ap.add_argument("--cwebp")
    ap.add_argument("--level", type=int, action="append")
    a = ap.parse_args(argv[1:])
    if (a.what == "pages") != bool(a.cwebp) or (a.what == "play") != bool(runner):
        sys.stderr.write(__doc__)
        return 2
    chosen = a.level or levels(a.facts_dir)
    if a.what == "play":
        return subprocess.call(runner + [os.path.join(a.out_dir, "level%d.lks" % n) for n in chosen])
    for n in chosen:
        facts = load(a.facts_dir, n)
        script, steps, pictures = play_script.script_for(facts)
        if a.what == "script":
            write(os.path.join(a.out_dir, "level%d.lks" % n), script)
        else:
            names = pack_pictures.pack(a.cwebp, a.out_dir, [src for shots in pictures for src in shots.values()])
            pictures = [{k: names[src] for k, src in shots.items()} for shots in pictures]
            write(os.path.join(a.out_dir, "level%d.html" % n), page_html.page(facts, steps, pictures))
    if a.what == "pages":
        write(os.path.join(a.out_dir, "index.html"), page_html.index(chosen))
        write(os.path.join(a.out_dir, "walkthrough.css"), page_html.CSS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
