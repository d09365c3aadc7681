"""The walkthrough pages, one per level, from the levels' facts:

  build_pages.py script FACTS_DIR OUT_DIR   writes OUT_DIR/levelN.lks
  build_pages.py pages FACTS_DIR OUT_DIR --cwebp PROGRAM
                                            writes OUT_DIR/levelN.html (after
                                            the scripts have run with
                                            --screenshots OUT_DIR), the
                                            pictures turned into WebP
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pack_pictures  # noqa: E402
import page_html  # noqa: E402
import play_script  # noqa: E402

LEVELS = (1, 2, 3)


def load(facts_dir, n):
    with open(os.path.join(facts_dir, "level%d.json" % n), encoding="utf-8") as f:
        return json.load(f)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    usage = not ((len(argv) == 4 and argv[1] == "script") or
                 (len(argv) == 6 and argv[1] == "pages" and argv[4] == "--cwebp"))
    if usage:
        sys.stderr.write(__doc__)
        return 2
    what, facts_dir, out_dir = argv[1], argv[2], argv[3]
    for n in LEVELS:
        facts = load(facts_dir, n)
        script, steps, pictures = play_script.script_for(facts)
        if what == "script":
            write(os.path.join(out_dir, "level%d.lks" % n), script)
        else:
            names = pack_pictures.pack(argv[5], out_dir, [src for shots in pictures for src in shots.values()])
            pictures = [{k: names[src] for k, src in shots.items()} for shots in pictures]
            write(os.path.join(out_dir, "level%d.html" % n), page_html.page(facts, steps, pictures))
    if what == "pages":
        write(os.path.join(out_dir, "index.html"), page_html.index(LEVELS))
        write(os.path.join(out_dir, "walkthrough.css"), page_html.CSS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
