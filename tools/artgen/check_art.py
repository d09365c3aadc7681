#!/usr/bin/env python3
"""Checks an art package against docs/art-format.md and against the names and
labels the game's code binds to.

    check_art.py DIR        # prints the faults, exit 1 if any
"""
import json
import os
import re
import sys

ITEM_FIELDS = {"clip", "shape", "text", "name", "from", "to", "x", "y", "rotation", "scaleX", "scaleY", "alpha",
               "visible", "keys", "tween", "mask", "size", "color", "bold", "italic", "align", "width", "height",
               "font", "lineHeight"}
KEY_FIELDS = {"frame", "x", "y", "rotation", "scaleX", "scaleY", "alpha", "visible", "tween"}
GEOMETRY = {"rect": 4, "ellipse": 4, "circle": 3, "poly": None, "line": None, "path": None}
COLOUR = re.compile(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$")
PATH_TOKEN = re.compile(r"\s*,?\s*([MLHVCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")
PATH_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4, "Z": 0, "z": 0}

STAR_COLOUR = "#fff6dc"   # the night sky's stars

# What the code relies on: level number -> (rooms, items, close-up windows).
LEVELS = {1: (4, 28, 3), 2: (5, 24, 2), 3: (4, 30, 4)}

# Level 1's spots: (room, spot) -> (pattern, revealed item or 0, faces, dials, has a room-view clip).
L1_SPOTS = {
    (1, 1): ("lock", 24, 0, 0, True), (1, 2): ("replay", 0, 0, 0, False), (1, 3): ("lock", 0, 0, 0, True),
    (1, 4): ("view", 0, 0, 0, False), (1, 5): ("lock", 12, 0, 0, True), (1, 6): ("dial", 26, 8, 2, True),
    (1, 7): ("tap", 0, 0, 0, True), (1, 8): ("lock", 4, 0, 0, True),
    (2, 1): ("lock", 6, 0, 0, True), (2, 2): ("dial", 2, 10, 3, True), (2, 3): ("lock", 27, 0, 0, True),
    (2, 4): ("dial_open", 0, 6, 3, True), (2, 5): ("lock", 10, 0, 0, True), (2, 6): ("lock", 0, 0, 0, True),
    (2, 7): ("lock", 15, 0, 0, True), (2, 8): ("door", 0, 0, 0, True), (2, 9): ("two_item", 28, 0, 0, True),
    (3, 1): ("dial", 21, 8, 3, True), (3, 2): ("view", 0, 0, 0, False), (3, 3): ("lock", 14, 0, 0, True),
    (3, 4): ("lock", 18, 0, 0, True), (3, 5): ("lock", 5, 0, 0, True), (3, 6): ("dial", 0, 5, 3, True),
    (3, 7): ("lock", 23, 0, 0, True), (3, 8): ("lock", 16, 0, 0, True), (3, 9): ("lock", 25, 0, 0, True),
    (3, 10): ("lock", 8, 0, 0, True),
    (4, 1): ("dial", 13, 10, 4, True), (4, 2): ("two_tap", 9, 0, 0, True), (4, 3): ("dial", 7, 6, 3, True),
    (4, 4): ("lock", 3, 0, 0, True), (4, 5): ("lock", 22, 0, 0, True), (4, 6): ("lock", 17, 0, 0, True),
    (4, 7): ("lock", 19, 0, 0, True), (4, 8): ("tap", 1, 0, 0, True), (4, 9): ("lock", 11, 0, 0, True),
}
# pattern -> (inner labels, (label, child) it binds, label where the revealed item lies)
L1_PATTERNS = {
    "lock": (["a1", "a2", "a3"], [("a1", "hitMc")], "a3"),
    "replay": (["a1", "a2", "a3", "a4", "a5"], [("a1", "hitMc")], "a5"),
    "tap": (["a1", "a2", "a3"], [("a1", "clickmc")], "a3"),
    "view": (["a1"], [], "a1"),
    "dial": (["a1", "a2", "a3", "a4"], [("a1", "clickmc")], "a4"),
    "dial_open": (["a1", "a2", "a3"], [], "a3"),
    "two_item": (["a1", "a2", "a3", "a4", "a5"], [("a1", "clickmc"), ("a3", "hitMc")], "a5"),
    "two_tap": (["a1", "a2", "a3", "a4", "a5"], [("a1", "clickmc"), ("a3", "clickmc1")], "a5"),
    "door": (["a1", "a2", "a3"], [("a1", "hitMc")], "a3"),
}
# the stretches that animate, per pattern
L1_MOVES = {
    "lock": [("a2", "a3")], "replay": [("a2", "a3"), ("a3", "a4"), ("a4", "a5")], "tap": [("a2", "a3")],
    "dial": [("a3", "a4")], "dial_open": [("a2", "a3")], "two_item": [("a2", "a3"), ("a4", "a5")],
    "two_tap": [("a2", "a3"), ("a4", "a5")], "door": [("a2", "a3")],
}


