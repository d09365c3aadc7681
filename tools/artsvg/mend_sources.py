#!/usr/bin/env python3
"""Brings SVG sources written by the first export into the form the importer
reads as the game draws (docs/art-authoring.md), changing nothing else of a
file, byte for byte:

- no white space between a text's tspans (SVG draws it as spaces);
- a stroke says its ends and corners (`stroke-linejoin`, `stroke-linecap`;
  round where it said nothing, the package's default);
- a rect rounded wider than half a side gets the radius the game draws,
  as rx and ry alike.

    mend_sources.py ART_DIR ..      # every *.svg under them; prints the files changed

Running it again changes nothing.
"""
import glob
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgform import num  # noqa: E402

_TEXT = re.compile(r"<text\b[^>]*[^/]>.*?</text>", re.S)
_BETWEEN = re.compile(r"(<text\b[^>]*>|</tspan>|<tspan\b[^>]*/>)\s+(?=<(?:tspan\b|/text>))")
_SHAPE = re.compile(r"<(rect|circle|ellipse|polygon|polyline|path)\b([^>]*?)(\s*/?>)")
_ATTR = re.compile(r'\s([\w:-]+)="([^"]*)"')


def _number(text):
    return int(text) if re.match(r"^[-+]?\d+$", text) else float(text)


def _shape(m):
    tag, attrs, end = m.groups()
    found = dict(_ATTR.findall(attrs))
    if found.get("lk:hit-only") == "true":
        return m.group(0)
    if "stroke" in found and found["stroke"] != "none":
        join = found.get("stroke-linejoin", "round")
        cap = found.get("stroke-linecap", "round")
        attrs = re.sub(r'\sstroke-line(join|cap)="[^"]*"', "", attrs)
        last = max(mm.end() for mm in re.finditer(r'\sstroke(-opacity|-width)?="[^"]*"', attrs))
        attrs = attrs[:last] + ' stroke-linejoin="%s" stroke-linecap="%s"' % (join, cap) + attrs[last:]
    if tag == "rect" and "rx" in found and "ry" not in found:
        r, w, h = (_number(found[k]) for k in ("rx", "width", "height"))
        if w > 0 and h > 0 and min(r, w / 2, h / 2) != r:
            c = min(w / 2, h / 2)
            attrs = attrs.replace(' rx="%s"' % found["rx"], ' rx="%s" ry="%s"' % (num(c), num(c)), 1)
    return "<%s%s%s" % (tag, attrs, end)


def mend(text):
    text = _TEXT.sub(lambda m: _BETWEEN.sub(r"\1", m.group(0)), text)
    return _SHAPE.sub(_shape, text)


def main(dirs):
    for d in dirs:
        for p in sorted(glob.glob(os.path.join(d, "**", "*.svg"), recursive=True)):
            with open(p, encoding="utf-8") as f:
                old = f.read()
            new = mend(old)
            if new != old:
                with open(p, "w", encoding="utf-8") as f:
                    f.write(new)
                print(p)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
