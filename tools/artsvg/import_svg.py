#!/usr/bin/env python3
"""Makes Latchkey's art package (docs/art-format.md) from the art's SVG
sources (docs/art-authoring.md) and the levels' facts.

    import_svg.py --out DIR --facts FACTS_DIR [--art ART_DIR ..] [--no-checks]

reads ART_DIR/ui/*.svg, shell/*.svg and levelN/*.svg for each level the
facts list (a later --art folder's file stands in for an earlier one of the
same name; the default is the repository's art/), fills the template fields
from the facts, writes DIR/package.json, the symbol files and the sounds,
then runs the art checks (check_art.py, check_layout.py) and fails on any
fault. A source it cannot read stops it with the file and the element.
"""
import argparse
import glob
import heapq
import json
import math
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(REPO, "tools", "artgen"))

from lxml import etree  # noqa: E402

import facts  # noqa: E402
from svgform import (DEFAULT, GROUPMODE, HREF, LABEL, LK, PLACE, SVG, _mul, join_colour, matrix_of,  # noqa: E402
                     parse_num, parse_transform, q, style_of)

FONT = "DejaVu Sans"


class ArtError(Exception):
    pass


def _tag(el):
    t = el.tag
    if not isinstance(t, str):
        return None
    return t.split("}", 1)[1] if t.startswith("{%s}" % SVG) else t


def _elements(el):
    return [c for c in el if isinstance(c.tag, str)]


def _name(el):
    """How a message names an element: its tag, label and id, and its line."""
    bits = [_tag(el) or "?"]
    if el.get(LABEL):
        bits.append("'%s'" % el.get(LABEL))
    if el.get("id"):
        bits.append("id=%s" % el.get("id"))
    return "<%s> (line %s)" % (" ".join(bits), el.sourceline)


# ---------------------------------------------------------------- the facts

_FIELD = re.compile(r"^(?:level(\d+)\.)?(?:a(\d+)\.m(\d+)\.(solution|order|gate)(?:\.(\d+))?|title)$")


def lock_of(n, room, spot, what):
    """A lock's numbers (or its gate) from level n's facts: a dial lock's or
    press order's pattern, or a rule level's Dials, Tiles or Wheel step."""
    lv = facts.level(n)
    for s in lv["spots"]:
        if (s["room"], s["spot"]) == (room, spot):
            p = s["pattern"]
            if p["kind"] == "DialLock" and what in ("solution", "gate"):
                return p[what]
            if p["kind"] == "PressOrder" and what in ("order", "gate"):
                return p[what]
    if lv.get("rules"):
        for s in lv["rules"]["spots"]:
            if (s["room"], s["spot"]) == (room, spot):
                for kind, key in (("Dials", "solution"), ("Tiles", "solution"), ("Wheel", "order")):
                    for st in facts.rule_steps(s["inner"], kind) + facts.rule_steps(s["view"], kind):
                        if what == key or (what == "gate" and "gate" in st):
                            return st[what]
    return None


def field(text, level):
    """A template field's value: 'a4.m3.solution.1' (dial 1 of room 4's spot
    3), 'a1.m3.order.2', 'level2.title'; None for a field that names no fact."""
    m = _FIELD.match(text.strip())
    if not m:
        return None
    n = int(m.group(1)) if m.group(1) else level
    if n is None or n not in facts.LEVELS:
        return None
    if text.strip().endswith("title") and m.group(2) is None:
        return facts.title(n)
    v = lock_of(n, int(m.group(2)), int(m.group(3)), m.group(4))
    if v is None:
        return None
    if m.group(4) == "gate":
        return bool(v)
    if m.group(5) is None:
        return None
    i = int(m.group(5))
    return v[i - 1] if 1 <= i <= len(v) else None


# ---------------------------------------------------------------- one file