# Level 2's spots: (room, spot) -> (pattern, revealed item or 0, dial faces, dials or buttons,
# room-view labels: 0 none, 2 or 3).
L2_SPOTS = {
    (1, 1): ("dial", 7, 10, 4, 2), (1, 2): ("dial", 23, 8, 2, 2), (1, 3): ("press_open", 24, 0, 3, 2),
    (1, 4): ("press_panel", 10, 0, 2, 2), (1, 5): ("lock", 6, 0, 0, 2), (1, 6): ("tap", 1, 0, 0, 2),
    (1, 7): ("double", 17, 0, 0, 3),
    (2, 1): ("lock", 14, 0, 0, 2), (2, 2): ("lock", 22, 0, 0, 2), (2, 3): ("view", 0, 0, 0, 0),
    (2, 4): ("double", 9, 0, 0, 3), (2, 5): ("panel_lock", 5, 0, 0, 2), (2, 6): ("lock", 20, 0, 0, 2),
    (3, 1): ("lock", 0, 0, 0, 2), (3, 2): ("dial", 3, 7, 3, 2), (3, 3): ("replay", 0, 0, 0, 0),
    (3, 4): ("lock", 0, 0, 0, 2), (3, 5): ("lock", 11, 0, 0, 2),
    (4, 1): ("tap", 16, 0, 0, 2), (4, 2): ("lock", 12, 0, 0, 2), (4, 3): ("door", 0, 0, 0, 2),
    (4, 4): ("lock", 0, 0, 0, 2), (4, 5): ("dial", 18, 10, 3, 2), (4, 6): ("lock", 0, 0, 0, 2),
    (4, 7): ("lock", 4, 0, 0, 2), (4, 8): ("lock", 0, 0, 0, 2),
    (5, 1): ("loose", 8, 0, 0, 0), (5, 2): ("dial", 15, 7, 3, 2), (5, 3): ("dial", 21, 5, 3, 2),
    (5, 4): ("lock", 19, 0, 0, 2), (5, 5): ("lock", 13, 0, 0, 2), (5, 6): ("lock", 2, 0, 0, 2),
}
# pattern -> (inner labels, (label, child) it binds, label where the revealed item lies,
# label of the dials or buttons)
L2_PATTERNS = {
    "lock": (["a1", "a2", "a3"], [("a1", "hitMc")], "a3", None),
    "tap": (["a1", "a2", "a3"], [("a1", "clickmc")], "a3", None),
    "view": (["a1"], [], "a1", None),
    "replay": (["a1", "a2", "a3", "a4", "a5"], [("a1", "hitMc")], "a5", None),
    "dial": (["a1", "a2", "a3", "a4"], [("a1", "clickmc")], "a4", "a2"),
    "press_open": (["a1", "a2", "a3"], [], "a3", "a1"),
    "press_panel": (["a1", "a2", "a3", "a4"], [("a1", "clickmc")], "a4", "a2"),
    "panel_lock": (["a1", "a2", "a3", "a4"], [("a1", "clickmc"), ("a2", "hitMc")], "a4", None),
    "double": (["a1", "a2", "a3", "a4", "a5"], [("a1", "hitMc"), ("a3", "hitMc1")], "a5", None),
    "loose": (["a1"], [], "a1", None),
    "door": (["a1", "a2", "a3"], [("a1", "hitMc")], "a3", None),
}
L2_MOVES = {
    "lock": [("a2", "a3")], "replay": [("a2", "a3"), ("a3", "a4"), ("a4", "a5")], "tap": [("a2", "a3")],
    "dial": [("a3", "a4")], "press_open": [("a2", "a3")], "press_panel": [("a3", "a4")],
    "panel_lock": [("a3", "a4")], "double": [("a2", "a3"), ("a4", "a5")], "door": [("a2", "a3")],
}
# What a player taps must stay clear of the inventory (x < 90), the back arrow
# and the banner along the bottom edge.
TAP_AREA = (90, 800, 425)
BACK_ARROW = (752, 380, 44)

def _no_dup_pairs(pairs):
    d = {}
    for k, v in pairs:
        if k in d:
            raise ValueError("key %r is given twice" % k)
        d[k] = v
    return d


def _num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def path_ok(text):
    pos, cmd, started, count = 0, None, False, []
    toks = []
    text = text.strip()
    while pos < len(text):
        m = PATH_TOKEN.match(text, pos)
        if not m or m.end() == pos:
            return False
        toks.append(m.group(1))
        pos = m.end()
        while pos < len(text) and text[pos] in " ,\t\n":
            pos += 1
    i = 0
    while i < len(toks):
        t = toks[i]
        if t in PATH_ARGS:
            cmd = t
            i += 1
            if cmd in "Zz":
                continue
        elif cmd is None or cmd in "Zz":
            return False
        n = PATH_ARGS[cmd]
        if cmd != "M" and not started:
            return False
        args = toks[i:i + n]
        if len(args) < n or any(a in PATH_ARGS for a in args):
            return False
        i += n
        if cmd == "M":
            started = True
            cmd = "L"
    return started


