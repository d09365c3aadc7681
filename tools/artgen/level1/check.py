"""Level 1's part of the art check (check_art.py calls check_level1): what a
first player must be able to read and see in the study's rooms.

- a clue's numbers stand apart, and no separator dot lies on a figure;
- a clue's text reads against what lies under it;
- the star lock's three clues draw their stars in the colour they stand for,
  name that colour too, and their colours stay apart under the common
  colour-vision deficiencies;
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
import colour_vision
import facts
from check_layout import (DrawnBounds, contrast, covered, covers_point, on, outline, over, overlap, paint_at,
                          place, rgba, shape_box, shape_covers_room, stop_colours, text_lines, unite)

# The star lock's clues: spot -> the colour of its stars and its name. The
# lock's three numbers are shared out, one colour each.
STAR_CLUES = {(1, 4): ("#e04a2a", "red"), (1, 7): ("#2cc878", "green"), (3, 2): ("#5080ff", "blue")}
# Items that stay where the player puts them: spot -> the inner label where it
# was put (the item is the one the spot's facts take there).
PLACED = {(1, 1): "a1", (3, 4): "a1", (3, 9): "a1", (4, 9): "a1", (2, 9): "a3"}


def item_picture(syms, n):
    """Item n's picture, the shapes of its symbol L1Item<n> but the nearly
    clear disc under it that takes the taps."""
    def clear(s):
        f = s.get("fill")
        return "stroke" not in s and isinstance(f, str) and len(f) == 9 and int(f[7:9], 16) < 16
    return [s for it in syms.get("L1Item%d" % n, {"items": []})["items"] if "shape" in it for s in it["shape"]
            if not s.get("hitOnly") and not clear(s)]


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
MIN_CONTRAST = 3.0    # large text against its ground


# ---------------------------------------------------------------- the checks

class L1:
    def __init__(self, c, base):
        self.c = c
        self.base = base
        self.syms = c.syms
        # what a frame draws; pads that take taps but draw nothing are left out
        self.bounds = DrawnBounds(c.syms)

    def err(self, where, msg):
        self.c.err(where, msg)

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
                self.star_colours(where, inner, *STAR_CLUES[(room, k)])
            if (room, k) in PLACED:
                n = placed_item(spots[(room, k)])
                self.placed(where, room, k, inner, n, facts.item_names(1)[n], PLACED[(room, k)])
        self.colours_apart("level 1's star clues", [c for c, _ in STAR_CLUES.values()])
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
                    if covers_point(s, lx, ly):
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

    def star_colours(self, where, inner, colour, name):
        f = inner["frames"]
        shown = [it for it in inner["items"] if on(it, f, inner)]
        stars = [s for it in shown if "shape" in it for s in it["shape"]
                 if len(s.get("poly", [])) == 20 and "fill" in s]
        if not stars:
            self.err(where, "its clue shows no star")
        for s in stars:
            if colour not in stop_colours(s["fill"]):
                self.err(where, "a star of its clue is not in the colour it stands for (%s)" % colour)
        # a player who cannot tell the colours apart reads the name
        if not any(re.search(r"\b%s\b" % re.escape(name), it["text"], re.I) for it in shown if "text" in it):
            self.err(where, "its clue does not name its colour (%s) beside the stars" % name)

    def colours_apart(self, where, colours):
        """Colours that clues tell apart stay apart for every player."""
        for kind, a, b, d in colour_vision.too_close(colours):
            self.err(where, "%s and %s are %.1f apart under %s, want at least %.0f (CIE76)" %
                     (a, b, d, kind, colour_vision.MIN_DISTANCE))

    # -- placed items

    def placed(self, where, room, k, inner, n, kind, label):
        """The item is drawn where its socket was, on the open close view and
        in the room view."""
        want = [stop_colours(s.get("fill", s.get("stroke", "#000000"))) for s in item_picture(self.syms, n)]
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
                    if pad or shape_covers_room(sh) or ("fill" not in sh and "stroke" not in sh):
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