class Reader:
    def __init__(self, path, level, known):
        self.path = path
        self.level = level          # the level whose facts fill its fields
        self.known = known          # every symbol name of the package
        self.name = os.path.splitext(os.path.basename(path))[0]

    def fail(self, el, msg):
        where = _name(el) if el is not None else ""
        raise ArtError("%s: %s%s" % (self.path, (where + ": ") if where else "", msg))

    def read(self):
        try:
            tree = etree.parse(self.path, etree.XMLParser(remove_blank_text=False, huge_tree=True))
        except (etree.XMLSyntaxError, OSError) as e:
            raise ArtError("%s: not readable SVG: %s" % (self.path, e))
        root = tree.getroot()
        if _tag(root) != "svg":
            self.fail(root, "the root is not <svg>")
        try:
            frames = int(root.get(q(LK, "frames"), "1"))
        except ValueError:
            self.fail(root, "lk:frames is no number")
        if frames < 1:
            self.fail(root, "lk:frames below 1")
        sym = {"name": self.name, "frames": frames}
        self.paints, self.clips, self.gradients = {}, {}, {}
        for d in root.iter("{%s}linearGradient" % SVG, "{%s}radialGradient" % SVG, "{%s}clipPath" % SVG):
            if d.get("id"):
                (self.clips if _tag(d) == "clipPath" else self.paints)[d.get("id")] = d
        layers = []
        for el in _elements(root):
            if _tag(el) == "g" and el.get(GROUPMODE) == "layer":
                layers.append(self.layer_frame(el, frames))
            elif _tag(el) not in ("defs", "namedview", "metadata", "title", "desc") and \
                    not el.tag.endswith("}namedview"):
                self.fail(el, "stands outside every frame's layer")
        seen = {}
        for f, _, el in layers:
            if f in seen:
                self.fail(el, "claims frame %d, which layer %s has already" % (f, _name(seen[f])))
            seen[f] = el
        if 1 not in seen:
            self.fail(root, "no layer for frame 1")
        layers.sort(key=lambda t: t[0])
        labels = {}
        for f, labs, el in layers:
            for lab in labs:
                if lab in labels:
                    self.fail(el, "label '%s' is on frame %d already" % (lab, labels[lab]))
                labels[lab] = f
        stopped = root.get(q(LK, "stopped")) == "true"
        stops = [int(v) for v in root.get(q(LK, "stops"), "").split()]
        if labels:
            sym["labels"] = dict(sorted(labels.items(), key=lambda kv: (kv[1], kv[0])))
        if stopped:
            sym["stopped"] = True
        if stops:
            sym["stops"] = stops
        sym["items"] = self.items([(f, el) for f, _, el in layers], frames)
        return sym

    def layer_frame(self, el, frames):
        lab = (el.get(LABEL) or "").strip()
        fr = el.get(q(LK, "frame"))
        if fr is None and lab.isdigit():
            fr = lab
        if fr is None or not fr.strip().isdigit():
            self.fail(el, "a layer with no frame number (lk:frame, or a label that is a number)")
        f = int(fr)
        if not 1 <= f <= frames:
            self.fail(el, "frame %d is outside 1..%d" % (f, frames))
        labs = [] if lab.isdigit() else lab.split()
        return f, labs, el

    # items ------------------------------------------------------------

    def items(self, layers, frames):
        by_art = {}      # art id -> item record
        items = []
        orders = []
        for li, (f, layer) in enumerate(layers):
            order = []
            for el in _elements(layer):
                mask = None
                if _tag(el) == "g" and el.get("clip-path") and el.get(q(LK, "mask")) == "true":
                    inner = _elements(el)
                    if len(inner) != 1:
                        self.fail(el, "a mask's group holds one item")
                    mask = self.mask(el)
                    el = inner[0]
                tag = _tag(el)
                if tag == "g":
                    it = self.original(el, f, li, mask)
                    art = _elements(el)[0]
                    if art.get("id") in by_art:
                        self.fail(art, "id %s twice" % art.get("id"))
                    by_art[art.get("id")] = it
                    items.append(it)
                elif tag == "use":
                    ref = (el.get(HREF) or el.get("href") or "").lstrip("#")
                    it = by_art.get(ref)
                    if it is None:
                        self.fail(el, "a clone of '%s', which is no item shown on an earlier frame" % ref)
                    if it["frames"][-1][0] == f:
                        self.fail(el, "a second clone of one item on frame %d" % f)
                    if it["last_layer"] != li - 1:
                        self.fail(el, "the item %s is shown again after a frame without it: "
                                      "make it a new item" % ref)
                    self.clone(it, el, f)
                else:
                    self.fail(el, "neither an item (a group) nor a clone of one")
                it["last_layer"] = li
                order.append(it)
            orders.append(order)
        frames_at = [f for f, _ in layers]
        out = []
        for it in self.z_order(items, orders):
            if not self.condition(it):
                continue
            out.append(self.to_json(it, frames_at, frames))
        return out

    def condition(self, it):
        cond = it["el"].get(q(LK, "if"))
        if not cond:
            return True
        neg = cond.strip().startswith("not ")
        v = field(cond.strip()[4:] if neg else cond, self.level)
        if not isinstance(v, bool):
            self.fail(it["el"], "lk:if '%s' names no gate of the facts" % cond)
        return v != neg

    def z_order(self, items, orders):
        """Back to front: each frame's order kept; between items that never
        share a frame, the one shown first comes first."""
        rank = {id(it): i for i, it in enumerate(items)}
        after = {id(it): [] for it in items}
        need = {id(it): 0 for it in items}
        for order in orders:
            for a, b in zip(order, order[1:]):
                after[id(a)].append(b)
                need[id(b)] += 1
        ready = [(rank[id(it)], it["el"].get("id"), it) for it in items if need[id(it)] == 0]
        ready = [(r, i) for r, _, i in ready]
        heapq.heapify(ready)
        out = []
        while ready:
            _, it = heapq.heappop(ready)
            out.append(it)
            for b in after[id(it)]:
                need[id(b)] -= 1
                if need[id(b)] == 0:
                    heapq.heappush(ready, (rank[id(b)], b))
        if len(out) != len(items):
            bad = [it for it in items if need[id(it)] > 0][0]
            self.fail(bad["el"], "stands in front of an item on one frame and behind it on another")
        return out

    def placement(self, el, inner=None):
        """An item's placement from its group or clone; inner: the matrix of
        a transform on a text or image inside it, which moves the item."""
        t = el.get("transform") or ""
        if inner:
            t += " matrix(%s)" % ",".join(repr(v) for v in inner)
        try:
            p = parse_transform(t)
        except ValueError as e:
            self.fail(el, str(e))
        st = style_of(el)
        if "opacity" in st:
            p["alpha"] = parse_num(st["opacity"])
            if p["alpha"] == 1:
                del p["alpha"]
        if st.get("display") == "none" or el.get(q(LK, "visible")) == "false":
            p["visible"] = False
        return p

    def original(self, el, f, li, mask):
        arts = [c for c in _elements(el) if _tag(c) not in ("title", "desc")]
        if len(arts) != 1 or _tag(arts[0]) not in ("g", "text", "image"):
            self.fail(el, "an item's group holds one picture: a group of shapes, a text or a clip's image")
        art = arts[0]
        if not art.get("id"):
            self.fail(art, "an item's picture needs an id")
        inner = None
        if art.get("transform"):
            try:
                inner = matrix_of(art.get("transform"))
            except ValueError as e:
                self.fail(art, str(e))
        # a shape group's own transform goes into its points; a text's or an
        # image's into the item's placement on every frame
        moves = inner if _tag(art) != "g" else None
        it = {"el": el, "art": art, "base": self.placement(el, moves), "tween": el.get(q(LK, "tween")) == "true",
              "moves": moves,
              "frames": [(f, None)], "keys": [], "mask": mask, "first_layer": li}
        kind = _tag(art)
        if kind == "g":
            it["body"] = {"shape": self.shapes(art, m=inner)}
        elif kind == "text":
            it["body"] = self.text(art)
        else:
            href = art.get(HREF) or art.get("href") or ""
            sym = os.path.splitext(os.path.basename(href))[0]
            if sym not in self.known:
                self.fail(art, "a clip of '%s', which no file of the art draws" % href)
            it["body"] = {"clip": sym}
        return it

    def clone(self, it, el, f):
        p = self.placement(el, it["moves"])
        it["frames"].append((f, el))
        keyed = el.get(q(LK, "key"))
        if keyed is None:
            # a clone moved where the item holds still (no tween runs there)
            # becomes a key of what was moved
            held = {k: it["base"].get(k, DEFAULT[k]) for k in PLACE}
            tween = it["tween"]
            for k in it["keys"]:
                held.update({f2: k[f2] for f2 in PLACE if f2 in k})
                tween = bool(k.get("tween"))
            if tween:
                return
            moved = [k for k in PLACE if (p.get(k, DEFAULT[k]) != held[k] if k == "visible" else
                                          abs(p.get(k, DEFAULT[k]) - held[k]) > 0.005)]
            if not moved:
                return
            keyed = " ".join(moved)
        if keyed is not None:
            fields = keyed.split()
            unknown = [k for k in fields if k not in PLACE]
            if unknown:
                self.fail(el, "lk:key names %s, not a field of a placement" % " ".join(unknown))
            key = {"frame": f}
            for k in PLACE:
                if k in fields:
                    key[k] = p.get(k, DEFAULT[k])
            if el.get(q(LK, "tween")) == "true":
                key["tween"] = True
            it["keys"].append(key)

    def to_json(self, it, frames_at, frames):
        d = dict(it["body"])
        if it["el"].get(LABEL):
            d["name"] = it["el"].get(LABEL)
        for k in PLACE:
            if k in it["base"]:
                d[k] = it["base"][k]
        if it["tween"]:
            d["tween"] = True
        if it["keys"]:
            d["keys"] = it["keys"]
        if it["mask"] is not None:
            d["mask"] = it["mask"]
        a = it["frames"][0][0]
        nxt = it["last_layer"] + 1
        b = frames_at[nxt] - 1 if nxt < len(frames_at) else frames
        if a != 1:
            d["from"] = a
        if b != frames:
            d["to"] = b
        return d

    # pictures -----------------------------------------------------------

    def mask(self, g):
        m = re.match(r"url\(#([^)]+)\)", g.get("clip-path", ""))
        cp = self.clips.get(m.group(1)) if m else None
        if cp is None:
            self.fail(g, "a mask of '%s', which is no clipPath of the file" % g.get("clip-path"))
        shapes = [c for c in _elements(cp)]
        if len(shapes) != 1:
            self.fail(cp, "a mask is one shape")
        return self.geometry(shapes[0])

    def shapes(self, g, out=None, m=None, inherited=None):
        """The shapes of an item's picture, in the item's coordinates: a
        transform Inkscape puts on a shape or a group inside is applied to
        the points, and a group's paints pass to the shapes in it."""
        out = [] if out is None else out
        for el in _elements(g):
            tag = _tag(el)
            if tag in ("title", "desc"):
                continue
            em = m
            if el.get("transform"):
                try:
                    em = _mul(m or [1, 0, 0, 1, 0, 0], matrix_of(el.get("transform")))
                except ValueError as e:
                    self.fail(el, str(e))
                if em == [1, 0, 0, 1, 0, 0]:
                    em = None
            st = dict(inherited or {})
            st.update({k: v for k, v in style_of(el).items() if k in _PAINT_PROPS})
            if tag == "g":
                self.shapes(el, out, em, st)
            elif tag in ("rect", "circle", "ellipse", "polygon", "polyline", "path"):
                d = self.shape(el, st)
                out.append(self.moved(el, d, em) if em else d)
            else:
                self.fail(el, "not a shape the game draws (rect, circle, ellipse, polygon, polyline, path)")
        return out

    def moved(self, el, d, m):
        """A shape under the matrix m: its points moved; a rect or circle
        turned or stretched becomes the polygon or ellipse it draws."""
        a, b, c, dd, e, f = m
        scale = math.sqrt(abs(a * dd - b * c))
        similar = abs(abs(a) - abs(dd)) < 1e-9 and abs(abs(b) - abs(c)) < 1e-9 and abs(a * c + b * dd) < 1e-9
        upright = abs(b) < 1e-9 and abs(c) < 1e-9

        def pt(x, y):
            return [_r(a * x + c * y + e), _r(b * x + dd * y + f)]
        out = {}
        if "rect" in d:
            x, y, w, h = d["rect"]
            if upright and a > 0 and dd > 0 and (not d.get("r") or abs(a - dd) < 1e-9):
                out["rect"] = pt(x, y) + [_r(w * a), _r(h * dd)]
                if "r" in d:
                    out["r"] = _r(d["r"] * a)
            elif d.get("r"):
                out["path"] = moved_path(round_rect_path(x, y, w, h, d["r"]), pt)
            else:
                out["poly"] = pt(x, y) + pt(x + w, y) + pt(x + w, y + h) + pt(x, y + h)
        elif "circle" in d or "ellipse" in d:
            cx, cy, rx, ry = d["circle"] + [d["circle"][2]] if "circle" in d else d["ellipse"]
            if not upright and not (similar and rx == ry):
                self.fail(el, "an ellipse turned (Path > Object to Path first)")
            sx, sy = (abs(a), abs(dd)) if upright else (scale, scale)
            if "circle" in d and abs(sx - sy) < 1e-9:
                out["circle"] = pt(cx, cy) + [_r(rx * sx)]
            else:
                out["ellipse"] = pt(cx, cy) + [_r(rx * sx), _r(ry * sy)]
        elif "poly" in d or "line" in d:
            k = "poly" if "poly" in d else "line"
            v = d[k]
            out[k] = sum((pt(v[i], v[i + 1]) for i in range(0, len(v), 2)), [])
        else:
            out["path"] = moved_path(d["path"], pt)
        for k, v in d.items():
            if k in ("fill", "stroke"):
                out[k] = moved_paint(v, pt, scale)
            elif k == "width":
                out[k] = _r(v * scale)
            elif k not in out and k not in ("rect", "r", "circle", "ellipse", "poly", "line", "path"):
                out[k] = v
        return out

    def _nums(self, el, names, default=None):
        out = []
        for n in names:
            v = el.get(n)
            if v is None:
                if default is None:
                    self.fail(el, "no %s" % n)
                out.append(default)
                continue
            try:
                out.append(parse_num(v.replace("px", "")))
            except ValueError:
                self.fail(el, "%s is no number: %r" % (n, v))
        return out

    def corners(self, el, rect):
        """A rect's corner radius: SVG's rx and ry (each the other's when
        alone), each at most half its side, must be one circle's, as the
        game rounds; a rect with no size keeps what is written."""
        rx, ry = el.get("rx"), el.get("ry")
        if rx is None and ry is None:
            return None
        try:
            rx, ry = parse_num(rx if rx is not None else ry), parse_num(ry if ry is not None else rx)
        except ValueError:
            self.fail(el, "rx or ry is no number")
        w, h = rect[2], rect[3]
        if w <= 0 or h <= 0:
            return rx
        cx, cy = min(rx, w / 2), min(ry, h / 2)
        if abs(cx - cy) > 1e-6:
            self.fail(el, "corners rounded %s wide and %s high: the game rounds a rect's corners with circles "
                          "(rx and ry alike, at most half the shorter side: %s here)"
                      % (_r(cx), _r(cy), _r(min(cx, cy))))
        return rx if cx == rx else (int(cx) if cx == int(cx) else round(cx, 6))

    def geometry(self, el):
        tag = _tag(el)
        if tag == "rect":
            d = {"rect": self._nums(el, ("x", "y"), 0) + self._nums(el, ("width", "height"))}
            r = self.corners(el, d["rect"])
            if r is not None:
                d["r"] = r
        elif tag == "circle":
            d = {"circle": self._nums(el, ("cx", "cy"), 0) + self._nums(el, ("r",))}
        elif tag == "ellipse":
            d = {"ellipse": self._nums(el, ("cx", "cy"), 0) + self._nums(el, ("rx", "ry"))}
        elif tag in ("polygon", "polyline"):
            try:
                v = [parse_num(t) for t in re.split(r"[\s,]+", (el.get("points") or "").strip()) if t]
            except ValueError:
                self.fail(el, "unreadable points")
            if len(v) % 2 or len(v) < 4:
                self.fail(el, "points come in pairs, two at least")
            d = {"poly" if tag == "polygon" else "line": v}
        elif tag == "path":
            try:
                d = {"path": absolute_path(el.get("d") or "")}
            except ValueError as e:
                self.fail(el, str(e))
        else:
            self.fail(el, "not a shape")
        return d

    def paint(self, el, st, attr):
        v = st.get(attr)
        if v is None:
            return "#000000" if attr == "fill" else None
        v = v.strip()
        if v == "none":
            return None
        m = re.match(r"url\(#([^)]+)\)", v)
        if m:
            return self.gradient(el, m.group(1))
        if not re.match(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$", v):
            self.fail(el, "%s %r: the game takes #rgb or #rrggbb colours and gradients" % (attr, v))
        op = st.get(attr + "-opacity")
        try:
            return join_colour(v, op) if op is not None else v
        except ValueError as e:
            self.fail(el, str(e))

    def gradient(self, el, gid):
        # a file paints many shapes with one gradient: read once, a copy each
        hit = self.gradients.get(gid)
        if hit is None:
            hit = self.gradients[gid] = self.read_gradient(el, gid)
        key = "linear" if "linear" in hit else "radial"
        return {key: list(hit[key]), "stops": [list(s) for s in hit["stops"]]}

    def read_gradient(self, el, gid):
        g = self.paints.get(gid)
        if g is None:
            self.fail(el, "a paint of '#%s', which is no gradient of the file" % gid)
        chain, stops_from = g, g
        attrs = dict(g.attrib)
        seen = {gid}
        while not [s for s in _elements(stops_from) if _tag(s) == "stop"]:
            ref = (stops_from.get(HREF) or "").lstrip("#")
            if not ref or ref in seen or ref not in self.paints:
                self.fail(g, "a gradient without stops")
            seen.add(ref)
            stops_from = self.paints[ref]
            for k, v in stops_from.attrib.items():
                attrs.setdefault(k, v)
        if attrs.get("gradientUnits") != "userSpaceOnUse":
            self.fail(g, "gradients are in the item's coordinates (gradientUnits=\"userSpaceOnUse\")")
        if attrs.get("gradientTransform"):
            self.fail(g, "a gradientTransform (the game takes a gradient's own points)")
        stops = []
        for s in _elements(stops_from):
            if _tag(s) != "stop":
                continue
            st = style_of(s)
            off = st.get("offset", "0")
            off = parse_num(off[:-1]) / 100 if off.endswith("%") else parse_num(off)
            c = st.get("stop-color", "#000000")
            stops.append([off, join_colour(c, st["stop-opacity"]) if "stop-opacity" in st else c])
        fake = type("A", (), {"get": staticmethod(lambda k, d=None: attrs.get(k, d)), "sourceline": g.sourceline})
        if _tag(chain) == "linearGradient":
            return {"linear": self._nums(fake, ("x1", "y1", "x2", "y2")), "stops": stops}
        cx, cy, r = self._nums(fake, ("cx", "cy", "r"))
        fx = parse_num(attrs["fx"]) if "fx" in attrs else cx
        fy = parse_num(attrs["fy"]) if "fy" in attrs else cy
        fr = parse_num(attrs["fr"]) if "fr" in attrs else 0
        return {"radial": [fx, fy, fr, cx, cy, r], "stops": stops}

    def shape(self, el, st=None):
        d = self.geometry(el)
        st = st if st is not None else style_of(el)
        if el.get(q(LK, "hit-only")) == "true":
            d["hitOnly"] = True
            return d
        fill, stroke = self.paint(el, st, "fill"), self.paint(el, st, "stroke")
        if fill is not None:
            d["fill"] = fill
        if stroke is not None:
            d["stroke"] = stroke
            if "stroke-width" in st:
                d["width"] = self._nums(type("A", (), {"get": staticmethod(st.get), "sourceline": el.sourceline}),
                                        ("stroke-width",))[0]
        # a stroke's ends and corners as SVG draws them: butt and miter
        # unless it says; round is the package's own default
        for attr, key, svg_default in (("stroke-linejoin", "join", "miter"), ("stroke-linecap", "cap", "butt")):
            v = st.get(attr, svg_default if stroke is not None else None)
            if v is not None and not (v == "round" and stroke is not None):
                d[key] = v
        return d

    def text(self, el):
        st = style_of(el)
        lines = [sp for sp in _elements(el) if _tag(sp) == "tspan"]
        if lines:
            # SVG draws what stands between the lines (a line break and an
            # indent as spaces at a line's end, moving a centred line); the
            # game draws the lines alone
            between = [(i, v) for i, v in enumerate([el.text] + [sp.tail for sp in _elements(el)]) if v]
            if between:
                i, v = between[0]
                where = "before the first line" if i == 0 else "after line %d" % i
                self.fail(el, "%r %s: SVG draws what stands between a text's tspans (white space as "
                              "spaces), the game does not; write the tspans next to each other" % (v, where))
            text = "\n".join("".join(sp.itertext()) for sp in lines)
        else:
            text = "".join(el.itertext())
        text = self.fill_fields(el, text)
        width, height = el.get(q(LK, "width")), el.get(q(LK, "height"))
        if width is None or height is None:
            self.fail(el, "a text needs its box: lk:width and lk:height")
        size = st.get("font-size", "16").replace("px", "")
        d = {"text": text, "size": parse_num(size), "color": self.paint(el, st, "fill") or "#000000",
             "width": parse_num(width), "height": parse_num(height)}
        if st.get("font-weight") in ("bold", "700", "800", "900"):
            d["bold"] = True
        if st.get("font-style") == "italic":
            d["italic"] = True
        anchor = st.get("text-anchor", "start")
        if anchor != "start":
            d["align"] = {"middle": "center", "end": "right"}.get(anchor)
            if d["align"] is None:
                self.fail(el, "text-anchor %r" % anchor)
        if el.get(q(LK, "line-height")):
            d["lineHeight"] = parse_num(el.get(q(LK, "line-height")))
        font = st.get("font-family", FONT).strip("'\"")
        if font != FONT:
            d["font"] = font
        if not isinstance(d["color"], str):
            self.fail(el, "a text's colour is one colour, no gradient")
        return d

    def fill_fields(self, el, text):
        def one(m):
            v = field(m.group(1), self.level)
            if v is None or isinstance(v, bool):
                self.fail(el, "the template field {%s} names no fact (fields: {a4.m3.solution.1}, "
                              "{a1.m3.order.2}, {level2.title})" % m.group(1))
            return str(v)
        return re.sub(r"\{([^{}]*)\}", one, text)


# ---------------------------------------------------------------- paths

_PAINT_PROPS = ("fill", "fill-opacity", "stroke", "stroke-opacity", "stroke-width", "stroke-linejoin",
                "stroke-linecap")


def _r(v):
    r = round(v, 2)
    return int(r) if r == int(r) else r


def moved_path(d, pt):
    """The game's path text (absolute M L H V C Q Z) with every point moved."""
    toks = _PTOK.findall(d)
    out, cmd, args, cur = [], None, [], (0.0, 0.0)
    for t in toks + ["M"]:
        if t[0] in "MLHVCQZ":
            if cmd is not None:
                n = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4, "Z": 0}[cmd]
                groups = [args[i:i + n] for i in range(0, len(args), n)] if n else [[]]
                for g in groups:
                    if cmd in "HV":
                        p = (g[0], cur[1]) if cmd == "H" else (cur[0], g[0])
                        out.append("L %s %s" % tuple(_f(v) for v in pt(*p)))
                        cur = p
                    elif cmd == "Z":
                        out.append("Z")
                    else:
                        pts = [pt(g[i], g[i + 1]) for i in range(0, n, 2)]
                        out.append(cmd + " " + " ".join("%s %s" % (_f(x), _f(y)) for x, y in pts))
                        cur = (g[-2], g[-1])
            cmd, args = t, []
        else:
            args.append(float(t))
    return " ".join(out)


