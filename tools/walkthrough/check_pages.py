"""Checks the built walkthrough pages against the levels' facts:

  check_pages.py FACTS_DIR PAGES_DIR [--level N ..]

Each level's page has one ordered list with one item per step of the
level's walkthrough, in order; each item names the step's room, and its
item or code; every picture a page shows exists and is a WebP picture of the
stage's shape, at least 400 pixels wide.
Exits 1 with one line per fault."""
import html.parser
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_pages  # noqa: E402
import play_script  # noqa: E402


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.lists = 0
        self.items = []  # (text, [img src]) of each item of the ordered list
        self.depth = 0   # <li> nesting inside the list
        self.in_list = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "ol":
            self.lists += 1
            self.in_list = True
        elif tag == "li" and self.in_list:
            self.depth += 1
            if self.depth == 1:
                self.items.append(["", []])
        elif tag == "img" and self.items and self.depth:
            self.items[-1][1].append(a.get("src", ""))

    def handle_endtag(self, tag):
        if tag == "ol":
            self.in_list = False
        elif tag == "li" and self.in_list:
            self.depth -= 1

    def handle_data(self, data):
        if self.items and self.depth:
            self.items[-1][0] += data


def webp_size(path):
    """(width, height) of a WebP file, lossy, lossless or extended; None
    for anything else."""
    with open(path, "rb") as f:
        head = f.read(30)
    if len(head) < 30 or head[:4] != b"RIFF" or head[8:12] != b"WEBP":
        return None
    chunk = head[12:16]
    if chunk == b"VP8 " and head[23:26] == b"\x9d\x01\x2a":
        w, h = struct.unpack("<HH", head[26:30])
        return w & 0x3FFF, h & 0x3FFF
    if chunk == b"VP8L" and head[20] == 0x2F:
        bits = struct.unpack("<I", head[21:25])[0]
        return (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1
    if chunk == b"VP8X":
        return (int.from_bytes(head[24:27], "little") + 1, int.from_bytes(head[27:30], "little") + 1)
    return None


def expected_words(step, taken_at):
    """What a step's text must say: its room, and its items or code."""
    p = step["place"]
    words = ["Room %d" % p["room"]] if p["kind"] != "closeUp" else ["Any room"]
    for n in step["items"]:
        words.append("step %d" % taken_at[n] if n in taken_at else "item %d" % n)
    if step["do"] == "dials":
        words.append(" \u00b7 ".join(str(f) for f in step["code"]))
    if step["do"] == "buttons":
        words.append(", ".join(str(b) for b in step["code"]))
    return words


def check_level(facts, pages_dir):
    n = facts["level"]
    faults = []
    path = os.path.join(pages_dir, "level%d.html" % n)
    if not os.path.isfile(path):
        return ["level %d: no page %s" % (n, path)]
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    steps = play_script.player_steps(facts)
    if page.lists != 1:
        faults.append("level %d: %d ordered lists, not one" % (n, page.lists))
    if len(page.items) != len(steps):
        faults.append("level %d: %d steps listed, the walkthrough has %d" % (n, len(page.items), len(steps)))
    taken_at = {}
    for k, s in enumerate(steps, start=1):
        for item in s["takes"]:
            taken_at.setdefault(item, k)
    for k, (step, (text, images)) in enumerate(zip(steps, page.items), start=1):
        for word in expected_words(step, taken_at):
            if word not in text:
                faults.append("level %d step %d: does not say %r" % (n, k, word))
        if not images:
            faults.append("level %d step %d: no picture" % (n, k))
        for src in images:
            pic = os.path.join(pages_dir, src)
            if not os.path.isfile(pic):
                faults.append("level %d step %d: picture %s is missing" % (n, k, src))
                continue
            size = webp_size(pic)
            if size is None:
                faults.append("level %d step %d: picture %s is not a WebP picture" % (n, k, src))
            elif size[0] < 400 or size[0] * 3 != size[1] * 5:
                faults.append("level %d step %d: picture %s is %dx%d" % ((n, k, src) + size))
    return faults


def main(argv):
    only = [int(v) for k, v in zip(argv[3::2], argv[4::2]) if k == "--level"]
    if len(argv) < 3 or len(argv) % 2 == 0 or len(only) != (len(argv) - 3) // 2:
        sys.stderr.write(__doc__)
        return 2
    faults = []
    chosen = only or build_pages.levels(argv[1])
    for n in chosen:
        faults += check_level(build_pages.load(argv[1], n), argv[2])
    for line in faults:
        print(line)
    print("walkthrough pages: %d levels checked, %d faults" % (len(chosen), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
