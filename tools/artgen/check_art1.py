"""Level 1's part of the art check (check_art.py calls check_level1): what a
first player must be able to read and see in the study's rooms.

- a clue's numbers stand apart, and no separator dot lies on a figure;
- a clue's text reads against what lies under it;
- the star lock's three clues draw their stars in the colour they stand for;
- an item the player puts in place is drawn there from then on, in the close
  view and in the room;
- nothing of a close view reaches above the stage or under the menu bar;
- no text of a close view is hidden under a plate or socket drawn over it;
- the HUD's controls stay clear of an ad banner along the bottom edge.

Level 1 alone for now: the layout rules for every level live in their own
module."""
import math
import re

import check_layout
import items
import level1
from font_metrics import text_width

# The star lock's clues: spot -> the colour of its stars.
STAR_CLUES = {(1, 4): "#e8484a", (1, 7): "#3fbf5a", (3, 2): "#4a8ae8"}
# Items that stay where the player puts them: spot -> the inner label where it
# was put (the item is the one the spot's facts take there).
PLACED = {(1, 1): "a1", (3, 4): "a1", (3, 9): "a1", (4, 9): "a1", (2, 9): "a3"}


def placed_item(s):
    """The item a spot record takes: a lock's, or a two-step's second."""
    p = s["pattern"]
    return p["item"] if p["kind"] == "ItemLock" else p["second"]["item"]
# What stays on screen over the close views: the time and score plaque and
# the menu buttons, in stage coordinates, with a margin.
MENU_BAR = [(98, 0, 338, 60), (630, 0, 800, 62)]


def room_arrows():
    """The arrows each room of level 1 shows, from its facts: room -> instance names."""
    return {k: tuple(check_layout.ARROW_NAMES[a] for a in arrows)
            for k, arrows in enumerate(check_layout.room_arrows(1), 1)}


# What a player presses where the banner shows: from the level select on,
# on level 1's pages and in its rooms.
SCREEN_CONTROLS = ["a4:L1", "a4:L2", "a4:L3", "a4:level_ad/levelYes", "a4:level_ad/levelNo"]
LEVEL_CONTROLS = ["StartPage:play_btn", "StartPage:loadbtn", "StartPage:rateBtn", "FinalPage:again_btn",
                  "FinalPage:NextLevel", "FinalPage:HOME_BTN", "FinalPage:rateBtn"]
CONTROLS = ["PAN_MC/Up_Arr", "PAN_MC/Down_Arr", "LeftBtn", "RightBtn", "UpBtn", "DownBtn", "MUTE_BTN", "HINT_BTN",
            "HOME_BTN"]
FIGURE_TOP = 0.73     # DejaVu Sans' figures rise this many ems above the baseline
MIN_CONTRAST = 3.0    # large text against its ground
_NUM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_HEX = re.compile(r"#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?")


# ---------------------------------------------------------------- geometry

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
            v = [float(n) for n in _NUM.findall(s["path"])]
        else:
            v = s.get("poly") or s.get("line")
        if not v or len(v) < 2:
            return None
        b = [min(v[0::2]), min(v[1::2]), max(v[0::2]), max(v[1::2])]
    if "stroke" in s:
        h = s.get("width", 1) / 2
        b = [b[0] - h, b[1] - h, b[2] + h, b[3] + h]
    return b


def _bezier(p0, ps, steps=8):
    """Points along a quadratic or cubic curve from p0 through control points ps."""
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        pts = [p0] + ps
        while len(pts) > 1:
            pts = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) for a, b in zip(pts, pts[1:])]
        out.append(pts[0])
    return out