def round_rect_path(x, y, w, h, r):
    """A rect with round corners as lines and curves (a quarter circle is
    four tenths short of its corner's handles)."""
    r = min(r, w / 2, h / 2)
    k = r * (1 - 0.5523)
    x1, y1 = x + w, y + h
    parts = ["M", x + r, y, "L", x1 - r, y, "C", x1 - k, y, x1, y + k, x1, y + r, "L", x1, y1 - r,
             "C", x1, y1 - k, x1 - k, y1, x1 - r, y1, "L", x + r, y1, "C", x + k, y1, x, y1 - k, x, y1 - r,
             "L", x, y + r, "C", x, y + k, x + k, y, x + r, y, "Z"]
    return " ".join(p if isinstance(p, str) else _f(p) for p in parts)


def moved_paint(p, pt, scale):
    if not isinstance(p, dict):
        return p
    p = dict(p)
    if "linear" in p:
        x0, y0, x1, y1 = p["linear"]
        p["linear"] = pt(x0, y0) + pt(x1, y1)
    else:
        fx, fy, r0, cx, cy, r1 = p["radial"]
        p["radial"] = pt(fx, fy) + [_r(r0 * scale)] + pt(cx, cy) + [_r(r1 * scale)]
    return p


_PTOK = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def absolute_path(d):
    """The game's path text: absolute M L H V C Q Z. A path in that form is
    kept as written; another (relative commands, S, T, as Inkscape writes)
    is rewritten in it. Arcs are refused."""
    toks = _PTOK.findall(d)
    if "".join(toks).replace(" ", "") != re.sub(r"[\s,]+", "", d):
        raise ValueError("unreadable path data %r" % d[:60])
    if all(t in "MLHVCQZ" or t[0] not in "MmLlHhVvCcSsQqTtAaZz" for t in toks):
        return d.strip()
    out, cmd, i = [], None, 0
    x = y = sx = sy = 0.0
    lastc = None   # the last control point, for S and T
    nums = []
    j = 0
    while j < len(toks):
        t = toks[j]
        if t[0] in "MmLlHhVvCcSsQqTtAaZz":
            cmd = t
            j += 1
            if cmd in "Zz":
                out.append("Z")
                x, y = sx, sy
                lastc = None
                continue
            continue
        if cmd is None:
            raise ValueError("path data must start with M")
        n = _ARGS[cmd.upper()]
        args = [float(v) for v in toks[j:j + n]]
        if len(args) < n:
            raise ValueError("path data ends inside %s" % cmd)
        j += n
        rel = cmd.islower()
        C = cmd.upper()
        if C == "A":
            raise ValueError("an arc in a path (the game draws lines and curves: Path > Object to Path)")
        if C in "ML":
            px, py = (args[0] + x, args[1] + y) if rel else args
            out.append("%s %s %s" % ("M" if C == "M" else "L", _f(px), _f(py)))
            x, y = px, py
            if C == "M":
                sx, sy = x, y
                cmd = "l" if rel else "L"
            lastc = None
        elif C == "H":
            x = args[0] + x if rel else args[0]
            out.append("H %s" % _f(x))
            lastc = None
        elif C == "V":
            y = args[0] + y if rel else args[0]
            out.append("V %s" % _f(y))
            lastc = None
        elif C in "CS":
            if C == "C":
                pts = [(args[k] + (x if rel else 0), args[k + 1] + (y if rel else 0)) for k in (0, 2, 4)]
            else:
                c1 = (2 * x - lastc[0], 2 * y - lastc[1]) if lastc and lastc[2] == "C" else (x, y)
                pts = [c1] + [(args[k] + (x if rel else 0), args[k + 1] + (y if rel else 0)) for k in (0, 2)]
            out.append("C " + " ".join("%s %s" % (_f(a), _f(b)) for a, b in pts))
            lastc = (pts[1][0], pts[1][1], "C")
            x, y = pts[2]
        elif C in "QT":
            if C == "Q":
                pts = [(args[k] + (x if rel else 0), args[k + 1] + (y if rel else 0)) for k in (0, 2)]
            else:
                c1 = (2 * x - lastc[0], 2 * y - lastc[1]) if lastc and lastc[2] == "Q" else (x, y)
                pts = [c1, (args[0] + (x if rel else 0), args[1] + (y if rel else 0))]
            out.append("Q " + " ".join("%s %s" % (_f(a), _f(b)) for a, b in pts))
            lastc = (pts[0][0], pts[0][1], "Q")
            x, y = pts[1]
    return " ".join(out)


