"""Layout checks over a finished art package, the same for every level:

- a room (its view, spots, in-room clips and items, in every frame they can
  show) and a close view draw inside the room area, and a close-up's
  contents inside the close-up's paper;
- what a room shows over its walls stays clear of the arrows its room can
  show, and nothing of a room or a close view lies under the HUD's buttons
  (the menu buttons, the clock plate, the inventory) or the back arrow;
- the start page's picture of a room stays inside its frame;
- an item fitted into a thing is drawn there once it is in.

Extents are measured on the package's own shapes, with every placement,
keyframe, mask and stroke applied; a child clip counts with every frame it
can show, since playing or the code may bring any of them. Shapes that
cover the whole room area (the backdrop and the dim of a close view) and
pads that draw nothing visible are left out.

It also holds the measures every art check shares: a shape's box and
outline, a text's lines, the colour a paint gives at a point, the box a
symbol's frame draws (DrawnBounds).

    check_layout.py ART_DIR FACTS_DIR
"""
import json
import math
import os
import re
import sys

import facts
from font_metrics import text_width

ROOM = (90, 0, 800, 480)      # the room area: the stage right of the inventory
SLACK = 1.5                   # anti-aliasing and rounding

# The arrows each room can show, level by level (room 1 first), where a test
# gives them; a real level's come from its facts (an arrow that leads somewhere).
ROOM_ARROWS = {}
ARROW_NAMES = {"L": "LeftBtn", "R": "RightBtn"}


def room_arrows(n):
    if n in ROOM_ARROWS:
        return ROOM_ARROWS[n]
    return ["".join(a for a, side in (("L", "left"), ("R", "right")) if r["arrows"][side]["leadsTo"])
            for r in facts.level(n)["rooms"]]
HUD_BUTTONS = ["MUTE_BTN", "HINT_BTN", "HOME_BTN"]

# Items that stay where they are fitted, by level: the clip (from the level
# clip), the frame label (or number) at which the item is in, the item (a
# number, or where the level's rule facts say which it is: ("part", spot,
# sign) a socket of a spot's MultiTarget, ("takes", spot) what its close view
# takes), and the symbol that draws it there when that is not the item's own
# picture.
PLACED = {
    3: [
        ("a2:Clip2/m4/a2:m4_1/a1:s1", 2, ("part", (2, 4), "s1"), None),   # the gear in the ticker, as its lamp lights
        ("a2:Clip2/m4/a2:m4_1/a1:s2", 2, ("part", (2, 4), "s2"), None),   # the paper roll
        ("a2:Clip2/m4/a2:m4_1", "a3", ("part", (2, 4), "s1"), None),      # both, once the ticker runs
        ("a2:Clip2/m4/a2:m4_1", "a3", ("part", (2, 4), "s2"), None),
        ("a2:Clip2/m4", "a3", ("part", (2, 4), "s1"), None),              # and in the room
        ("a2:Clip2/m4", "a3", ("part", (2, 4), "s2"), None),
        ("a4:Clip4/m4/a2:m4_1", "a3", ("takes", (4, 4)), "L3Wheel"),      # the wheel on its axle
        ("a4:Clip4/m4/a2:m4_1", "a5", ("takes", (4, 4)), "L3Wheel"),
    ],
}


def placed_item(n, item):
    """The item of a PLACED entry of level n."""
    if isinstance(item, int):
        return item
    inner = facts.rule_spot(n, *item[1])["inner"]
    if item[0] == "part":
        return next(p["item"] for st in facts.rule_steps(inner, "MultiTarget") for p in st["parts"]
                    if p["sign"] == item[2])
    (taken,) = [st["item"] for st in facts.rule_steps(inner, "ItemTarget")]
    return taken


# Faults let through while a level's art is being redrawn, one (level, text
# the message starts with) each; an entry that no longer occurs is a fault
# of its own, so the list empties as the art is mended.
KNOWN = []
# How far from an inventory slot's centre its item may reach: inside the
# well's 34 px edge, on its brass rim at most.
SLOT_REACH = 32.5