def _path_points(d):
    toks = re.findall(r"[MLCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    out, cmd, args, cur = [], None, [], (0, 0)
    need = {"M": 2, "L": 2, "C": 6, "Q": 4}
    for t in toks:
        if t in "MLCQZz":
            cmd, args = t, []
            continue
        args.append(float(t))
        if cmd in need and len(args) == need[cmd]:
            pts = [(args[i], args[i + 1]) for i in range(0, len(args), 2)]
            out += _bezier(cur, pts) if cmd in "CQ" else pts
            cur = pts[-1]
            args = []
            if cmd == "M":
                cmd = "L"
    return out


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


def covers_room(s):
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


def overlap(a, b, margin=0):
    return a[0] < b[2] + margin and b[0] < a[2] + margin and a[1] < b[3] + margin and b[1] < a[3] + margin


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


# ---------------------------------------------------------------- colours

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


def inside(s, x, y):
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
        pts = [float(n) for n in _NUM.findall(s["path"])]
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
            if "fill" in s and inside(s, lx, ly):
                p = paint_at(s["fill"], lx, ly)
                if p and p[3] * it.get("alpha", 1) > 0.9:
                    return True
    return False


# ---------------------------------------------------------------- the checks

class L1:
    def __init__(self, c, base):
        self.c = c
        self.base = base
        self.syms = c.syms
        self._bounds = {}

    def err(self, where, msg):
        self.c.err(where, msg)

    def bounds(self, name, frame=1, depth=0):
        """What a symbol's frame draws, in its coordinates; pads that take
        taps but draw nothing are left out."""
        key = (name, frame)
        if key not in self._bounds:
            sym = self.syms[name]
            box = None
            for it in sym.get("items", []):
                if not on(it, frame, sym):
                    continue
                if "shape" in it:
                    for s in it["shape"]:
                        pad = isinstance(s.get("fill"), str) and rgba(s["fill"])[3] < 0.02
                        if (pad and "stroke" not in s) or ("fill" not in s and "stroke" not in s):
                            continue
                        b = shape_box(s)
                        box = unite(box, place(it, b) if b else None)
                elif "text" in it:
                    for _, b in text_lines(it):
                        box = unite(box, b)
                elif depth < 12:
                    b = self.bounds(it["clip"], 1, depth + 1)
                    box = unite(box, place(it, b) if b else None)
            self._bounds[key] = box
        return self._bounds[key]

    def run(self, spots):
        for sym in self.syms.values():
            if sym["_file"] == "level1.json":
                found = len(self.c.errors)
                for f in range(1, sym["frames"] + 1):
                    if len(self.c.errors) == found:   # one frame's faults tell enough
                        self.clue_rows(sym, f)
                        self.clue_contrast(sym, f)
        for room, k in sorted(spots):
            _, inner = self.c.need("%s/a%d:Clip%d/m%d/a2:m%d_1" % (self.base, room, room, k, k))
            if inner is None:
                continue
            where = "level 1 a%d m%d" % (room, k)
            self.clear_of_menu(where, inner)
            self.room_view_clear(where, room, k)
            self.nothing_hidden(where, inner)
            if (room, k) in STAR_CLUES:
                self.star_colours(where, inner, STAR_CLUES[(room, k)])
            if (room, k) in PLACED:
                n = placed_item(spots[(room, k)])
                self.placed(where, room, k, inner, n, level1.ITEM_ART[n], PLACED[(room, k)])
        self.controls_above_banner()

    # -- clues

    def clue_rows(self, sym, f):
        """Numbers on one line keep a quarter em apart, and a dot between two
        keeps off their figures."""
        nums, dots = [], []
        for it in sym["items"]:
            if not on(it, f, sym):
                continue
            if "text" in it and it["text"].strip().isdigit():
                for _, b in text_lines(it):
                    nums.append((b, it.get("size", 12) * it.get("scaleY", 1), it["text"]))
            elif "shape" in it:
                for s in it["shape"]:
                    if "circle" in s and "fill" in s:
                        dots.append((place(it, shape_box(s)), s["circle"][2] * it.get("scaleY", 1)))
        where = "%s: symbol '%s' frame %d" % (sym["_file"], sym["name"], f)
        for i, (a, size, ta) in enumerate(nums):
            for b, size_b, tb in nums[i + 1:]:
                same_line = abs(a[3] - b[3]) < 0.2 * size and abs(size - size_b) < 0.1 * size
                if same_line and overlap(a, b, 0.25 * size):
                    self.err(where, "the numbers %s and %s stand closer than a quarter em: they read as one" %
                             (ta, tb))
            for d, r in dots:
                if r < 0.2 * size and overlap(a, d, 0.1 * size):
                    self.err(where, "a dot at (%g, %g) lies on the figures of %s" % ((d[0] + d[2]) / 2,
                                                                                    (d[1] + d[3]) / 2, ta))

    def clue_contrast(self, sym, f):
        """A text with a figure in it reads against the shapes under its middle."""
        ground = []   # (item, shape) drawn before, back to front
        for it in sym["items"]:
            if not on(it, f, sym):
                continue
            if "shape" in it:
                ground += [(it, s) for s in it["shape"] if "fill" in s]
                continue
            if "text" not in it or not re.search(r"\d", it["text"]):
                continue
            col = rgba(it.get("color", "#000000"))
            if col is None or col[3] * it.get("alpha", 1) < 0.9:
                continue   # fading in or out
            for line, b in text_lines(it):
                cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
                under = None
                for g, s in ground:
                    sx, sy = g.get("scaleX", 1), g.get("scaleY", 1)
                    lx, ly = (cx - g.get("x", 0)) / sx, (cy - g.get("y", 0)) / sy
                    if inside(s, lx, ly):
                        p = paint_at(s["fill"], lx, ly)
                        if p is not None:
                            p = p[:3] + [p[3] * g.get("alpha", 1)]
                            under = p if under is None else over(p, under)
                if under is None:
                    continue
                if under[3] < 1:
                    continue   # the ground shows through to what lies behind the symbol
                ratio = contrast(over(col, under), under)
                if ratio < MIN_CONTRAST:
                    self.err("%s: symbol '%s' frame %d" % (sym["_file"], sym["name"], f),
                             "%r in %s has a contrast of %.1f to its ground, wants %.1f" %
                             (line, it.get("color"), ratio, MIN_CONTRAST))

    def star_colours(self, where, inner, colour):
        f = inner["frames"]
        stars = [s for it in inner["items"] if on(it, f, inner) and "shape" in it for s in it["shape"]
                 if len(s.get("poly", [])) == 20 and "fill" in s]
        if not stars:
            self.err(where, "its clue shows no star")
        for s in stars:
            if colour not in stop_colours(s["fill"]):
                self.err(where, "a star of its clue is not in the colour it stands for (%s)" % colour)

    # -- placed items

    def placed(self, where, room, k, inner, n, kind, label):
        """The item is drawn where its socket was, on the open close view and
        in the room view."""
        want = [stop_colours(s.get("fill", s.get("stroke", "#000000"))) for s in items.picture(kind)]
        f = inner["labels"].get(label)
        socket = None
        for it in inner["items"]:
            if it.get("name") in ("hitMc", "hitMc1") and on(it, f, inner):
                socket = (it.get("x", 0), it.get("y", 0))
        if socket is None:
            return self.err(where, "no socket on %r" % label)
        final = inner["frames"]
        group = next((it for it in inner["items"] if on(it, final, inner) and "shape" in it), None)
        if not self.drawn_near(inner, final, want, socket, 16 * (group or {}).get("scaleX", 1)):
            self.err(where, "item %d (%s) is not drawn at its socket %s once put in" % (n, kind, socket))
        _, spot = self.c.need("%s/a%d:Clip%d/m%d" % (self.base, room, room, k))
        view = self.c.child(spot, "m%d_2" % k, 1) if spot else None
        if view is None or group is None:
            return
        vsym = self.syms[view["clip"]]
        vgroup = next((it for it in vsym["items"] if on(it, 2, vsym) and "shape" in it), None)
        if vgroup is None:
            return
        # the socket in the thing's own coordinates, then in the room view's
        sx, sy = group.get("scaleX", 1), group.get("scaleY", 1)
        px, py = (socket[0] - group.get("x", 0)) / sx, (socket[1] - group.get("y", 0)) / sy
        vs = vgroup.get("scaleX", 1)
        at = (vgroup.get("x", 0) + px * vs, vgroup.get("y", 0) + py * vgroup.get("scaleY", 1))
        if not self.drawn_near(vsym, 2, want, at, 16 * vs):
            self.err(where, "item %d (%s) is not drawn in the room view once put in" % (n, kind))

    def drawn_near(self, sym, f, want, at, tol):
        """Every shape of a picture has a match by its colours on the frame,
        and the nearest matches together centre on the point."""
        pool = [(it, s) for it in sym["items"] if on(it, f, sym) and "shape" in it for s in it["shape"]]
        box = None
        for colours in want:
            boxes = [place(it, b) for it, s in pool
                     if stop_colours(s.get("fill", s.get("stroke", "#000000"))) == colours
                     for b in [shape_box(s)] if b]
            if not boxes:
                return False
            nearest = min(boxes, key=lambda b: math.hypot((b[0] + b[2]) / 2 - at[0], (b[1] + b[3]) / 2 - at[1]))
            box = unite(box, nearest)
        return abs((box[0] + box[2]) / 2 - at[0]) <= tol and abs((box[1] + box[3]) / 2 - at[1]) <= tol

    # -- layout

    def hud(self, names):
        """The stage boxes of the level's HUD clips of those names."""
        _, lv = self.c.need(self.base)
        return [place(it, self.bounds(it["clip"])) for it in lv["items"]
                if on(it, 2, lv) and it.get("name") in names and self.bounds(it["clip"])]

    def plaque(self):
        """The time and score plaque: the wide shapes along the top of the room frames."""
        _, lv = self.c.need(self.base)
        return [place(it, b) for it in lv["items"] if on(it, 2, lv) and "shape" in it and it.get("to", 0) > 2
                for b in map(shape_box, it["shape"]) if b and b[3] < 70 and b[1] >= 0 and b[2] - b[0] > 150]

    def reach(self, sym, f, clips=True):
        """Points along what a symbol's frame draws, in its coordinates:
        shapes by their outlines (backdrops and pads left out), texts and
        placed clips (unless left out) by their boxes."""
        pts = []
        for it in sym["items"]:
            if not on(it, f, sym) or ("clip" in it and not clips):
                continue
            if "shape" in it:
                sx, sy = it.get("scaleX", 1), it.get("scaleY", 1)
                for sh in it["shape"]:
                    fill = sh.get("fill")
                    pad = isinstance(fill, str) and rgba(fill)[3] < 0.02 and "stroke" not in sh
                    if pad or covers_room(sh) or ("fill" not in sh and "stroke" not in sh):
                        continue
                    pts += [(it.get("x", 0) + px * sx, it.get("y", 0) + py * sy) for px, py in outline(sh)]
            else:
                bs = [b for _, b in text_lines(it)] if "text" in it else [self.bounds(it["clip"])]
                for b in filter(None, bs):
                    b = b if "text" in it else place(it, b)
                    pts += outline({"rect": [b[0], b[1], b[2] - b[0], b[3] - b[1]]})
        return pts

    def clear_of_menu(self, where, inner):
        """Every frame of a close view stays on the stage and out from under
        the time plaque and the menu buttons (by more than a pixel or two)."""
        bar = [[b[0] + 2, b[1], b[2] - 2, b[3] - 2] for b in
               self.hud(("MUTE_BTN", "HINT_BTN", "HOME_BTN")) + self.plaque()]
        for f in range(1, inner["frames"] + 1):
            for x, y in self.reach(inner, f):
                if y < -0.5:
                    return self.err(where, "frame %d draws above the top of the stage (y %d)" % (f, y))
                for m in bar:
                    if m[0] <= x <= m[2] and m[1] <= y <= m[3]:
                        return self.err(where, "frame %d draws under the menu bar at (%d, %d)" % (f, x, y))

    def room_view_clear(self, where, room, k):
        """A spot's room view, before and after, keeps out from under the
        room's arrows and the menu bar."""
        _, spot = self.c.need("%s/a%d:Clip%d/m%d" % (self.base, room, room, k))
        if spot is None:
            return
        keep = [[b[0] + 2, b[1] + 2, b[2] - 2, b[3] - 2] for b in
                self.hud(room_arrows()[room] + ("MUTE_BTN", "HINT_BTN", "HOME_BTN")) + self.plaque()]
        views = [(spot, 1, False)]
        view = self.c.child(spot, "m%d_2" % k, 1)
        if view is not None:
            vsym = self.syms[view["clip"]]
            views += [(vsym, f, True) for f in range(1, vsym["frames"] + 1)]
        for sym, f, clips in views:
            for x, y in self.reach(sym, f, clips):
                for m in keep:
                    if m[0] <= x <= m[2] and m[1] <= y <= m[3]:
                        return self.err(where, "its room view (%s frame %d) lies under the arrows or the menu bar "
                                        "at (%d, %d)" % (sym["name"], f, x, y))

    def nothing_hidden(self, where, inner):
        """A text of the close view is not covered by a clip placed over it
        (one the thing itself hides, inside it, is left alone)."""
        for f in range(1, inner["frames"] + 1):
            shown = [it for it in inner["items"] if on(it, f, inner)]
            for i, it in enumerate(shown):
                if "text" not in it:
                    continue
                for line, b in text_lines(it):
                    if covered(shown[i + 1:], (b[0] + b[2]) / 2, (b[1] + b[3]) / 2):
                        continue
                    for top in shown[i + 1:]:
                        cb = self.bounds(top["clip"]) if "clip" in top else None
                        if cb and overlap(b, place(top, cb), -1):
                            self.err(where, "frame %d: %r lies under %s" % (f, line, top.get("name", top["clip"])))

    def stage_bottom(self, path):
        """How far down the stage the clip at path (steps "label:name" from
        the root, as the game's requirements write them) draws."""
        sym, it, y, sc = self.syms.get("GAME_MC"), None, 0, 1
        for step in path.split("/"):
            lab, _, name = step.rpartition(":")
            frame = sym.get("labels", {}).get(lab, 1) if sym and lab else 1
            it = self.c.child(sym, name, frame) if sym else None
            if it is None:
                return None
            if it.get("y", 0) != -800:   # a panel waiting off the stage shows at (0, 0)
                y += it.get("y", 0) * sc
            sc *= it.get("scaleY", 1)
            sym = self.syms.get(it.get("clip"))
        b = self.bounds(sym["name"]) if sym else None
        return y + b[3] * sc if b else None

    def controls_above_banner(self):
        """The controls of the screens up to and in level 1 end above the
        strip an ad banner covers along the bottom edge."""
        b = self.bounds("AdBanner") if "AdBanner" in self.syms else None
        if b is None:
            return self.err("AdBanner", "draws nothing")
        top = 480 - (b[3] - max(0, b[1]))
        paths = list(SCREEN_CONTROLS) + [self.base + "/" + p for p in LEVEL_CONTROLS]
        paths += [self.base + "/a%d:%s" % (room, c) for room in room_arrows() for c in CONTROLS]
        for path in paths:
            bottom = self.stage_bottom(path)
            if bottom is not None and bottom > top:
                self.err(path, "reaches down to y %d, under an ad banner (from y %d)" % (bottom, top))


def check_level1(c, base, spots):
    L1(c, base).run(spots)