def _f(v):
    r = round(v, 3)
    return "%d" % r if r == int(r) else repr(r)


# ---------------------------------------------------------------- the package

def files():
    return ["ui.json", "shell.json"] + ["level%d.json" % n for n in facts.LEVELS]


def sources(art_dirs):
    """Symbol file -> {symbol: svg path}: a later folder's file stands in for
    an earlier one's."""
    out = {}
    for f in files():
        stem = os.path.splitext(f)[0]
        found = {}
        for d in art_dirs:
            for p in sorted(glob.glob(os.path.join(d, stem, "*.svg"))):
                found[os.path.splitext(os.path.basename(p))[0]] = p
        out[f] = found
    return out


def build(art_dirs):
    """{file: [symbol json, ..]} from the sources, the facts loaded."""
    src = sources(art_dirs)
    known = {}
    for f, syms in src.items():
        for name, p in syms.items():
            if name in known:
                raise ArtError("%s: the symbol %s is drawn in %s too" % (p, name, known[name]))
            known[name] = p
    for f in files():
        if not src[f]:
            raise ArtError("%s: no art for %s in %s" % (f, os.path.splitext(f)[0], ", ".join(art_dirs)))
    out = {}
    for f, syms in src.items():
        m = re.match(r"level(\d+)\.json$", f)
        level = int(m.group(1)) if m else None
        out[f] = [Reader(p, level, known).read() for _, p in sorted(syms.items())]
    return out