_NUM = re.compile(r"[MLHVCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


# ---------------------------------------------------------------- geometry

def _mul(a, b):
    """Affine matrices (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f."""
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def _place(st):
    r = math.radians(st["rotation"])
    c, s = math.cos(r), math.sin(r)
    sx, sy = st["scaleX"], st["scaleY"]
    return (c * sx, s * sx, -s * sy, c * sy, st["x"], st["y"])


def _apply(m, pts):
    return [(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]) for x, y in pts]


def _box(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs), min(ys), max(xs), max(ys))


def _grow(b, d):
    return (b[0] - d, b[1] - d, b[2] + d, b[3] + d)


def _cut(b, c):
    if c is None:
        return b
    r = (max(b[0], c[0]), max(b[1], c[1]), min(b[2], c[2]), min(b[3], c[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


def overlap(a, b, margin=0):
    return a[0] < b[2] + margin and b[0] < a[2] + margin and a[1] < b[3] + margin and b[1] < a[3] + margin


def inside(a, b, slack=SLACK):
    return a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[2] <= b[2] + slack and a[3] <= b[3] + slack


def _path_points(d):
    toks = _NUM.findall(d)
    pts, i, cur, start, cmd = [], 0, (0.0, 0.0), (0.0, 0.0), None
    while i < len(toks):
        if toks[i] in "MLHVCQZz":
            cmd = toks[i]
            i += 1
            if cmd in "Zz":
                cur = start
                continue
        n = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4}.get(cmd)
        if not n or i + n > len(toks):
            break
        v = [float(t) for t in toks[i:i + n]]
        i += n
        if cmd == "M":
            cur = start = (v[0], v[1])
            pts.append(cur)
            cmd = "L"
        elif cmd == "L":
            cur = (v[0], v[1])
            pts.append(cur)
        elif cmd == "H":
            cur = (v[0], cur[1])
            pts.append(cur)
        elif cmd == "V":
            cur = (cur[0], v[0])
            pts.append(cur)
        else:
            # the curve itself, sampled, rather than its control points
            p0 = cur
            ctrl = [(v[k], v[k + 1]) for k in range(0, n, 2)]
            for s in range(1, 17):
                t = s / 16
                if cmd == "Q":
                    (x1, y1), (x2, y2) = ctrl
                    x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * x1 + t * t * x2
                    y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * y1 + t * t * y2
                else:
                    (x1, y1), (x2, y2), (x3, y3) = ctrl
                    x = ((1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * x1 + 3 * (1 - t) * t * t * x2
                         + t ** 3 * x3)
                    y = ((1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * y1 + 3 * (1 - t) * t * t * y2
                         + t ** 3 * y3)
                pts.append((x, y))
            cur = ctrl[-1]
    return pts


def _outline(s):
    """A shape's outline points in its own coordinates (ellipses by their box corners' polygon)."""
    if "rect" in s:
        x, y, w, h = s["rect"]
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    if "circle" in s:
        cx, cy, r = s["circle"]
        return [(cx + r * math.cos(a * math.pi / 8), cy + r * math.sin(a * math.pi / 8)) for a in range(16)]
    if "ellipse" in s:
        cx, cy, rx, ry = s["ellipse"]
        return [(cx + rx * math.cos(a * math.pi / 8), cy + ry * math.sin(a * math.pi / 8)) for a in range(16)]
    if "poly" in s or "line" in s:
        v = s.get("poly") or s.get("line")
        return list(zip(v[0::2], v[1::2]))
    if "path" in s:
        return _path_points(s["path"])
    return []


def _invisible(p):
    """A paint that draws nothing one could see (the pads that take taps)."""
    if isinstance(p, str):
        h = p.lstrip("#")
        if len(h) == 4:
            return int(h[3], 16) <= 1
        if len(h) == 8:
            return int(h[6:8], 16) <= 6
    return False


def _drawn(s):
    fill, stroke = s.get("fill"), s.get("stroke")
    return (fill is not None and not _invisible(fill)) or (stroke is not None and not _invisible(stroke))


class Piece(tuple):
    """(box, where), and whether it is painted solid (no see-through fill)."""

    def __new__(cls, box, where, solid=False):
        p = super().__new__(cls, (box, where))
        p.solid = solid
        return p


def _solid(p):
    if isinstance(p, str):
        h = p.lstrip("#")
        return len(h) in (3, 6) or (len(h) == 8 and int(h[6:8], 16) >= 0xcc) or (len(h) == 4 and h[3] in "cdef")
    return isinstance(p, dict) and all(_solid(s[1]) for s in p.get("stops", []))


def _size(b):
    return round((b[2] - b[0]) / 4), round((b[3] - b[1]) / 4)


def furniture(pieces):
    """The pieces of a room's view that are things standing there: painted
    solid, neither a wall nor a floor, and not one of the many like bricks,
    blocks or boards a wall is made of (nor one of them cut by the room's edge)."""
    sizes = {}
    for p in pieces:
        sizes[_size(p[0])] = sizes.get(_size(p[0]), 0) + 1
    out = []
    for p in pieces:
        b = p[0]
        w, h = b[2] - b[0], b[3] - b[1]
        cut_by_edge = b[0] <= ROOM[0] + 3 or b[2] >= ROOM[2] - 3  # a block the room's edge cuts short
        if getattr(p, "solid", False) and min(w, h) >= 36 and max(w, h) < 355 and sizes[_size(b)] < 6 \
                and not cut_by_edge:
            out.append(p)
    return out


def covers_room(b):
    """A layer over (nearly) the whole room area: a close view's backdrop or dim."""
    w = min(b[2], ROOM[2]) - max(b[0], ROOM[0])
    h = min(b[3], ROOM[3]) - max(b[1], ROOM[1])
    return w > 0 and h > 0 and w * h >= 0.85 * (ROOM[2] - ROOM[0]) * (ROOM[3] - ROOM[1])


def _state(it, frame):
    keys = [dict({"frame": it.get("from", 1)}, **{k: it[k] for k in
                                                 ("x", "y", "rotation", "scaleX", "scaleY", "visible", "tween")
                                                 if k in it})]
    for k in it.get("keys", []):
        nk = {kk: vv for kk, vv in keys[-1].items() if kk != "tween"}
        nk.update(k)
        keys.append(nk)
    cur, nxt = keys[0], None
    for i, k in enumerate(keys):
        if k["frame"] <= frame:
            cur, nxt = k, (keys[i + 1] if i + 1 < len(keys) else None)
    st = {f: cur.get(f, d) for f, d in (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1))}
    if cur.get("tween") and nxt:
        t = (frame - cur["frame"]) / (nxt["frame"] - cur["frame"])
        for f, d in (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1)):
            st[f] = st[f] + (nxt.get(f, d) - st[f]) * t
    return st


# ------------------------------------------------------------ shapes, texts and colours
# What the level checks (level1/check.py, level3/check.py) and the shell's
# star check measure with: a shape's box and outline, a text's lines, the
# colour a paint gives at a point.

FIGURE_TOP = 0.73  # DejaVu Sans' figures rise this many ems above the baseline

_NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")

_HEX = re.compile(r"#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?")


def shape_box(s):
    """(x0, y0, x1, y1) of a shape, strokes included; a path by its points."""
    if "rect" in s:
        x, y, w, h = s["rect"]
        b = [x, y, x + w, y + h]
    elif "circle" in s:
        x, y, r = s["circle"]
        b = [x - r, y - r, x + r, y + r]
    elif "ellipse" in s:
        x, y, rx, ry = s["ellipse"]
        b = [x - rx, y - ry, x + rx, y + ry]
    else:
        if "path" in s:
            if re.search(r"[HV]", s["path"]):
                return None
            v = [float(n) for n in _NUMBER.findall(s["path"])]
        else:
            v = s.get("poly") or s.get("line")
        if not v or len(v) < 2:
            return None
        b = [min(v[0::2]), min(v[1::2]), max(v[0::2]), max(v[1::2])]
    if "stroke" in s:
        h = s.get("width", 1) / 2
        b = [b[0] - h, b[1] - h, b[2] + h, b[3] + h]
    return b


def outline(s, step=3.0):
    """Points along a shape's outline, in its coordinates: where it reaches."""
    if "rect" in s:
        x, y, w, h = s["rect"]
        pts = [(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)]
    elif "circle" in s or "ellipse" in s:
        cx, cy, rx, ry = (s["circle"] + s["circle"][2:]) if "circle" in s else s["ellipse"]
        f = s.get("fill")
        if isinstance(f, dict) and "radial" in f and rgba(f["stops"][-1][1])[3] == 0:
            # a glow: it fades out before its edge
            a0 = rgba(f["stops"][0][1])[3]
            k = max(0.0, 1 - 0.08 / a0) if a0 > 0.08 else 0
            rx, ry = rx * k, ry * k
        n = max(12, int(2 * math.pi * max(rx, ry) / step))
        return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]
    elif "path" in s:
        if re.search(r"[HV]", s["path"]):
            b = shape_box(fill_only(s)) or [0, 0, 0, 0]
            pts = [(b[0], b[1]), (b[2], b[1]), (b[2], b[3]), (b[0], b[3]), (b[0], b[1])]
        else:
            pts = _path_points(s["path"])
    else:
        v = s.get("poly") or s.get("line") or []
        pts = [(v[i], v[i + 1]) for i in range(0, len(v) - 1, 2)]
        if "poly" in s and pts:
            pts.append(pts[0])
    out = []
    for a, b in zip(pts, pts[1:]):
        n = max(1, int(((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5 / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n)]
    return out + pts[-1:]


def fill_only(s):
    return {k: v for k, v in s.items() if k != "stroke"}


def shape_covers_room(s):
    """A backdrop or a dimming layer over the whole room area."""
    b = shape_box(fill_only(s)) if "rect" in s else None
    return bool(b) and b[0] <= 90 and b[1] <= 0 and b[2] >= 800 and b[3] >= 480


def place(it, b):
    """A box in an item's coordinates, in its symbol's (no rotation)."""
    sx, sy = it.get("scaleX", 1), it.get("scaleY", 1)
    x, y = it.get("x", 0), it.get("y", 0)
    xs = sorted((x + b[0] * sx, x + b[2] * sx))
    ys = sorted((y + b[1] * sy, y + b[3] * sy))
    return [xs[0], ys[0], xs[1], ys[1]]


def unite(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]


def on(it, frame, sym):
    return it.get("from", 1) <= frame <= it.get("to", sym["frames"]) and it.get("visible", True)


def text_lines(it):
    """Each line's ink box (figures' height) in the text's symbol, with its text."""
    size = it.get("size", 12)
    lh = it.get("lineHeight", 1.2)
    out = []
    for i, line in enumerate(it["text"].split("\n")):
        if not line:
            continue
        w = text_width(line, size, it.get("bold", False))
        box_w = it.get("width", w)
        x0 = {"center": (box_w - w) / 2, "right": box_w - w}.get(it.get("align", "left"), 0)
        base = 0.8 * size + i * lh * size
        out.append((line, place(it, [x0, base - FIGURE_TOP * size, x0 + w, base])))
    return out


def rgba(c):
    m = _HEX.fullmatch(c) if isinstance(c, str) else None
    if not m:
        return None
    h = m.group(1)
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)] + [int(m.group(2), 16) / 255 if m.group(2) else 1.0]


def paint_at(p, x, y):
    """The colour a paint gives at a point of its shape's coordinates."""
    if isinstance(p, str):
        return rgba(p)
    stops = [(o, rgba(c)) for o, c in p["stops"]]
    if "linear" in p:
        x0, y0, x1, y1 = p["linear"]
        d = (x1 - x0) ** 2 + (y1 - y0) ** 2
        t = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / d if d else 0
    else:
        _, _, r0, cx, cy, r1 = p["radial"]
        t = (((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r0) / max(1e-9, r1 - r0)
    t = max(0.0, min(1.0, t))
    for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
        if o0 <= t <= o1:
            k = (t - o0) / (o1 - o0) if o1 > o0 else 0
            return [a + (b - a) * k for a, b in zip(c0, c1)]
    return stops[-1][1] if t > stops[-1][0] else stops[0][1]


def over(top, ground):
    a = top[3]
    return [top[i] * a + ground[i] * (1 - a) for i in range(3)] + [1.0]


def luminance(c):
    lin = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in c[:3]]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def covers_point(s, x, y):
    """Whether a filled shape covers a point of its coordinates."""
    if "rect" in s:
        rx, ry, w, h = s["rect"]
        return rx <= x <= rx + w and ry <= y <= ry + h
    if "circle" in s:
        cx, cy, r = s["circle"]
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if "ellipse" in s:
        cx, cy, rx, ry = s["ellipse"]
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    pts = s.get("poly")
    if pts is None and "path" in s and not re.search(r"[HV]", s["path"]):
        pts = [float(n) for n in _NUMBER.findall(s["path"])]
    if not pts:
        return False
    xs, ys = pts[0::2], pts[1::2]
    hit = False
    j = len(xs) - 1
    for i in range(len(xs)):
        if (ys[i] > y) != (ys[j] > y) and x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]:
            hit = not hit
        j = i
    return hit


def stop_colours(p):
    if isinstance(p, str):
        return {p[:7].lower()}
    return {c[:7].lower() for _, c in p.get("stops", [])}


def covered(items, x, y):
    """Whether an opaque shape among the items covers the point."""
    for it in items:
        if "shape" not in it:
            continue
        sx, sy = it.get("scaleX", 1), it.get("scaleY", 1)
        lx, ly = (x - it.get("x", 0)) / sx, (y - it.get("y", 0)) / sy
        for s in it["shape"]:
            if "fill" in s and covers_point(s, lx, ly):
                p = paint_at(s["fill"], lx, ly)
                if p and p[3] * it.get("alpha", 1) > 0.9:
                    return True
    return False


class DrawnBounds:
    """The box a symbol's frame draws, in its coordinates (placements without
    rotation, child clips by their first frame), kept once measured. strokes:
    a shape counts with its stroke; pads: a fill-only pad that draws nothing
    (under 2 % opaque) counts too; text_ink: a text counts by its lines' ink,
    else by its box."""

    def __init__(self, syms, strokes=True, pads=False, text_ink=True):
        self.syms, self.strokes, self.pads, self.text_ink = syms, strokes, pads, text_ink
        self._boxes = {}

    def __call__(self, name, frame=1, depth=0):
        key = (name, frame)
        if key not in self._boxes:
            sym = self.syms[name]
            box = None
            for it in sym.get("items", []):
                if not on(it, frame, sym):
                    continue
                if "shape" in it:
                    for s in it["shape"]:
                        if "fill" not in s and "stroke" not in s:
                            continue
                        if not self.pads and "stroke" not in s and isinstance(s.get("fill"), str) and \
                                rgba(s["fill"])[3] < 0.02:
                            continue
                        b = shape_box(s if self.strokes else fill_only(s))
                        box = unite(box, place(it, b) if b else None)
                elif "text" in it:
                    if self.text_ink:
                        for _, b in text_lines(it):
                            box = unite(box, b)
                    else:
                        box = unite(box, place(it, [0, 0, it.get("width", 0), it.get("height", 0)]))
                elif depth < 12:
                    b = self(it["clip"], 1, depth + 1)
                    box = unite(box, place(it, b) if b else None)
            self._boxes[key] = box
        return self._boxes[key]


class Layout:
    def __init__(self, syms):
        self.syms = syms
        self.errors = []

    def err(self, where, msg):
        self.errors.append("%s: %s" % (where, msg))

    # ------------------------------------------------------------ what is drawn where

    def pieces(self, name, frames, m=(1, 0, 0, 1, 0, 0), cut=None, depth=0, where="", skip_layers=True):
        """(box, where) of everything symbol `name` draws on `frames`, in the
        coordinates m leads to; each child clip with all of its frames."""
        sym = self.syms[name]
        out = []
        for idx, it in enumerate(sym.get("items", [])):
            lo, hi = it.get("from", 1), it.get("to", sym["frames"])
            fs = [f for f in frames if lo <= f <= hi]
            if not fs:
                continue
            label = it.get("name") or it.get("clip") or ("text" if "text" in it else "shape %d" % idx)
            here = where + "/" + label if where else label
            # a moving item: every frame it is shown on; a still one: its first
            moving = bool(it.get("keys"))
            c = cut
            if "mask" in it:
                mb = _box(_apply(m, _outline(it["mask"])))
                c = _cut(mb, cut) if cut else mb
                if c is None:
                    continue
            for f in (fs if moving else fs[:1]):
                mm = _mul(m, _place(_state(it, f)))
                if "shape" in it:
                    for s in it["shape"]:
                        if not _drawn(s):
                            continue
                        pts = _outline(s)
                        if not pts:
                            continue
                        b = _box(_apply(mm, pts))
                        if skip_layers and covers_room(b):
                            continue
                        if s.get("stroke") and not _invisible(s["stroke"]):
                            b = _grow(b, s.get("width", 1) / 2 * math.hypot(mm[0], mm[1]))
                        b = _cut(b, c)
                        if b:
                            out.append(Piece(b, here, "fill" in s and _solid(s["fill"])))
                elif "text" in it:
                    b = self.text_box(it, mm)
                    b = _cut(b, c) if b else None
                    if b:
                        out.append((b, here))
                elif depth < 14:
                    child = self.syms[it["clip"]]
                    out += self.pieces(it["clip"], range(1, child["frames"] + 1), mm, c, depth + 1, here,
                                       skip_layers)
        return out

    @staticmethod
    def text_box(it, m):
        """The glyphs' extent: about 0.56 of the size per character, placed by the field's alignment."""
        lines = str(it["text"]).split("\n")
        size = it.get("size", 12)
        w = max(len(ln) for ln in lines) * size * 0.56
        if not w:
            return None
        box_w = it.get("width", w)
        align = it.get("align", "left")
        x0 = 0 if align == "left" else (box_w - w) / 2 if align == "center" else box_w - w
        h = len(lines) * size * it.get("lineHeight", 1.2)
        return _box(_apply(m, [(x0, size * 0.1), (x0 + w, size * 0.1), (x0 + w, h), (x0, h)]))

    def child_item(self, sym_name, inst):
        for it in self.syms[sym_name].get("items", []):
            if it.get("name") == inst:
                return it
        return None

    def box_of(self, sym_name, inst, frame):
        """The drawn box of the instance inst placed in sym_name, at that frame of sym_name."""
        it = self.child_item(sym_name, inst)
        if it is None:
            return None
        sym = self.syms[it["clip"]]
        m = _place(_state(it, frame))
        ps = self.pieces(it["clip"], range(1, sym["frames"] + 1), m, skip_layers=False)
        return _box([(b[0], b[1]) for b, _ in ps] + [(b[2], b[3]) for b, _ in ps]) if ps else None

    # ------------------------------------------------------------ the checks

    def level(self, n):
        name = "Level%dClip" % n
        if name not in self.syms:
            return
        lv = self.syms[name]
        arrows_of = room_arrows(n)
        rooms = len(arrows_of)
        hud = [(b, inst) for inst in HUD_BUTTONS for b in [self.box_of(name, inst, 2)] if b]
        hud.append(((102, 8, 334, 54), "the clock plate"))
        hud.append(((0, 0, 90, 480), "the inventory"))
        back = self.box_of(name, "DownBtn", 2)
        for k in range(1, rooms + 1):
            where = "level %d room a%d" % (n, k)
            room_item = self.child_item(name, "Clip%d" % k)
            room = room_item["clip"]
            arrows = [(self.box_of(name, ARROW_NAMES[a], k + 1), ARROW_NAMES[a]) for a in arrows_of[k - 1]]
            for it in self.syms[room].get("items", []):
                inst = it.get("name") or it.get("clip")
                child = self.syms[it["clip"]]
                labels = child.get("labels", {})
                m = _place(_state(it, 1))
                spot = "a1" in labels and "a2" in labels and re.fullmatch(r"m\d+", it.get("name", "")) \
                    and child["frames"] <= 4 and "_1" not in inst
                if spot and self.is_spot(child):
                    close = [labels["a2"]]
                    room_frames = [f for f in range(1, child["frames"] + 1) if f not in close]
                else:
                    close, room_frames = [], list(range(1, child["frames"] + 1))
                background = not it.get("name")
                cut = _box(_outline(it["mask"])) if "mask" in it else None
                view = self.pieces(it["clip"], room_frames, m, cut, where=inst)
                self.contained(where, view, ROOM, "the room area")
                # on the walls themselves, furniture counts too (not the walls, the floor or their bricks and boards)
                things = view if not background else furniture(view)
                self.clear_of(where, things, [(ab, "the " + an) for ab, an in arrows if ab])
                if not background:
                    self.clear_of(where, view, hud)
                if close:
                    shown = self.pieces(it["clip"], close, m, where=inst + " close view")
                    self.contained(where, shown, ROOM, "the room area")
                    # the backdrop is the room's wall seen close: only the things shown on it count
                    things = [(b, w) for b, w in shown if w.startswith(inst + " close view/" + inst + "_1")]
                    self.clear_of(where, things, hud + ([(back, "the back arrow")] if back else []))
        self.closeups(n, name)
        self.preview(n, name)
        self.placed(n, name)

    def preview(self, n, name):
        """The start page's picture of a room stays inside its frame (the unfilled line round it)."""
        it = self.child_item(name, "roomPreview")
        if it is None:
            return
        view = self.syms[it["clip"]]
        frame = None
        for v_it in view.get("items", []):
            for s in v_it.get("shape", []):
                r = s.get("rect")
                if r and "fill" not in s and s.get("stroke") and r[2] > 200:
                    frame = (r[0], r[1], r[0] + r[2], r[1] + r[3])
        if frame is None:
            return
        shown = self.pieces(it["clip"], range(1, view["frames"] + 1), _place(_state(it, 1)), where="roomPreview")
        # what the room views draw (the pieces inside a child clip), not the caption under the frame
        self.contained("level %d start page" % n, [p for p in shown if p[1].count("/") >= 2], frame,
                       "the preview's frame")

    def is_spot(self, sym):
        """A zoom spot: its close view (label a2) holds an inner clip mK_1."""
        f = sym["labels"]["a2"]
        return any(re.fullmatch(r"m\d+_1", it.get("name", "")) and it.get("from", 1) <= f <= it.get("to", 99)
                   for it in sym.get("items", []))

    def closeups(self, n, name):
        it = self.child_item(name, "InWind")
        if it is None:
            return
        win = self.syms[it["clip"]]
        paper = None
        for w_it in win.get("items", []):
            for s in w_it.get("shape", []):
                r = s.get("rect")
                if r and s.get("stroke") and 400 < r[2] < 700 and 200 < r[3] < 400:
                    paper = (r[0], r[1], r[0] + r[2], r[1] + r[3])
        close_btn = self.box_of(name, "CloseBtn", 2)
        for w_it in win.get("items", []):
            inst = w_it.get("name", "")
            if not inst.startswith("in_") or paper is None:
                continue
            c = self.syms[w_it["clip"]]
            shown = self.pieces(w_it["clip"], range(1, c["frames"] + 1), _place(_state(w_it, 1)), where=inst)
            self.contained("level %d close-up %s" % (n, inst[3:]), shown, paper, "the close-up's paper")
            if close_btn:
                self.clear_of("level %d close-up %s" % (n, inst[3:]), shown, [(close_btn, "close button")])

    def placed(self, n, name):
        for path, frame, item, stand_in in PLACED.get(n, []):
            item = placed_item(n, item)
            sym = self.resolve(name, path)
            where = "level %d %s" % (n, path)
            if sym is None:
                self.err(where, "not found")
                continue
            f = self.syms[sym]["labels"].get(frame) if isinstance(frame, str) else frame
            pic = stand_in or "L%dItem%d" % (n, item)
            if not f or not self.draws_clip(sym, f, pic):
                self.err(where, "item %d, once fitted, must be drawn there (frame %s shows no %s)" % (item, frame, pic))

    def resolve(self, root, path):
        """The symbol at a path of instance names ("a2:Clip2/m4"; the labels are read past)."""
        sym = root
        for step in path.split("/"):
            it = self.child_item(sym, step.split(":")[-1])
            if it is None:
                return None
            sym = it["clip"]
        return sym

    def draws_clip(self, sym, frame, pic, depth=0):
        for it in self.syms[sym].get("items", []):
            if not (it.get("from", 1) <= frame <= it.get("to", self.syms[sym]["frames"])) or "clip" not in it:
                continue
            if it["clip"] == pic or (depth < 6 and self.draws_clip(it["clip"], 1, pic, depth + 1)):
                return True
        return False

    def contained(self, where, pieces, area, what):
        self.report(where, [(b, w) for b, w in pieces if not inside(b, area)], "reaches out of " + what)

    def clear_of(self, where, pieces, areas):
        for a, an in areas:
            self.report(where, [(b, w) for b, w in pieces if overlap(_grow(b, -SLACK), a)], "lies under " + an)

    def report(self, where, bad, what):
        """One message per part at fault (its first three names), with the extent of all it draws there."""
        parts = {}
        for b, w in bad:
            key = "/".join(p for p in w.split("/") if not p.startswith("shape ") and p != "text")
            o = parts.get(key)
            parts[key] = b if o is None else (min(o[0], b[0]), min(o[1], b[1]), max(o[2], b[2]), max(o[3], b[3]))
        for key, b in parts.items():
            self.err(where, "%s %s (%s)" % (key, what, _fmt(b)))


def _fmt(b):
    return "x %d..%d, y %d..%d" % (round(b[0]), round(b[2]), round(b[1]), round(b[3]))


def load(d):
    with open(os.path.join(d, "package.json")) as f:
        index = json.load(f)
    syms = {}
    for name in index["files"]:
        with open(os.path.join(d, name)) as f:
            for s in json.load(f)["symbols"]:
                syms[s["name"]] = s
    return syms


def check_dir(d):
    """The faults found, less the known ones; and the known ones that no longer occur."""
    lay = Layout(load(d))
    for n in facts.LEVELS:
        lay.level(n)
    return sort_out(lay.errors)


def sort_out(errors):
    """The faults that are not known ones, and the known ones not among the faults."""
    faults, seen = [], set()
    for e in dict.fromkeys(errors):
        known = [k for k in KNOWN if e.startswith("level %d " % k[0]) and k[1] in e]
        if known:
            seen.update(known)
        else:
            faults.append(e)
    return faults, [k for k in KNOWN if k not in seen]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    facts.use_dir(sys.argv[2])
    faults, stale = check_dir(sys.argv[1])
    for e in faults:
        print(e)
    for k in stale:
        print("known fault no longer found, take it off the list: %s" % (k,))
    return 1 if faults or stale else 0


if __name__ == "__main__":
    sys.exit(main())