class Checker:
    def __init__(self):
        self.errors = []
        self.syms = {}

    def err(self, where, msg):
        self.errors.append("%s: %s" % (where, msg))

    # ------------------------------------------------------------ format

    def paint(self, where, p):
        if isinstance(p, str):
            if not COLOUR.match(p):
                self.err(where, "bad colour %r" % p)
            return
        if not isinstance(p, dict):
            return self.err(where, "a paint is a colour or a gradient")
        if "linear" in p:
            if not (isinstance(p["linear"], list) and len(p["linear"]) == 4 and all(map(_num, p["linear"]))):
                self.err(where, "'linear' takes [x0, y0, x1, y1]")
        elif "radial" in p:
            if not (isinstance(p["radial"], list) and len(p["radial"]) == 6 and all(map(_num, p["radial"]))):
                self.err(where, "'radial' takes six numbers")
        else:
            self.err(where, "a gradient needs 'linear' or 'radial'")
        st = p.get("stops")
        if not isinstance(st, list) or len(st) < 2:
            return self.err(where, "a gradient needs two or more stops")
        for s in st:
            if not (isinstance(s, list) and len(s) == 2 and _num(s[0]) and isinstance(s[1], str)
                    and COLOUR.match(s[1])):
                self.err(where, "bad stop %r" % (s,))

    def geometry(self, where, s):
        keys = [k for k in GEOMETRY if k in s]
        if len(keys) != 1:
            return self.err(where, "a shape needs exactly one of rect, ellipse, circle, poly, line, path")
        k = keys[0]
        v = s[k]
        if k == "path":
            if not isinstance(v, str) or not path_ok(v):
                self.err(where, "bad path %r" % v)
            return
        if not isinstance(v, list) or not all(map(_num, v)):
            return self.err(where, "'%s' takes numbers" % k)
        n = GEOMETRY[k]
        if n and len(v) != n:
            self.err(where, "'%s' takes %d numbers" % (k, n))
        if n is None and (len(v) < 4 or len(v) % 2):
            self.err(where, "'%s' takes [x1, y1, x2, y2, ...]" % k)
        if "r" in s and (k != "rect" or not _num(s["r"])):
            self.err(where, "'r' is a number and only for rect")

    def shape(self, where, s):
        if not isinstance(s, dict):
            return self.err(where, "a shape is an object")
        self.geometry(where, s)
        for pk in ("fill", "stroke"):
            if pk in s:
                self.paint(where + " " + pk, s[pk])
        if "width" in s and not _num(s["width"]):
            self.err(where, "'width' is a number")
        if s.get("join", "round") not in ("miter", "round", "bevel"):
            self.err(where, "bad join")
        if s.get("cap", "round") not in ("butt", "round", "square"):
            self.err(where, "bad cap")
        extra = set(s) - set(GEOMETRY) - {"r", "fill", "stroke", "width", "join", "cap"}
        if extra:
            self.err(where, "unknown fields %s" % sorted(extra))

    def placement(self, where, d, keyframe=False):
        for f in ("x", "y", "rotation", "scaleX", "scaleY", "alpha"):
            if f in d and not _num(d[f]):
                self.err(where, "'%s' must be a number" % f)
        for f in ("visible", "tween"):
            if f in d and not isinstance(d[f], bool):
                self.err(where, "'%s' must be true or false" % f)

    def item(self, where, sym, it):
        if not isinstance(it, dict):
            return self.err(where, "an item is an object")
        kinds = [k for k in ("clip", "shape", "text") if k in it]
        if len(kinds) != 1:
            return self.err(where, "an item has exactly one of clip, shape, text")
        extra = set(it) - ITEM_FIELDS
        if extra:
            self.err(where, "unknown fields %s" % sorted(extra))
        if "name" in it and not isinstance(it["name"], str):
            self.err(where, "'name' is a text")
        frames = sym["frames"]
        frm, to = it.get("from", 1), it.get("to", frames)
        if not (_int(frm) and _int(to)) or not (1 <= frm <= to <= frames):
            self.err(where, "frames %r..%r are outside the symbol's 1..%d" % (frm, to, frames))
        self.placement(where, it)
        last = frm
        for k in it.get("keys", []):
            if not isinstance(k, dict) or not _int(k.get("frame")):
                self.err(where, "a key needs 'frame'")
                continue
            if set(k) - KEY_FIELDS:
                self.err(where, "unknown key fields %s" % sorted(set(k) - KEY_FIELDS))
            if not (last < k["frame"] <= to):
                self.err(where, "key frame %d must come after the previous key and inside the item's frames" %
                         k["frame"])
            last = k["frame"]
            self.placement(where, k, True)
        if "mask" in it:
            m = it["mask"]
            if not isinstance(m, dict):
                self.err(where, "bad mask")
            else:
                self.geometry(where + " mask", m)
        if "shape" in it:
            sh = it["shape"]
            for i, s in enumerate(sh if isinstance(sh, list) else [sh]):
                self.shape("%s shape %d" % (where, i + 1), s)
        elif "text" in it:
            if not isinstance(it["text"], str):
                self.err(where, "'text' is a text")
            for f in ("size", "width", "height", "lineHeight"):
                if f in it and not _num(it[f]):
                    self.err(where, "'%s' must be a number" % f)
            if it.get("align", "left") not in ("left", "center", "right"):
                self.err(where, "bad align")
            if "color" in it and not (isinstance(it["color"], str) and COLOUR.match(it["color"])):
                self.err(where, "bad colour")
        else:
            if not isinstance(it["clip"], str):
                self.err(where, "'clip' names a symbol")

    def load(self, d):
        ip = os.path.join(d, "package.json")
        try:
            with open(ip) as f:
                index = json.load(f, object_pairs_hook=_no_dup_pairs)
        except (OSError, ValueError) as e:
            self.err(ip, "cannot be read: %s" % e)
            return None
        if index.get("format") != 1:
            self.err(ip, "format must be 1")
        st = index.get("stage", {})
        if st.get("width") != 800 or st.get("height") != 480:
            self.err(ip, "the stage is 800 x 480")
        if not _num(st.get("fps", 30)) or not 1 <= st.get("fps", 30) <= 240:
            self.err(ip, "bad fps")
        for name, f in index.get("sounds", {}).items():
            if not os.path.isfile(os.path.join(d, f)):
                self.err(ip, "sound %r: file %s is missing" % (name, f))
        for fn in index.get("files", []):
            fp = os.path.join(d, fn)
            try:
                with open(fp) as f:
                    doc = json.load(f, object_pairs_hook=_no_dup_pairs)
            except (OSError, ValueError) as e:
                self.err(fp, "cannot be read: %s" % e)
                continue
            for s in doc.get("symbols", []):
                where = "%s: symbol '%s'" % (fn, s.get("name"))
                if not isinstance(s.get("name"), str):
                    self.err(fn, "a symbol needs a 'name'")
                    continue
                if s["name"] in self.syms:
                    self.err(where, "a symbol of that name already exists")
                if not _int(s.get("frames", 1)) or s.get("frames", 1) < 1:
                    self.err(where, "'frames' must be at least 1")
                    continue
                s.setdefault("frames", 1)
                s["_file"] = fn
                self.syms[s["name"]] = s
                for lab, fr in s.get("labels", {}).items():
                    if not _int(fr) or not 1 <= fr <= s["frames"]:
                        self.err(where, "label %r is on frame %r, outside 1..%d" % (lab, fr, s["frames"]))
                for fr in s.get("stops", []):
                    if not _int(fr) or not 1 <= fr <= s["frames"]:
                        self.err(where, "'stops' holds a frame outside the symbol")
                for i, it in enumerate(s.get("items", [])):
                    self.item("%s: item %d%s" % (where, i + 1, " '%s'" % it.get("name") if isinstance(it, dict) and
                                                 it.get("name") else ""), s, it)
                self.unique_names(where, s)
        if index.get("root") not in self.syms:
            self.err(ip, "root symbol %r does not exist" % index.get("root"))
        for s in self.syms.values():
            for it in s.get("items", []):
                if isinstance(it, dict) and "clip" in it and it["clip"] not in self.syms:
                    self.err("%s: symbol '%s'" % (s["_file"], s["name"]), "item %r places unknown symbol %r" %
                             (it.get("name", ""), it["clip"]))
        self.cycles()
        return index

    def unique_names(self, where, s):
        """Two live instances of one name in one frame would make code bind the wrong one."""
        spans = {}
        for it in s.get("items", []):
            if not isinstance(it, dict) or not it.get("name"):
                continue
            a, b = it.get("from", 1), it.get("to", s["frames"])
            for (c, e) in spans.get(it["name"], []):
                if a <= e and c <= b:
                    self.err(where, "two items named %r on the same frames" % it["name"])
            spans.setdefault(it["name"], []).append((a, b))

    def cycles(self):
        state = {}

        def visit(n, chain):
            if state.get(n) == 2:
                return
            if state.get(n) == 1:
                self.err(n, "contains itself (%s)" % " > ".join(chain + [n]))
                return
            state[n] = 1
            for it in self.syms[n].get("items", []):
                if isinstance(it, dict) and it.get("clip") in self.syms:
                    visit(it["clip"], chain + [n])
            state[n] = 2

        for n in list(self.syms):
            visit(n, [])

    # ------------------------------------------------------------ the game's names

    def child(self, sym, name, frame=None):
        for it in sym.get("items", []):
            if isinstance(it, dict) and it.get("name") == name and (
                    frame is None or it.get("from", 1) <= frame <= it.get("to", sym["frames"])):
                return it
        return None

    def need(self, path, labels=(), kind=None, frames=None, root="GAME_MC"):
        """path like the game's requirements: 'a5:StartGameMc/a1:MainGameMc1'."""
        sym = self.syms.get(root)
        it = None
        for step in path.split("/") if path else []:
            if sym is None:
                return self.err(path, "'%s' is not a clip" % step), None
            lab, _, name = step.rpartition(":")
            frame = None
            if lab:
                frame = sym.get("labels", {}).get(lab)
                if not frame:
                    return self.err("%s: symbol '%s'" % (sym["_file"], sym["name"]), "no label %r (for %s)" %
                                    (lab, path)), None
            it = self.child(sym, name, frame)
            if it is None:
                return self.err("%s: symbol '%s'" % (sym["_file"], sym["name"]), "no child %r%s (for %s)" % (
                    name, " on label %r" % lab if lab else "", path)), None
            sym = self.syms.get(it.get("clip")) if "clip" in it else None
        if kind == "text" and (it is None or "text" not in it):
            self.err(path, "must be a text field")
        if kind == "clip" and (it is not None and "clip" not in it):
            self.err(path, "must be a clip")
        for lab in labels:
            if sym is None or lab not in sym.get("labels", {}):
                self.err(path or "root", "needs label %r" % lab)
        if frames is not None and (sym is None or sym["frames"] != frames):
            self.err(path, "must have %d frames" % frames)
        return it, sym

    def game(self):
        a = ["a1", "a2", "a3", "a4"]
        _, root = self.need("", ["a1", "a2", "a3", "a4", "a5"])
        if root is None:
            return
        self.need("a1:mainloadmc", a, "clip")
        for p in ("a2:play_btn", "a2:rateBtn", "a3:next_btns", "a3:rateBtn", "a3:PrivacyClip", "a4:level_ad/levelYes",
                  "a4:level_ad/levelNo"):
            self.need(p, kind="clip")
        for n in (1, 2, 3):
            self.need("a4:L%d" % n, kind="clip", frames=2)
        for lab in ("a1", "a2", "a3", "a4", "a5"):
            self.need(lab + ":ext_level/exYes", kind="clip")
            self.need(lab + ":ext_level/exNo", kind="clip")
        ext = self.child(root, "ext_level")
        if ext and (ext.get("from", 1) != 1 or ext.get("to", root["frames"]) != root["frames"]
                    or root["items"][-1] is not ext):
            self.err("ext_level", "must be one topmost item over every frame of the root")
        for p in ("ext_level", "a4:level_ad"):
            it, _ = self.need(p)
            if it and (it.get("x", 0), it.get("y", 0)) != (0, -800):
                self.err(p, "must wait at (0, -800)")
        self.need("a5:Loadpan_mc", ["a1"], "clip")
        self.need("a5:StartGameMc", ["a1", "a2", "a3"], "clip")
        _, nmc = self.need("a5:nMc", ["a1", "a2"], "clip")
        _, ins = self.need("a5:nMc/a2:ins", a, "clip")
        for s, what in ((nmc, "nMc"), (ins, "ins")):
            if s and self.draws_on(s, 1):
                self.err(what, "must draw nothing on its frame 1")
        # the level end's door: one picture per level, the code picks it at "a2"
        for part in ("doorway", "doorLeaf", "roundLeaf"):
            self.need("a5:nMc/a2:ins/a2:" + part, ["a1", "a2", "a3"], "clip", frames=3)
        for n, (rooms, items, windows) in LEVELS.items():
            self.level(n, rooms, items, windows)
        self.stars_clear_of_text()

    def stars_clear_of_text(self):
        """On the shell's screens no star of the night sky lies just before or
        after a line of text, where it reads as a full stop."""
        from check_art1 import covered, place, shape_box, text_lines
        for sym in self.syms.values():
            if sym["_file"] != "shell.json":
                continue
            items = sym["items"]
            stars, lines = [], []
            for i, it in enumerate(items):
                if "shape" in it:
                    for s in it["shape"]:
                        if "circle" in s and s["circle"][2] <= 2.5 and str(s.get("fill", ""))[:7] == STAR_COLOUR:
                            b = place(it, shape_box(s))
                            if not covered(items[i + 1:], (b[0] + b[2]) / 2, (b[1] + b[3]) / 2):
                                stars.append(b)
                elif "text" in it and it.get("color", "")[:7].lower() != "#000000":
                    lines += text_lines(it)
            for line, b in lines:
                em = b[3] - b[1]
                for st in stars:
                    beside = b[0] - em < st[2] <= b[0] + 1 or b[2] - 1 <= st[0] < b[2] + em
                    if beside and st[1] < b[3] + 0.3 * em and b[3] - 0.5 * em < st[3]:
                        self.err("%s: symbol '%s'" % (sym["_file"], sym["name"]), "a star at (%d, %d) lies by "
                                 "the text %r and reads as a full stop" % (st[0], st[1], line))

    def draws_on(self, sym, frame):
        for it in sym.get("items", []):
            if it.get("from", 1) <= frame <= it.get("to", sym["frames"]):
                if "clip" not in it or self.draws_on(self.syms[it["clip"]], 1):
                    return True
        return False

    def level(self, n, rooms, items, windows):
        base = "a5:StartGameMc/a%d:MainGameMc%d" % (n, n)
        labels = ["StartPage", "FinalPage"] + ["a%d" % k for k in range(1, rooms + 1)]
        it, lv = self.need(base, labels, "clip", frames=rooms + 2)
        if lv is None:
            return
        if lv["labels"].get("StartPage") != 1 or lv["labels"].get("FinalPage") != rooms + 2:
            self.err(base, "StartPage is frame 1 and FinalPage the last frame")
        for k in range(1, rooms + 1):
            if lv["labels"].get("a%d" % k) != k + 1:
                self.err(base, "room a%d must be on frame %d" % (k, k + 1))
        for c in ("play_btn", "rateBtn"):
            self.need(base + "/StartPage:" + c, kind="clip")
        self.need(base + "/StartPage:loadbtn", kind="clip", frames=2)
        self.need(base + "/StartPage:sizetxt", kind="text")
        _, preview = self.need(base + "/StartPage:roomPreview", kind="clip", frames=rooms)
        if preview is not None and not preview.get("stopped"):
            self.err(base + "/roomPreview", "must be stopped (its frame is the room shown)")
        if preview is not None:
            for k in range(1, rooms + 1):
                shown = [i.get("text") for i in preview["items"] if i.get("from", 1) <= k <= i.get("to", rooms)]
                if "Room %d of %d" % (k, rooms) not in shown:
                    self.err(base + "/roomPreview", "frame %d must say \"Room %d of %d\"" % (k, k, rooms))
        hud_once = ["TimeTxt", "Scoretxt", "LeftBtn", "RightBtn", "UpBtn", "DownBtn", "PAN_MC", "called", "InWind",
                    "CloseBtn", "MUTE_BTN", "MuteMc", "HOME_BTN", "HomeMc", "HINT_BTN", "watch_vid", "popUp"]
        for c in hud_once:
            ci = self.child(lv, c, 2)
            if ci is None:
                self.err(base, "no %r on room frames" % c)
            elif ci.get("from", 1) > 2 or ci.get("to", lv["frames"]) < rooms + 1:
                self.err(base, "%r must span every room frame as one item" % c)
        for k in range(1, rooms + 1):
            self.need("%s/a%d:Clip%d" % (base, k, k), kind="clip")
            for t in ("TimeTxt", "Scoretxt"):
                self.need("%s/a%d:%s" % (base, k, t), kind="text")
        self.need(base + "/a1:MuteMc/bg_snd", kind="clip", frames=2)
        self.need(base + "/a1:MuteMc/e_snd", kind="clip", frames=2)
        for p in ("MuteMc/cls", "MuteMc/rateBtn", "HomeMc/hmeYesBtn", "HomeMc/hmeNoBtn", "watch_vid/vid_Btn",
                  "watch_vid/vidNo_Btn", "popUp/okBtn", "PAN_MC/Up_Arr", "PAN_MC/Down_Arr"):
            self.need(base + "/a1:" + p, kind="clip")
        strip, cont = self.need(base + "/a1:PAN_MC/CONT_MC", kind="clip")
        if strip is not None and "mask" not in strip:
            self.err(base + "/PAN_MC/CONT_MC", "needs a mask")
        for i in range(1, items + 1):
            self.need("%s/a1:PAN_MC/CONT_MC/md%d" % (base, i), kind="clip", frames=2)
        for i in range(items):
            self.need("%s/a1:PAN_MC/CONT_MC/nn%d" % (base, i), kind="clip")
        if cont is not None and self.child(cont, "md%d" % (items + 1)):
            self.err(base, "more item slots than the level's %d items" % items)
        self.need(base + "/a1:called", kind="clip", frames=items)
        _, win = self.need(base + "/a1:InWind", ["a%d" % w for w in range(1, windows + 1)] + ["empty"], "clip",
                           frames=windows + 1)
        if win is not None:
            for w in range(1, windows + 1):
                self.need("%s/a1:InWind/a%d:in_%d" % (base, w, w), ["a1"], "clip")
            if self.draws_on(win, windows + 1):
                self.err(base + "/InWind", "its 'empty' frame must draw nothing")
        for c in ("total_txt",):
            self.need(base + "/FinalPage:" + c, kind="text")
        for c in ("again_btn", "NextLevel", "HOME_BTN", "rateBtn", "HomeMc/hmeYesBtn", "HomeMc/hmeNoBtn"):
            self.need(base + "/FinalPage:" + c, kind="clip")
        if n == 1:
            self.level1_spots(base)
            import check_art1  # what a first player must read and see in level 1
            check_art1.check_level1(self, base, L1_SPOTS)
        if n == 2:
            self.level2_spots(base)
        if n == 3:
            import check_art3  # level 3's spots, in-room clips, close-ups and clues
            check_art3.check_level3(self, base)

    # ------------------------------------------------------------ level 1's spots

    def level1_spots(self, base):
        """Every zoom spot of level 1 as its code binds it: the spot's two
        labels, its inner clip's pattern labels and children, the revealed
        item where it lies, the room-view clip, the dials and their faces and
        the exit door."""
        for (room, k), d in sorted(L1_SPOTS.items()):
            spot = "%s/a%d:Clip%d/m%d" % (base, room, room, k)
            it, sym = self.need(spot, ["a1", "a2"], "clip")
            if sym is None:
                continue
            if sym["labels"].get("a1") != 1 or sym["labels"].get("a2") != 2:
                self.err(spot, "the room view is frame 1 and the close view frame 2")
            if not self.draws_on(sym, 1):
                self.err(spot, "draws nothing in the room, so it cannot be tapped")
            if not self.covers_room(sym, 2):
                self.err(spot, "its close view must cover the room (x 90..800, y 0..480)")
            pat = d[0]
            labels, children, final = L1_PATTERNS[pat]
            inner = "%s/a2:m%d_1" % (spot, k)
            _, isym = self.need(inner, labels, "clip")
            for lab, child in children:
                self.need("%s/%s:%s" % (inner, lab, child), kind="clip")
            if isym is not None and set(isym.get("labels", {})) != set(labels):
                self.err(inner, "has labels %s, wants exactly %s" % (sorted(isym["labels"]), labels))
            reveal = d[1]
            if reveal:
                self.need("%s/%s:obj%d_0" % (inner, final, reveal), kind="clip")
            if pat in ("dial", "dial_open"):
                faces, dials = d[2], d[3]
                lab = "a2" if pat == "dial" else "a1"
                for c in range(1, dials + 1):
                    _, dsym = self.need("%s/%s:c%d" % (inner, lab, c), kind="clip", frames=faces)
                    if dsym is not None and not dsym.get("stopped"):
                        self.err(inner + "/c%d" % c, "a dial must be stopped (its frame is its face)")
                    if dsym is not None:
                        for f in range(1, faces + 1):
                            if not any(i.get("text") == str(f) and i.get("from", 1) <= f <= i.get("to", faces)
                                       for i in dsym["items"]):
                                self.err(inner + "/c%d" % c, "frame %d does not show the number %d" % (f, f))
            if d[4]:
                view = "%s/a1:m%d_2" % (spot, k)
                _, vsym = self.need(view, ["a1", "a2"], "clip")
                if reveal:
                    self.need("%s/a2:obj%d_0" % (view, reveal), kind="clip")
                if pat == "door":
                    _, door = self.need(view + "/a2:door", ["a1", "a2", "a3", "a4"], "clip")
                    if door is not None:
                        lb = door["labels"]
                        if not (lb["a1"] < lb["a2"] < lb["a3"] < lb["a4"]) or lb["a3"] - lb["a2"] < 4:
                            self.err(view + "/door", "a1 shut, an opening of several frames from a2 to a3, a4 open")
            if isym is not None:
                self.animates(inner, isym, pat)

    # ------------------------------------------------------------ level 2's spots

    def level2_spots(self, base):
        """Every zoom spot of level 2 as its code binds it: the spot's labels,
        its inner clip's pattern labels and children, the dials with their
        numbers and the buttons with an up and a pressed frame, the revealed
        item where it lies (the same picture as its slot and flight), the
        room-view clip with two or three labels, the door; and what the
        player taps kept clear of the panel, the back arrow and the banner."""
        _, lv = self.need(base)
        fly = self.need(base + "/a1:called")[1]
        for (room, k), (pat, reveal, faces, count, views) in sorted(L2_SPOTS.items()):
            spot = "%s/a%d:Clip%d/m%d" % (base, room, room, k)
            _, sym = self.need(spot, ["a1", "a2"], "clip")
            if sym is None:
                continue
            if sym["labels"].get("a1") != 1 or sym["labels"].get("a2") != 2:
                self.err(spot, "the room view is frame 1 and the close view frame 2")
            if not self.draws_on(sym, 1):
                self.err(spot, "draws nothing in the room, so it cannot be tapped")
            if not self.covers_room(sym, 2):
                self.err(spot, "its close view must cover the room (x 90..800, y 0..480)")
            labels, children, final, buttons_on = L2_PATTERNS[pat]
            inner = "%s/a2:m%d_1" % (spot, k)
            _, isym = self.need(inner, labels, "clip")
            if isym is None:
                continue
            if set(isym.get("labels", {})) != set(labels):
                self.err(inner, "has labels %s, wants exactly %s" % (sorted(isym["labels"]), labels))
            if not isym.get("stopped") or isym["frames"] not in isym.get("stops", []) + [1]:
                self.err(inner, "must be stopped and stop by itself on its last frame")
            for lab, child in children:
                it, _ = self.need("%s/%s:%s" % (inner, lab, child), kind="clip")
                self.tappable(inner + "/" + child, it)
            if reveal:
                it, _ = self.need("%s/%s:obj%d_0" % (inner, final, reveal), kind="clip")
                self.tappable("%s/obj%d_0" % (inner, reveal), it)
                self.same_picture(inner, it, fly, reveal)
            if buttons_on:
                for c in range(1, count + 1):
                    it, csym = self.need("%s/%s:c%d" % (inner, buttons_on, c), kind="clip",
                                         frames=faces if faces else 2)
                    self.tappable("%s/c%d" % (inner, c), it)
                    if csym is not None and not csym.get("stopped"):
                        self.err(inner + "/c%d" % c, "a dial or button must be stopped (its frame is its state)")
                    if csym is not None and faces:
                        for f in range(1, faces + 1):
                            if not any(i.get("text") == str(f) and i.get("from", 1) <= f <= i.get("to", faces)
                                       for i in csym["items"]):
                                self.err(inner + "/c%d" % c, "frame %d does not show the number %d" % (f, f))
                    elif csym is not None:
                        shown = [[i for i in csym["items"] if i.get("from", 1) <= f <= i.get("to", 2)]
                                 for f in (1, 2)]
                        if not (self.draws_on(csym, 1) and self.draws_on(csym, 2)) or shown[0] == shown[1]:
                            self.err(inner + "/c%d" % c, "a button shows itself up on frame 1, pressed on frame 2")
                if self.child(isym, "c%d" % (count + 1)):
                    self.err(inner, "more than %d dials or buttons" % count)
            view = "%s/a1:m%d_2" % (spot, k)
            vit = self.child(sym, "m%d_2" % k, 1)
            if not views and vit is not None:
                self.err(view, "this spot has no room-view clip")
            if views:
                vl = ["a1", "a2", "a3"][:views]
                _, vsym = self.need(view, vl, "clip")
                if vsym is not None and set(vsym.get("labels", {})) != set(vl):
                    self.err(view, "has labels %s, wants exactly %s" % (sorted(vsym["labels"]), vl))
                if reveal and vsym is not None:
                    it, _ = self.need("%s/%s:obj%d_0" % (view, vl[-1], reveal), kind="clip")
                    self.same_picture(view, it, fly, reveal)
                if pat == "door":
                    _, door = self.need(view + "/a2:door", ["a1", "a2", "a3", "a4"], "clip")
                    if door is not None:
                        lb = door["labels"]
                        if not (lb["a1"] < lb["a2"] < lb["a3"] < lb["a4"]) or lb["a3"] - lb["a2"] < 4:
                            self.err(view + "/door", "a1 shut, an opening of several frames from a2 to a3, a4 open")
            if pat == "loose":
                it, _ = self.need("%s/a1:obj%d_0" % (spot, reveal), kind="clip")
                self.same_picture(spot, it, fly, reveal)
            lb = isym["labels"]
            for a, b in L2_MOVES.get(pat, ()):
                if lb.get(b, 0) - lb.get(a, 0) < 4:
                    self.err(inner, "wants an animation of several frames from %r to %r" % (a, b))

    def tappable(self, where, it):
        """A target's centre lies in the room area, above the banner and off the back arrow."""
        if it is None:
            return
        x, y = it.get("x", 0), it.get("y", 0)
        x0, x1, ymax = TAP_AREA
        bx, by, br = BACK_ARROW
        if not (x0 <= x <= x1 and 0 <= y <= ymax):
            self.err(where, "at (%g, %g): out of the room area or under the banner (y > %d)" % (x, y, ymax))
        elif (x - bx) ** 2 + (y - by) ** 2 < br * br:
            self.err(where, "at (%g, %g): under the back arrow" % (x, y))

    def same_picture(self, where, it, fly, n):
        """An item lying in a view is drawn by the same picture as its flight (called frame n)."""
        if it is None or fly is None:
            return
        pics = [i.get("clip") for i in fly.get("items", []) if i.get("from", 1) <= n <= i.get("to", fly["frames"])]
        if it.get("clip") not in pics:
            self.err(where, "obj%d_0 shows %r, but item %d flies as %s" % (n, it.get("clip"), n, pics))

    def animates(self, where, sym, pat):
        """Between a pattern's labels the thing moves over several frames."""
        lb = sym["labels"]
        for a, b in L1_MOVES.get(pat, ()):
            if lb.get(b, 0) - lb.get(a, 0) < 4:
                self.err(where, "wants an animation of several frames from %r to %r" % (a, b))

    def covers_room(self, sym, frame):
        for it in sym.get("items", []):
            if "shape" in it and it.get("from", 1) <= frame <= it.get("to", sym["frames"]):
                for s in it["shape"]:
                    r = s.get("rect")
                    if r and s.get("fill") and r[0] <= 90 and r[1] <= 0 and r[0] + r[2] >= 800 and r[1] + r[3] >= 480:
                        return True
        return False


def check_dir(d):
    c = Checker()
    if c.load(d) is not None and not c.errors:
        c.game()
    return c.errors


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    errors = check_dir(sys.argv[1])
    for e in errors:
        print(e)
    if not errors:
        print("art OK")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
