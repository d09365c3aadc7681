"""Level 3's part of the art check (check_art.py calls check_level3): every
zoom spot, in-room clip, close-up and item of the cellar as the level's code
binds them, the puzzles' pieces with their faces, the clues that carry the
locks' combinations, and what the player taps kept clear of the inventory,
the back arrow and the banner."""

import facts
from check_layout import DrawnBounds

# What the code binds in each spot, in-room clip and close-up (labels,
# children, items) comes from the level's facts (below); this adds what it
# does not say: how they look, move and lie under the player's finger.

# children the code turns, lights or swings, not ones a player taps
NOT_TAPPED = ("wheel", "WWheel", "s1", "s2", "leaf")


def _needs(prefix):
    """Level 3's art needs below the clip at prefix, by the path below it ('' the clip itself)."""
    out = {}
    for r in facts.level(3)["artNeeds"]:
        if r["path"] == prefix:
            out.setdefault("", r)
        elif r["path"].startswith(prefix + "/"):
            out.setdefault(r["path"][len(prefix) + 1:], r)
    return out


def _parts(needs, at):
    """The direct children of the clip at path `at` in needs: {label: names} and {label: items lying there}."""
    children, lying = {}, {}
    head = at + "/" if at else ""
    for p in needs:
        rest = p[len(head):]
        if not p.startswith(head) or not rest or "/" in rest:
            continue
        lab, _, name = rest.rpartition(":")
        if name.startswith("obj"):
            lying.setdefault(lab, []).append(int(name[3:-2]))
        elif name not in ("clueMark", "echo"):
            children.setdefault(lab, []).append(name)
    return children, lying


def spots():
    """(room, spot) -> (spot labels, inner labels, {label: children}, {label: items lying there},
    items pictured in the spot's "a3" room view)."""
    out = {}
    for s in facts.level(3)["spots"]:
        room, k = s["room"], s["spot"]
        needs = facts.spot_needs(s)
        inner = "a2:m%d_1" % k
        children, lying = _parts(needs, inner)
        pictured = _parts(needs, "")[1].get("a3", [])
        # the labels its view program goes to count too (the storeroom door skips to a4)
        skips = [st["label"] for lab in facts.rule_spot(3, room, k)["view"] for st in lab["steps"]
                 if st["step"] == "Skip"]
        labels = sorted(set(needs[""]["labels"]) | set(skips), key=lambda l: int(l[1:]))
        out[(room, k)] = (labels, needs[inner]["labels"], children, lying, pictured)
    return out


def in_room():
    """(room, clip) -> (labels, {label: children}, {label: items})."""
    out = {}
    for c in facts.level(3)["rules"]["inRoom"]:
        needs = _needs("a%d:Clip%d/m%d" % (c["room"], c["room"], c["clip"]))
        out[(c["room"], c["clip"])] = (needs[""]["labels"],) + _parts(needs, "")
    return out


def closeups():
    """close-up -> (what is tapped, the item it gives)."""
    out = {}
    for c in facts.level(3)["rules"]["windows"]:
        w = c["clip"]
        children, lying = _parts(_needs("a1:InWind/a%d:in_%d" % (w, w)), "")
        out[w] = (children["a1"][0], lying["a3"][0])
    return out


def room_items():
    return {r["room"]: list(r["items"]) for r in facts.level(3)["rules"]["roomItems"]}


# the stretches that animate (several frames between the labels), per spot
MOVES = {
    (1, 1): [("a2", "a3")], (1, 2): [("a2", "a3")], (1, 3): [("a3", "a4")], (1, 4): [("a2", "a3")],
    (1, 5): [("a2", "a3")], (1, 6): [("a3", "a4")], (2, 1): [("a2", "a3")], (2, 3): [("a2", "a3")],
    (2, 4): [("a2", "a3"), ("a4", "a5")], (2, 5): [("a2", "a3")], (3, 1): [("a2", "a3")], (3, 2): [("a3", "a4")],
    (3, 3): [("a2", "a3"), ("a4", "a5")], (3, 4): [("a2", "a3")], (3, 6): [("a3", "a4")], (3, 7): [("a2", "a3")],
    (3, 8): [("a3", "a4")], (4, 1): [("a2", "a3")], (4, 2): [("a2", "a3")], (4, 3): [("a3", "a4")],
    (4, 4): [("a4", "a5")],
}
# the stretches that animate in the in-room clips
IN_ROOM_MOVES = {(1, 7): [("a2", "a3"), ("a4", "a5")]}   # the others: a2 to a3
SWITCH_SPOT = (3, 2)   # its dials are switches: frame 1 down, frame 2 up


