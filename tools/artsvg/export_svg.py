#!/usr/bin/env python3
"""Writes an art package (docs/art-format.md) as the SVG sources an artist
edits (docs/art-authoring.md): one file per symbol.

    export_svg.py PACKAGE_DIR OUT_DIR [--fields FIELDS.json] [--only FILE.json ..]
                  [--changed-from PACKAGE_DIR] [--refs ART_DIR]

OUT_DIR gets package.json (the stage and the root) and one folder per symbol
file (ui/, shell/, level1/ ..) holding SYMBOL.svg. FIELDS.json says which texts
are template fields and which items stand only under a condition of the
facts ({"symbols": {SYMBOL: {ITEM_INDEX: {"text": "{a1.m6.solution.1}"} or
{"if": "a1.m6.gate"}}}}; the art's were found once by drawing the package
again from changed facts and marking what changed); without it every text
is written as the package has it. --only writes those symbol files alone, and with
--changed-from also every other symbol that differs from that package's
(the test level: its level and the shell drawn for one more level); the
symbols not written are referred to in ART_DIR.
"""
import argparse
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lxml import etree  # noqa: E402

from svgform import (DEFAULT, GROUPMODE, HREF, LABEL, LK, NSMAP, PLACE, SODI, INK, num, q,  # noqa: E402
                     split_colour, transform_text)


def key_frames(sym):
    """The frames that get a layer: the first, every label's, every frame
    where an item starts or keys, and the frame after one ends."""
    n = sym["frames"]
    fr = {1} | set(sym.get("labels", {}).values())
    for it in sym["items"]:
        fr.add(it.get("from", 1))
        to = it.get("to", n)
        if to < n:
            fr.add(to + 1)
        for k in it.get("keys", []):
            fr.add(k["frame"])
    return sorted(f for f in fr if 1 <= f <= n)


def placement_at(it, frame):
    """An item's placement at a frame: keys held, tweens interpolated (for
    the picture of a frame where the item is not keyed)."""
    cur = {k: it.get(k, DEFAULT[k]) for k in PLACE}
    steps = [(it.get("from", 1), dict(cur), bool(it.get("tween")))]
    for k in sorted(it.get("keys", []), key=lambda k: k["frame"]):
        v = dict(steps[-1][1])
        v.update({f: k[f] for f in PLACE if f in k})
        steps.append((k["frame"], v, bool(k.get("tween"))))
    i = max(j for j, s in enumerate(steps) if s[0] <= frame) if steps[0][0] <= frame else 0
    f0, v0, tw = steps[i]
    if not tw or i + 1 >= len(steps) or frame == f0:
        return v0
    f1, v1, _ = steps[i + 1]
    t = (frame - f0) / (f1 - f0)
    out = dict(v0)
    for f in ("x", "y", "rotation", "scaleX", "scaleY", "alpha"):
        out[f] = round(v0[f] + (v1[f] - v0[f]) * t, 2)
    return out


class Bounds:
    """What each symbol draws on any frame, for the files' viewBox."""

    def __init__(self, symbols):
        self.sym = symbols
        self.memo = {}

    def of(self, name):
        if name in self.memo:
            return self.memo[name]
        self.memo[name] = None   # a cycle draws nothing more
        box = None
        s = self.sym[name]
        for it in s["items"]:
            inner = None
            if "shape" in it:
                for sh in it["shape"]:
                    inner = _union(inner, shape_box(sh))
            elif "text" in it:
                inner = (0, 0, it.get("width", 0), it.get("height", 0))
            elif it["clip"] in self.sym:
                inner = self.of(it["clip"])
            if inner is None:
                continue
            places = [placement_at(it, it.get("from", 1))] + [placement_at(it, k["frame"]) for k in it.get("keys", [])]
            for p in places:
                box = _union(box, _placed(inner, p))
        self.memo[name] = box
        return box