def index(art_dirs):
    for d in reversed(art_dirs):
        p = os.path.join(d, "package.json")
        if os.path.exists(p):
            with open(p) as f:
                return json.load(f)
    raise ArtError("package.json: none in %s" % ", ".join(art_dirs))


def write(pkg, art_dirs, out):
    import sounds
    os.makedirs(out, exist_ok=True)
    for name in files():
        body = ",\n".join(json.dumps(s, separators=(",", ":")) for s in pkg[name])
        _atomic(os.path.join(out, name), '{"symbols": [\n' + body + "\n]}\n")
    base = index(art_dirs)
    idx = {"format": 1, "stage": base["stage"], "root": base["root"], "files": files(),
           "sounds": sounds.write_sounds(out)}
    _atomic(os.path.join(out, "package.json"), json.dumps(idx, indent=2) + "\n")


def _atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def check(out):
    import check_art
    import check_layout
    errors = check_art.check_dir(out)
    if not errors:
        faults, stale = check_layout.check_dir(out)
        errors = faults + ["known layout fault no longer found, take it off check_layout.KNOWN: %s" % (k,)
                           for k in stale]
    return errors


def with_source(error, art_dirs):
    """A check's message with the file of the symbol it names."""
    src = {n: p for syms in sources(art_dirs).values() for n, p in syms.items()}
    m = re.search(r"symbol '([^']+)'", error) or re.search(r"\b(\w+)[/:]", error)
    if m and m.group(1) in src:
        rel = os.path.relpath(src[m.group(1)])
        return "%s (drawn in %s)" % (error, src[m.group(1)] if rel.startswith("..") else rel)
    return error


def main(argv=None):
    ap = argparse.ArgumentParser(description="Make the Latchkey art package from its SVG sources.")
    ap.add_argument("--out", required=True)
    ap.add_argument("--facts", required=True)
    ap.add_argument("--art", action="append", default=[], metavar="DIR",
                    help="a folder of SVG sources (art/ by default); later ones stand in for earlier ones")
    ap.add_argument("--no-checks", action="store_true", help="write the package without the art checks")
    a = ap.parse_args(argv)
    art = a.art or [os.path.join(REPO, "art")]
    facts.use_dir(a.facts)
    try:
        pkg = build(art)
    except ArtError as e:
        print("import_svg: %s" % e, file=sys.stderr)
        return 1
    write(pkg, art, a.out)
    errors = [] if a.no_checks else [with_source(e, art) for e in check(a.out)]
    if errors:
        for e in errors:
            print("import_svg: " + e, file=sys.stderr)
        os.remove(os.path.join(a.out, "package.json"))
        return 1
    print("art package: %d symbols in %s" % (sum(len(v) for v in pkg.values()), a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