def locks():
    """Every rule spot's lock from the facts: spot -> its solution, one number per dial or switch."""
    out = {}
    for s in facts.level(3)["rules"]["spots"]:
        for st in facts.rule_steps(s["inner"], "Dials"):
            out[(s["room"], s["spot"])] = list(st["solution"])
    return out


def dials():
    """The combination locks: spot -> solution; a dial's frame f must show the number f."""
    return {k: v for k, v in locks().items() if k != SWITCH_SPOT}




def in_play():
    """The items the rules take, give or leave lying in a room: each must look unlike the others."""
    rules = facts.level(3)["rules"]
    out = set()
    programs = [p for s in rules["spots"] for p in (s["view"], s["inner"])] + \
        [c["labels"] for c in rules["inRoom"] + rules["windows"]]
    for prog in programs:
        out.update(st["item"] for st in facts.rule_steps(prog, "ItemTarget") + facts.rule_steps(prog, "UseUpTest"))
        out.update(p["item"] for st in facts.rule_steps(prog, "MultiTarget") for p in st["parts"])
        out.update(n for st in facts.rule_steps(prog, "Reveal") for n in st["items"])
    out.update(n for r in rules["roomItems"] for n in r["items"])
    return out


TAP_X0, TAP_YMAX = 90, 425
BACK = (752, 380, 40)