def _union(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _placed(box, p):
    r = math.radians(p["rotation"])
    c, s = math.cos(r), math.sin(r)
    pts = []
    for x in (box[0], box[2]):
        for y in (box[1], box[3]):
            x1, y1 = x * p["scaleX"], y * p["scaleY"]
            pts.append((p["x"] + x1 * c - y1 * s, p["y"] + x1 * s + y1 * c))
    return (min(x for x, _ in pts), min(y for _, y in pts), max(x for x, _ in pts), max(y for _, y in pts))


def shape_box(sh):
    if "rect" in sh:
        x, y, w, h = sh["rect"]
        pts = [(x, y), (x + w, y + h)]
    elif "circle" in sh:
        x, y, r = sh["circle"]
        pts = [(x - r, y - r), (x + r, y + r)]
    elif "ellipse" in sh:
        x, y, rx, ry = sh["ellipse"]
        pts = [(x - rx, y - ry), (x + rx, y + ry)]
    elif "poly" in sh or "line" in sh:
        v = sh.get("poly", sh.get("line"))
        pts = list(zip(v[0::2], v[1::2]))
    else:
        import re
        toks = re.findall(r"[MLHVCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", sh["path"])
        pts, cmd, arg, last = [], None, [], (0, 0)
        for t in toks:
            if t in "MLHVCQZz":
                cmd = t
                continue
            v = float(t)
            if cmd == "H":
                last = (v, last[1])
                pts.append(last)
            elif cmd == "V":
                last = (last[0], v)
                pts.append(last)
            else:
                arg.append(v)
                if len(arg) == 2:
                    last = tuple(arg)
                    pts.append(last)
                    arg = []
    if not pts:
        return None
    w = sh.get("width", 1) / 2 if "stroke" in sh else 0
    return (min(x for x, _ in pts) - w, min(y for _, y in pts) - w, max(x for x, _ in pts) + w,
            max(y for _, y in pts) + w)


def corner_radius(sh):
    """A rect's corner radius as the game draws it (a circle, at most half
    the shorter side; a rect with no size left as it is)."""
    x, y, w, h = sh["rect"]
    r = sh["r"]
    if w <= 0 or h <= 0:
        return r
    c = min(r, w / 2, h / 2)
    return r if c == r else (int(c) if c == int(c) else c)


def packed_texts(root):
    """No white space between a text's lines: SVG draws it (a space at each
    line's end, which moves a centred line), the game does not."""
    for t in root.iter("text", "{http://www.w3.org/2000/svg}text"):
        if len(t):
            t.text = None
            for sp in t:
                sp.tail = None


class Writer:
    """One symbol's SVG document."""

    def __init__(self, sym, folder, where, bounds, fields):
        self.sym = sym
        self.folder = folder       # the symbol's own folder, for references
        self.where = where         # symbol name -> its file's path
        self.bounds = bounds
        self.fields = fields.get(sym["name"], {})
        self.paints = {}
        self.root = etree.Element(q("http://www.w3.org/2000/svg", "svg"), nsmap=NSMAP)
        self.defs = etree.SubElement(self.root, "defs")

    def write(self):
        s = self.sym
        r = self.root
        box = self.bounds.of(s["name"]) or (0, 0, 1, 1)
        x0, y0 = math.floor(box[0]) - 2, math.floor(box[1]) - 2
        x1, y1 = math.ceil(box[2]) + 2, math.ceil(box[3]) + 2
        r.set("width", str(x1 - x0))
        r.set("height", str(y1 - y0))
        r.set("viewBox", "%d %d %d %d" % (x0, y0, x1 - x0, y1 - y0))
        r.set(q(LK, "frames"), str(s["frames"]))
        if s.get("stopped"):
            r.set(q(LK, "stopped"), "true")
        if s.get("stops"):
            r.set(q(LK, "stops"), " ".join(str(f) for f in s["stops"]))
        nv = etree.SubElement(r, q(SODI, "namedview"))
        nv.set(q(INK, "current-layer"), "frame1")
        r.remove(nv)
        r.insert(0, nv)
        labels = {}
        for lab, f in s.get("labels", {}).items():
            labels.setdefault(f, []).append(lab)
        frames = key_frames(s)
        n = s["frames"]
        for f in frames:
            layer = etree.SubElement(r, "g")
            layer.set("id", "frame%d" % f)
            layer.set(GROUPMODE, "layer")
            layer.set(LABEL, " ".join(labels.get(f, [])) or str(f))
            layer.set(q(LK, "frame"), str(f))
            if f != 1:
                layer.set("style", "display:none")
            for idx, it in enumerate(s["items"]):
                a, b = it.get("from", 1), it.get("to", n)
                if a <= f <= b:
                    self.item(layer, idx, it, f, original=(f == a))
        return r

    def item(self, layer, idx, it, frame, original):
        parent = layer
        if "mask" in it:
            cid = "mask%d" % idx
            if original:
                cp = etree.SubElement(self.defs, "clipPath")
                cp.set("id", cid)
                cp.set("clipPathUnits", "userSpaceOnUse")
                self.geometry(cp, it["mask"])
            parent = etree.SubElement(layer, "g")
            parent.set("clip-path", "url(#%s)" % cid)
            parent.set(q(LK, "mask"), "true")
        cond = self.fields.get(str(idx), {}).get("if")
        if original:
            el = etree.SubElement(parent, "g")
            el.set("id", "i%d" % idx)
            place = {k: it.get(k, DEFAULT[k]) for k in PLACE}
            if it.get("tween"):
                el.set(q(LK, "tween"), "true")
        else:
            el = etree.SubElement(parent, "use")
            el.set(HREF, "#i%da" % idx)
            place = placement_at(it, frame)
            key = next((k for k in it.get("keys", []) if k["frame"] == frame), None)
            if key is not None:
                el.set(q(LK, "key"), " ".join(f for f in PLACE if f in key))
                if key.get("tween"):
                    el.set(q(LK, "tween"), "true")
        if it.get("name"):
            el.set(LABEL, it["name"])
        if cond:
            el.set(q(LK, "if"), cond)
        t = transform_text(place)
        if t:
            el.set("transform", t)
        if place["alpha"] != 1:
            el.set("opacity", num(place["alpha"]))
        if place["visible"] is False:
            el.set("style", "display:none")
        if original:
            self.art(el, idx, it)

    def art(self, wrapper, idx, it):
        if "shape" in it:
            g = etree.SubElement(wrapper, "g")
            for sh in it["shape"]:
                self.shape(g, sh)
        elif "text" in it:
            g = self.text(wrapper, idx, it)
        else:
            g = etree.SubElement(wrapper, "image")
            other = self.where[it["clip"]]
            g.set(HREF, os.path.relpath(other, self.folder))
            box = self.bounds.of(it["clip"]) or (0, 0, 1, 1)
            x0, y0 = math.floor(box[0]) - 2, math.floor(box[1]) - 2
            x1, y1 = math.ceil(box[2]) + 2, math.ceil(box[3]) + 2
            g.set("x", str(x0))
            g.set("y", str(y0))
            g.set("width", str(x1 - x0))
            g.set("height", str(y1 - y0))
            g.set("preserveAspectRatio", "none")
        g.set("id", "i%da" % idx)

    def text(self, wrapper, idx, it):
        t = etree.SubElement(wrapper, "text")
        t.set("{http://www.w3.org/XML/1998/namespace}space", "preserve")
        t.set("font-family", it.get("font", "DejaVu Sans"))
        t.set("font-size", num(it["size"]))
        c, op = split_colour(it.get("color", "#000000"))
        t.set("fill", c)
        if op is not None:
            t.set("fill-opacity", op)
        if it.get("bold"):
            t.set("font-weight", "bold")
        if it.get("italic"):
            t.set("font-style", "italic")
        align = it.get("align", "left")
        if align != "left":
            t.set("text-anchor", {"center": "middle", "right": "end"}[align])
        t.set(q(LK, "width"), num(it["width"]))
        t.set(q(LK, "height"), num(it["height"]))
        lh = it.get("lineHeight")
        if lh is not None:
            t.set(q(LK, "line-height"), num(lh))
        text = self.fields.get(str(idx), {}).get("text", it["text"])
        # each line placed where the game draws it: Inkscape and librsvg
        # both keep a tspan's own x and y
        ax = num(round({"left": 0, "center": it["width"] / 2, "right": it["width"]}[align], 2))
        t.set("x", ax)
        t.set("y", num(round(0.8 * it["size"], 2)))
        for i, line in enumerate(text.split("\n")):
            sp = etree.SubElement(t, "tspan")
            sp.set("x", ax)
            sp.set("y", num(round(0.8 * it["size"] + i * (lh or 1.2) * it["size"], 2)))
            sp.text = line
        return t

    def geometry(self, parent, sh):
        if "rect" in sh:
            el = etree.SubElement(parent, "rect")
            for k, v in zip(("x", "y", "width", "height"), sh["rect"]):
                el.set(k, num(v))
            if "r" in sh:
                r = corner_radius(sh)
                el.set("rx", num(r))
                if r != sh["r"]:
                    # the game rounds with a circle of half the shorter side;
                    # rx alone would be an ellipse rx wide in SVG
                    el.set("ry", num(r))
        elif "circle" in sh:
            el = etree.SubElement(parent, "circle")
            for k, v in zip(("cx", "cy", "r"), sh["circle"]):
                el.set(k, num(v))
        elif "ellipse" in sh:
            el = etree.SubElement(parent, "ellipse")
            for k, v in zip(("cx", "cy", "rx", "ry"), sh["ellipse"]):
                el.set(k, num(v))
        elif "poly" in sh or "line" in sh:
            v = sh.get("poly", sh.get("line"))
            el = etree.SubElement(parent, "polygon" if "poly" in sh else "polyline")
            el.set("points", " ".join("%s,%s" % (num(a), num(b)) for a, b in zip(v[0::2], v[1::2])))
        else:
            el = etree.SubElement(parent, "path")
            el.set("d", sh["path"])
        return el

    def shape(self, g, sh):
        el = self.geometry(g, sh)
        if sh.get("hitOnly"):
            el.set("fill", "none")
            el.set(q(LK, "hit-only"), "true")
            return
        for attr in ("fill", "stroke"):
            p = sh.get(attr)
            if p is None:
                el.set(attr, "none")
            elif isinstance(p, dict):
                el.set(attr, "url(#%s)" % self.paint(p))
            else:
                c, op = split_colour(p)
                el.set(attr, c)
                if op is not None:
                    el.set(attr + "-opacity", op)
        if "width" in sh:
            el.set("stroke-width", num(sh["width"]))
        if "stroke" in sh:
            # the package's ends and corners are round unless it says, SVG's
            # butt and miter: a stroke says its own
            el.set("stroke-linejoin", sh.get("join", "round"))
            el.set("stroke-linecap", sh.get("cap", "round"))
        else:
            if "join" in sh:
                el.set("stroke-linejoin", sh["join"])
            if "cap" in sh:
                el.set("stroke-linecap", sh["cap"])

    def paint(self, p):
        key = json.dumps(p, sort_keys=True)
        if key in self.paints:
            return self.paints[key]
        pid = "paint%d" % len(self.paints)
        self.paints[key] = pid
        if "linear" in p:
            el = etree.SubElement(self.defs, "linearGradient")
            for k, v in zip(("x1", "y1", "x2", "y2"), p["linear"]):
                el.set(k, num(v))
        else:
            el = etree.SubElement(self.defs, "radialGradient")
            for k, v in zip(("fx", "fy", "fr", "cx", "cy", "r"), p["radial"]):
                el.set(k, num(v))
        el.set("id", pid)
        el.set("gradientUnits", "userSpaceOnUse")
        for off, col in p["stops"]:
            st = etree.SubElement(el, "stop")
            st.set("offset", num(off))
            c, op = split_colour(col)
            st.set("stop-color", c)
            if op is not None:
                st.set("stop-opacity", op)
        return pid


def export(pkg_dir, out, fields=None, only=None, changed_from=None, refs=None):
    with open(os.path.join(pkg_dir, "package.json")) as f:
        index = json.load(f)
    files = [f for f in index["files"] if not only or f in only]
    symbols, file_of = {}, {}
    for name in index["files"]:
        with open(os.path.join(pkg_dir, name)) as f:
            for s in json.load(f)["symbols"]:
                symbols[s["name"]] = s
                file_of[s["name"]] = name
    chosen = {n for n in symbols if file_of[n] in files}
    if changed_from:
        with open(os.path.join(changed_from, "package.json")) as f:
            other = {}
            for name in json.load(f)["files"]:
                with open(os.path.join(changed_from, name)) as g:
                    other.update({s["name"]: s for s in json.load(g)["symbols"]})
        chosen |= {n for n, s in symbols.items() if other.get(n) != s}
    where = {n: os.path.join(out if n in chosen or not refs else refs, os.path.splitext(file_of[n])[0], n + ".svg")
             for n in symbols}
    bounds = Bounds(symbols)
    os.makedirs(out, exist_ok=True)
    if not only:
        with open(os.path.join(out, "package.json"), "w") as f:
            json.dump({"format": 1, "stage": index["stage"], "root": index["root"]}, f, indent=2)
            f.write("\n")
    written = 0
    for name, s in symbols.items():
        if name not in chosen:
            continue
        folder = os.path.dirname(where[name])
        os.makedirs(folder, exist_ok=True)
        root = Writer(s, folder, where, bounds, fields or {}).write()
        etree.indent(root, space=" ")
        packed_texts(root)
        with open(where[name], "wb") as f:
            f.write(etree.tostring(root, xml_declaration=True, encoding="UTF-8", pretty_print=True))
        written += 1
    return written


def main():
    ap = argparse.ArgumentParser(description="Write an art package as SVG sources.")
    ap.add_argument("package")
    ap.add_argument("out")
    ap.add_argument("--fields", help="template fields and conditions (find_fields.py)")
    ap.add_argument("--only", action="append", default=[], metavar="FILE.json",
                    help="export these symbol files alone (references still point at the others' places)")
    ap.add_argument("--changed-from", metavar="PACKAGE_DIR")
    ap.add_argument("--refs", metavar="ART_DIR", help="where the symbols not written are")
    a = ap.parse_args()
    fields = None
    if a.fields:
        with open(a.fields) as f:
            fields = json.load(f)["symbols"]
    n = export(a.package, a.out, fields, a.only, a.changed_from, a.refs)
    print("export_svg: %d symbols in %s" % (n, a.out))


if __name__ == "__main__":
    main()