class L3:
    def __init__(self, c, base):
        self.c = c
        self.base = base
        self.syms = c.syms
        # the drawn area of a frame: shapes without their strokes, a text by its box
        self.bounds = DrawnBounds(c.syms, strokes=False, pads=True, text_ink=False)

    def err(self, where, msg):
        self.c.err(where, msg)

    def target(self, where, it, close=True):
        """A tap target placed at stage coordinates: its centre in the room
        area above the banner, clear of the inventory and (in close views)
        of the back arrow."""
        if it is None or "clip" not in it:
            return
        b = self.bounds(it["clip"], 1)
        if b is None:
            return self.err(where, "draws nothing, so it cannot be tapped")
        sx, sy = it.get("scaleX", 1), it.get("scaleY", 1)
        x0, y0 = it.get("x", 0) + b[0] * sx, it.get("y", 0) + b[1] * sy
        x1, y1 = it.get("x", 0) + b[2] * sx, it.get("y", 0) + b[3] * sy
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        if x0 < TAP_X0 - 1 or x1 > 800 or y0 < 0:
            self.err(where, "spans x %d..%d, y %d..%d: off the room area or over the inventory" % (x0, x1, y0, y1))
        if cy > TAP_YMAX:
            self.err(where, "its centre (%d, %d) lies under the banner (y > %d)" % (cx, cy, TAP_YMAX))
        bx, by, br = BACK
        if close and (cx - bx) ** 2 + (cy - by) ** 2 < br * br:
            self.err(where, "its centre (%d, %d) lies under the back arrow" % (cx, cy))

    def frames_differ(self, where, sym, n):
        shown = [[i for i in sym["items"] if i.get("from", 1) <= f <= i.get("to", sym["frames"])]
                 for f in range(1, n + 1)]
        if any(not s for s in shown) or len({repr(s) for s in shown}) != n:
            self.err(where, "its %d frames must each draw something different" % n)

    def texts(self, sym, frame):
        out = []
        for it in sym.get("items", []):
            if it.get("from", 1) <= frame <= it.get("to", sym["frames"]) and "text" in it:
                out.append((it.get("x", 0), it["text"]))
        return [t for _, t in sorted(out)]

    # ------------------------------------------------------------ the checks

    def run(self):
        fly = self.c.need(self.base + "/a1:called")[1]
        self.fly = fly
        self.pictures()
        for (room, k), d in sorted(spots().items()):
            self.spot(room, k, *d)
        for (room, k), d in sorted(in_room().items()):
            self.in_room(room, k, *d, IN_ROOM_MOVES.get((room, k), [("a2", "a3")]))
        for room, items in room_items().items():
            for n in items:
                it, _ = self.c.need("%s/a%d:Clip%d/obj%d_0" % (self.base, room, room, n), kind="clip")
                self.target("Clip%d/obj%d_0" % (room, n), it, close=False)
                self.same(it, n, "Clip%d" % room)
        self.c.need("%s/a3:Clip3/m9" % self.base, kind="clip")
        self.closeups()
        self.puzzles()
        self.clues()

    def same(self, it, n, where):
        if it is None or self.fly is None:
            return
        pics = [i.get("clip") for i in self.fly["items"] if i.get("from", 1) <= n <= i.get("to", self.fly["frames"])]
        if it.get("clip") not in pics:
            self.err(where, "obj%d_0 shows %r, but item %d's slot and flight show %s" % (n, it.get("clip"), n, pics))

    def pictures(self):
        """Every item has a picture of its own, centred, on a tap pad."""
        if self.fly is None:
            return
        seen = {}
        playing = in_play()
        for n in range(1, self.fly["frames"] + 1):
            its = [i for i in self.fly["items"] if i.get("from", 1) <= n <= i.get("to", self.fly["frames"])]
            if len(its) != 1 or "clip" not in its[0]:
                self.err("called", "frame %d must show item %d's picture alone" % (n, n))
                continue
            pic = self.syms.get(its[0]["clip"])
            if pic is None:
                continue
            body = repr(pic["items"][1:])
            pad = pic["items"][0].get("shape", [{}])[0] if pic["items"] else {}
            if "circle" not in pad or pad.get("circle", [1, 1, 0])[2] < 24:
                self.err(pic["name"], "an item picture starts with its tap pad")
            b = self.bounds(pic["name"])
            if b and (abs((b[0] + b[2]) / 2) > 10 or abs((b[1] + b[3]) / 2) > 10 or b[2] - b[0] > 80):
                self.err(pic["name"], "an item picture is centred on its origin, about 56 px across")
            if n in playing:
                if body in seen:
                    self.err(pic["name"], "item %d looks exactly like item %d" % (n, seen[body]))
                seen[body] = n

    def spot(self, room, k, sl, il, children, lying, pictured):
        spot = "%s/a%d:Clip%d/m%d" % (self.base, room, room, k)
        it, sym = self.c.need(spot, sl, "clip")
        if sym is None:
            return
        if set(sym.get("labels", {})) != set(sl) or any(sym["labels"][l] != int(l[1:]) for l in sl):
            self.err(spot, "wants the labels %s on frames %s" % (sl, [int(l[1:]) for l in sl]))
        if not sym.get("stopped"):
            self.err(spot, "must be stopped")
        for f in [1] + ([3] if "a3" in sl else []) + ([4] if "a4" in sl else []):
            if not self.c.draws_on(sym, f):
                self.err(spot, "draws nothing on its room view frame %d, so it cannot be tapped" % f)
            else:
                b = self.bounds(sym["name"], f)
                if b and (b[0] < TAP_X0 - 1 or b[1] > TAP_YMAX - 20):
                    self.err(spot, "its room view (frame %d) lies over the inventory or under the banner" % f)
        if not self.c.covers_room(sym, 2):
            self.err(spot, "its close view must cover the room (x 90..800, y 0..480)")
        inner = "%s/a2:m%d_1" % (spot, k)
        _, isym = self.c.need(inner, il, "clip")
        if isym is None:
            return
        if set(isym.get("labels", {})) != set(il):
            self.err(inner, "has labels %s, wants exactly %s" % (sorted(isym["labels"]), il))
        if len(il) > 1 and (not isym.get("stopped") or isym["frames"] not in isym.get("stops", [])):
            self.err(inner, "must be stopped and stop by itself on its last frame")
        for lab, kids in children.items():
            for ch in kids:
                cit, _ = self.c.need("%s/%s:%s" % (inner, lab, ch), kind="clip")
                if ch not in NOT_TAPPED:
                    self.target("%s/%s" % (inner, ch), cit)
        for lab, items in lying.items():
            for n in items:
                cit, _ = self.c.need("%s/%s:obj%d_0" % (inner, lab, n), kind="clip")
                self.target("%s/obj%d_0" % (inner, n), cit)
                self.same(cit, n, inner)
        inside = [n for items in lying.values() for n in items]
        for n in pictured:
            cit, _ = self.c.need("%s/a3:obj%d_0" % (spot, n), kind="clip")
            if n not in inside:   # taken from the room view itself
                self.target("%s/obj%d_0" % (spot, n), cit, close=False)
            self.same(cit, n, spot)
        lb = isym["labels"]
        for a, b in MOVES.get((room, k), ()):
            if lb.get(b, 0) - lb.get(a, 0) < 4:
                self.err(inner, "wants an animation of several frames from %r to %r" % (a, b))

    def in_room(self, room, k, ll, children, lying, moves):
        clip = "%s/a%d:Clip%d/m%d" % (self.base, room, room, k)
        _, sym = self.c.need(clip, ll, "clip")
        if sym is None:
            return
        if set(sym.get("labels", {})) != set(ll):
            self.err(clip, "has labels %s, wants exactly %s" % (sorted(sym["labels"]), ll))
        if not sym.get("stopped") or sym["frames"] not in sym.get("stops", []):
            self.err(clip, "must be stopped and stop by itself on its last frame")
        for lab, kids in children.items():
            for ch in kids:
                cit, _ = self.c.need("%s/%s:%s" % (clip, lab, ch), kind="clip")
                self.target("%s/%s" % (clip, ch), cit, close=False)
        for lab, items in lying.items():
            for n in items:
                cit, _ = self.c.need("%s/%s:obj%d_0" % (clip, lab, n), kind="clip")
                self.target("%s/obj%d_0" % (clip, n), cit, close=False)
                self.same(cit, n, clip)
        lb = sym["labels"]
        for a, b in moves:
            if lb.get(b, 0) - lb.get(a, 0) < 4:
                self.err(clip, "wants an animation of several frames from %r to %r" % (a, b))

    def closeups(self):
        for w, (trigger, item) in closeups().items():
            p = "%s/a1:InWind/a%d:in_%d" % (self.base, w, w)
            _, sym = self.c.need(p, ["a1", "a2", "a3"], "clip")
            if sym is None:
                continue
            if set(sym["labels"]) != {"a1", "a2", "a3"} or not sym.get("stopped") or \
                    sym["frames"] not in sym.get("stops", []):
                self.err(p, "wants exactly a1, a2, a3, stopped, stopping on its last frame")
            if sym["labels"]["a3"] - sym["labels"]["a2"] < 4:
                self.err(p, "wants an animation of several frames from 'a2' to 'a3'")
            cit, _ = self.c.need("%s/a1:%s" % (p, trigger), kind="clip")
            self.target("%s/%s" % (p, trigger), cit)
            cit, _ = self.c.need("%s/a3:obj%d_0" % (p, item), kind="clip")
            self.target("%s/obj%d_0" % (p, item), cit)
            self.same(cit, item, p)

    def puzzles(self):
        b = self.base
        switches = locks()[SWITCH_SPOT]
        for (room, k), sol in dials().items():
            for i, want in enumerate(sol, 1):
                p = "%s/a%d:Clip%d/m%d/a2:m%d_1/a2:c%d" % (b, room, room, k, k, i)
                _, d = self.c.need(p, kind="clip")
                if d is None:
                    continue
                if not d.get("stopped"):
                    self.err(p, "a dial must be stopped (its frame is its face)")
                if d["frames"] < max(sol):
                    self.err(p, "has %d faces; the lock needs face %d" % (d["frames"], max(sol)))
                for f in range(1, d["frames"] + 1):
                    if not any(i_.get("text") == str(f) and i_.get("from", 1) <= f <= i_.get("to", d["frames"])
                               for i_ in d["items"]):
                        self.err(p, "frame %d does not show the number %d" % (f, f))
        r, k = SWITCH_SPOT
        for i in range(1, len(switches) + 1):
            p = "%s/a%d:Clip%d/m%d/a2:m%d_1/a2:c%d" % (b, r, r, k, k, i)
            _, d = self.c.need(p, kind="clip")
            if d is not None:
                if not d.get("stopped") or d["frames"] < max(switches):
                    self.err(p, "a switch is stopped, frame 1 down and frame 2 up")
                self.frames_differ(p, d, 2)
        for p in ("%s/a1:Clip1/m3/a2:m3_1/a2:btn_clk" % b, "%s/a4:Clip4/m4/a2:m4_1/a3:c1" % b,
                  "%s/a4:Clip4/m4/a2:m4_1/a3:c2" % b, "%s/a2:Clip2/m4/a2:m4_1/a1:s1" % b,
                  "%s/a2:Clip2/m4/a2:m4_1/a1:s2" % b, "%s/a2:Clip2/m4/a1:s1" % b, "%s/a2:Clip2/m4/a1:s2" % b):
            _, d = self.c.need(p, kind="clip", frames=2)
            if d is not None:
                if not d.get("stopped"):
                    self.err(p, "must be stopped (its frame is its state)")
                self.frames_differ(p, d, 2)
        tiles = "%s/a1:Clip1/m6/a2:m6_1/a2:m" % b
        for i in range(1, 10):
            it, d = self.c.need("%s%d" % (tiles, i), kind="clip")
            if d is not None:
                if d["frames"] < 3 or not d.get("stopped"):
                    self.err(tiles + str(i), "a tile is stopped and has three faces")
                else:
                    self.frames_differ(tiles + str(i), d, 3)
                b_ = self.bounds(d["name"], 1)
                if b_ and (abs(b_[0] + b_[2]) > 4 or abs(b_[1] + b_[3]) > 4):
                    self.err(tiles + str(i), "a tile is centred on its origin (the code swaps tiles by position)")
        _, wh = self.c.need("%s/a4:Clip4/m4/a2:m4_1/a3:wheel" % b, kind="clip")
        if wh is not None:
            bw = self.bounds(wh["name"])
            # the grip on the rim sits off centre on purpose; the rim itself is centred
            shapes = [s_ for i in wh["items"] if "shape" in i for s_ in i["shape"]]
            rim = max((s_["circle"] for s_ in shapes if "circle" in s_), key=lambda c_: c_[2], default=None)
            if rim is None or abs(rim[0]) > 1 or abs(rim[1]) > 1 or bw is None:
                self.err("wheel", "the wheel turns about its origin, so it must be drawn centred on (0, 0)")
            _, inner = self.c.need("%s/a4:Clip4/m4/a2:m4_1" % b)
            it = self.c.child(inner, "wheel", 3) if inner else None
            if it and it.get("to", inner["frames"]) < inner["labels"].get("a5", 0):
                self.err("wheel", "one instance from a3 to a5, so that it keeps its angle")
        for p in ("%s/a2:Clip2/m2/a1:leaf" % b, "%s/a4:Clip4/m4/a2:m4_1/a1:WWheel" % b):
            it, _ = self.c.need(p, kind="clip")
            if it is not None and it.get("visible", True):
                self.err(p, "must start hidden")
        _, m6 = self.c.need("%s/a3:Clip3/m6/a1:m6_2" % b, ["a1", "a2"], "clip")
        _, door = self.c.need("%s/a3:Clip3/m6/a1:m6_2/a2:door" % b, ["a1", "a2", "a3", "a4"], "clip")
        if door is not None:
            lb = door["labels"]
            if not (lb["a1"] < lb["a2"] < lb["a3"] < lb["a4"]) or lb["a3"] - lb["a2"] < 4:
                self.err("a3 m6 door", "a1 shut, an opening of several frames from a2 to a3, a4 open")

    def clues(self):
        """The clue views carry the combinations in readable numbers."""
        b = self.base
        combos, switches = dials(), locks()[SWITCH_SPOT]

        def frame_texts(path, label):
            it, sym = self.c.need(path, kind="clip")
            if sym is None:
                return []
            return self.texts(sym, sym["labels"].get(label, 1))
        got = frame_texts("%s/a1:Clip1/m4/a2:m4_1" % b, "a3")
        if [t for t in got if t.isdigit()] != [str(n) for n in combos[(1, 3)]]:
            self.err("a1 m4", "its lit screen must read the safe's numbers %s, shows %s" % (combos[(1, 3)], got))
        got = frame_texts("%s/a2:Clip2/m2/a2:m2_1" % b, "a1")
        if [t for t in got if t.isdigit()] != [str(n) for n in combos[(3, 8)]]:
            self.err("a2 m2", "its tag must read the cupboard's numbers %s, shows %s" % (combos[(3, 8)], got))
        for (room, k), pos in (((2, 1), 1), ((3, 1), 2), ((3, 7), 3)):
            got = frame_texts("%s/a%d:Clip%d/m%d/a2:m%d_1" % (b, room, room, k, k), "a3")
            if [t for t in got if t.isdigit()] != [str(combos[(3, 6)][pos - 1])]:
                self.err("a%d m%d" % (room, k), "lit, it must show dial %d of the iron door (%d), shows %s" % (
                    pos, combos[(3, 6)][pos - 1], got))
        got = frame_texts("%s/a2:Clip2/m4/a2:m4_1" % b, "a5")
        if [t for t in got if t.isdigit()] != [str(i) for i in range(1, len(switches) + 1)]:
            self.err("a2 m4", "its tape numbers the ten switches, shows %s" % got)


def check_level3(checker, base):
    L3(checker, base).run()
