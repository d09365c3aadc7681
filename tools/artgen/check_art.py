#!/usr/bin/env python3
"""Checks an art package against docs/art-format.md and against the names and
labels the game's code binds to.

    check_art.py DIR FACTS_DIR    # prints the faults, exit 1 if any

The names, labels and patterns come from the levels' facts (FACTS_DIR,
docs/level-facts.md), the list the game itself checks at start-up; this adds
what that check does not look at: frames, stops, places, animation.
"""
import json
import os
import re
import sys

import check_parts
import facts
import touch
from check_layout import SLOT_REACH, DrawnBounds, covered, place, shape_box, text_lines

ITEM_FIELDS = {"clip", "shape", "text", "name", "from", "to", "x", "y", "rotation", "scaleX", "scaleY", "alpha",
               "visible", "keys", "tween", "mask", "size", "color", "bold", "italic", "align", "width", "height",
               "font", "lineHeight"}
KEY_FIELDS = {"frame", "x", "y", "rotation", "scaleX", "scaleY", "alpha", "visible", "tween"}
GEOMETRY = {"rect": 4, "ellipse": 4, "circle": 3, "poly": None, "line": None, "path": None}
COLOUR = re.compile(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$")
PATH_TOKEN = re.compile(r"\s*,?\s*([MLHVCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")
PATH_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4, "Z": 0, "z": 0}

STAR_COLOUR = "#fff6dc"   # the night sky's stars
STAGE = (800, 480)
# The level's controls that stay on screen in every room
HUD_CONTROLS = ("LeftBtn", "RightBtn", "UpBtn", "DownBtn", "MUTE_BTN", "HOME_BTN", "HINT_BTN")

KINDS = {"any": None, "clip": "clip", "text": "text"}   # an exported need's kind, as need() takes it


# The stretches that animate, per pattern (what the labels and children are
# comes with each spot's facts).
MOVES = {
    "lock": [("a2", "a3")], "panel_lock": [("a3", "a4")], "replay": [("a2", "a3"), ("a3", "a4"), ("a4", "a5")],
    "tap": [("a2", "a3")], "dial": [("a3", "a4")], "dial_open": [("a2", "a3")], "press_open": [("a2", "a3")],
    "press_panel": [("a3", "a4")], "two_tap": [("a2", "a3"), ("a4", "a5")], "two_item": [("a2", "a3"), ("a4", "a5")],
    "two_items": [("a2", "a3"), ("a4", "a5")], "door": [("a2", "a3")],
}


def spot_parts(s):
    """A spot record's art as its facts name it: the inner clip's path and
    labels, its children by label (what is tapped, dials and buttons), the
    label where the revealed item lies, the room-view clip's path and labels."""
    k = s["spot"]
    needs = facts.spot_needs(s)
    inner = "a2:m%d_1" % k
    view = "a1:m%d_2" % k
    children, final = [], None
    for path in needs:
        if path.startswith(inner + "/") and path.count("/") == 1:
            lab, _, child = path[len(inner) + 1:].partition(":")
            if child.startswith("obj"):
                final = lab
            elif child not in ("clueMark", "echo"):
                children.append((lab, child))
    return dict(needs=needs, inner=inner, labels=needs[inner]["labels"], children=children, final=final,
                view=view if view in needs else None, view_labels=needs[view]["labels"] if view in needs else [])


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
        if "hitOnly" in s and not isinstance(s["hitOnly"], bool):
            self.err(where, "'hitOnly' must be true or false")
        extra = set(s) - set(GEOMETRY) - {"r", "fill", "stroke", "width", "join", "cap", "hitOnly"}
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

    def inside_stage(self, where, it):
        """A control the player taps is drawn whole on the stage, not cut by its edge."""
        if "clip" not in it or it["clip"] not in self.syms:
            return
        if not hasattr(self, "_drawn"):
            self._drawn = DrawnBounds(self.syms)
        box = self._drawn(it["clip"])
        if box is None:
            return
        x0, y0, x1, y1 = place(it, box)
        if x0 < 0 or y0 < 0 or x1 > STAGE[0] or y1 > STAGE[1]:
            self.err(where, "is drawn at (%g, %g)-(%g, %g), cut by the stage's edge (%d x %d)" %
                     (x0, y0, x1, y1, STAGE[0], STAGE[1]))

    def item_in_slot(self, where, slot):
        """An inventory slot's item stays inside the slot's well."""
        if not hasattr(self, "_drawn"):
            self._drawn = DrawnBounds(self.syms)
        for it in slot.get("items", []):
            if it.get("clip") not in self.syms:
                continue
            box = self._drawn(it["clip"])
            if box is None:
                continue
            box = place(it, box)
            if max(abs(v) for v in box) > SLOT_REACH:
                self.err(where, "its item reaches (%g, %g)-(%g, %g), past the slot's well (%g from its centre)" %
                         (*box, SLOT_REACH))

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
        # first everything the game binds to, as its start-up check lists it
        for r in facts.game()["artNeeds"]:
            self.need(r["path"], r["labels"], KINDS[r["kind"]])
        _, root = self.need("")
        if root is None:
            return
        # then what the start-up check does not look at: frames, places, order
        for n in facts.LEVELS:
            self.need("a4:L%d" % n, kind="clip", frames=2)
        # every control a finger's width (tools/artgen/touch.py)
        for fault in touch.check(self.syms):
            self.err("touch", fault)
        ext = self.child(root, "ext_level")
        if ext and (ext.get("from", 1) != 1 or ext.get("to", root["frames"]) != root["frames"]
                    or root["items"][-1] is not ext):
            self.err("ext_level", "must be one topmost item over every frame of the root")
        for p in ("ext_level", "a4:level_ad"):
            it, _ = self.need(p)
            if it and (it.get("x", 0), it.get("y", 0)) != (0, -800):
                self.err(p, "must wait at (0, -800)")
        _, nmc = self.need("a5:nMc")
        _, ins = self.need("a5:nMc/a2:ins")
        for s, what in ((nmc, "nMc"), (ins, "ins")):
            if s and self.draws_on(s, 1):
                self.err(what, "must draw nothing on its frame 1")
        # the level end's door: one picture per level, the code picks it at "a2"
        for part in ("doorway", "doorLeaf", "roundLeaf"):
            self.need("a5:nMc/a2:ins/a2:" + part, ["a%d" % n for n in facts.LEVELS], "clip", frames=len(facts.LEVELS))
        for n in facts.LEVELS:
            lv = facts.level(n)
            self.level(n, len(lv["rooms"]), lv["items"], len(lv["windows"]))
        self.stars_clear_of_text()
        self.parts()

    def parts(self):
        """Texts clear of their frames, item pictures not hidden (check_parts.py)."""
        for fault in check_parts.text_frame_faults(self.syms) + check_parts.hidden_item_faults(self.syms):
            self.errors.append(fault)

    def stars_clear_of_text(self):
        """On the shell's screens no star of the night sky lies just before or
        after a line of text, where it reads as a full stop."""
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
        base = facts.level_clip(n)
        labels = ["StartPage", "FinalPage"] + ["a%d" % k for k in range(1, rooms + 1)]
        it, lv = self.need(base, labels, "clip", frames=rooms + 2)
        if lv is None:
            return
        if lv["labels"].get("StartPage") != 1 or lv["labels"].get("FinalPage") != rooms + 2:
            self.err(base, "StartPage is frame 1 and FinalPage the last frame")
        for k in range(1, rooms + 1):
            if lv["labels"].get("a%d" % k) != k + 1:
                self.err(base, "room a%d must be on frame %d" % (k, k + 1))
        self.need(base + "/StartPage:loadbtn", kind="clip", frames=2)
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
            elif c in HUD_CONTROLS:
                self.inside_stage(base + "/" + c, ci)
        # the close-up's close button (hidden until a close-up opens) clear of the menu buttons
        self.errors += check_parts.apart_faults(self.syms, lv, ["CloseBtn"], ["MUTE_BTN", "HINT_BTN", "HOME_BTN"], 2)
        self.need(base + "/a1:MuteMc/bg_snd", kind="clip", frames=2)
        self.need(base + "/a1:MuteMc/e_snd", kind="clip", frames=2)
        strip, cont = self.need(base + "/a1:PAN_MC/CONT_MC", kind="clip")
        if strip is not None and "mask" not in strip:
            self.err(base + "/PAN_MC/CONT_MC", "needs a mask")
        for i in range(1, items + 1):
            _, slot = self.need("%s/a1:PAN_MC/CONT_MC/md%d" % (base, i), kind="clip", frames=2)
            if slot is not None:
                self.item_in_slot("%s/PAN_MC/CONT_MC/md%d" % (base, i), slot)
        for i in range(items):   # the game takes any; the art draws them as clips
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
        if n == 1:
            self.level1_spots(base)
            from level1 import check as check_art1  # what a first player must read and see in level 1
            check_art1.check_level1(self, base, facts.spots(1))
        if n == 2:
            self.level2_spots(base)
        if n == 3:
            from level3 import check as check_art3  # level 3's spots, in-room clips, close-ups and clues
            check_art3.check_level3(self, base)

    # ------------------------------------------------------------ level 1's spots

    def level1_spots(self, base):
        """Every zoom spot of level 1 as its facts describe it: the spot's two
        labels, its inner clip's pattern labels and no others, the dials with
        their faces, the exit door's opening, and the stretches that move."""
        for s in facts.level(1)["spots"]:
            room, k = s["room"], s["spot"]
            spot = "%s/a%d:Clip%d/m%d" % (base, room, room, k)
            parts = spot_parts(s)
            for path, r in parts["needs"].items():
                self.need(spot + "/" + path if path else spot, r["labels"], KINDS[r["kind"]])
            _, sym = self.need(spot)
            if sym is None:
                continue
            if sym["labels"].get("a1") != 1 or sym["labels"].get("a2") != 2:
                self.err(spot, "the room view is frame 1 and the close view frame 2")
            if not self.draws_on(sym, 1):
                self.err(spot, "draws nothing in the room, so it cannot be tapped")
            if not self.covers_room(sym, 2):
                self.err(spot, "its close view must cover the room (x 90..800, y 0..480)")
            inner = spot + "/" + parts["inner"]
            _, isym = self.need(inner)
            labels = parts["labels"]
            if isym is not None and set(isym.get("labels", {})) != set(labels):
                self.err(inner, "has labels %s, wants exactly %s" % (sorted(isym["labels"]), labels))
            self.dials(inner, s, parts)
            if parts["view"] and s["reveals"]:   # the item lies in the room view once it is open
                self.need("%s/%s/%s:obj%d_0" % (spot, parts["view"], parts["view_labels"][-1], s["reveals"]),
                          kind="clip")
            self.door(spot, parts)
            if isym is not None:
                self.animates(inner, isym, MOVES.get(facts.pattern_name(s), ()))

    def dials(self, inner, s, parts):
        """A dial lock's dials are stopped, one frame per face, frame f showing f."""
        p = s["pattern"]
        if p["kind"] != "DialLock":
            return
        faces = p["faces"]
        for lab, child in parts["children"]:
            if not re.match(r"c\d+$", child):
                continue
            _, dsym = self.need("%s/%s:%s" % (inner, lab, child), kind="clip", frames=faces)
            if dsym is not None and not dsym.get("stopped"):
                self.err(inner + "/" + child, "a dial must be stopped (its frame is its face)")
            if dsym is not None:
                for f in range(1, faces + 1):
                    if not any(i.get("text") == str(f) and i.get("from", 1) <= f <= i.get("to", faces)
                               for i in dsym["items"]):
                        self.err(inner + "/" + child, "frame %d does not show the number %d" % (f, f))

    def door(self, spot, parts):
        """The way out opens over several frames: a1 shut, a2 to a3 opening, a4 open."""
        if parts["view"] and parts["view"] + "/a2:door" in parts["needs"]:
            view = spot + "/" + parts["view"]
            _, door = self.need(view + "/a2:door")
            if door is not None:
                lb = door["labels"]
                if not (lb["a1"] < lb["a2"] < lb["a3"] < lb["a4"]) or lb["a3"] - lb["a2"] < 4:
                    self.err(view + "/door", "a1 shut, an opening of several frames from a2 to a3, a4 open")

    # ------------------------------------------------------------ level 2's spots

    def level2_spots(self, base):
        """Every zoom spot of level 2 as its facts describe it: the spot's
        labels, its inner clip's pattern labels and no others, stopping by
        itself at its end, the dials with their numbers and the buttons with
        an up and a pressed frame, the revealed item where it lies (the same
        picture as its slot and flight), the room-view clip or none, the door;
        and what the player taps kept clear of the panel, the back arrow and
        the banner."""
        fly = self.need(base + "/a1:called")[1]
        for s in facts.level(2)["spots"]:
            room, k, reveal = s["room"], s["spot"], s["reveals"]
            spot = "%s/a%d:Clip%d/m%d" % (base, room, room, k)
            parts = spot_parts(s)
            for path, r in parts["needs"].items():
                self.need(spot + "/" + path if path else spot, r["labels"], KINDS[r["kind"]])
            _, sym = self.need(spot)
            if sym is None:
                continue
            if sym["labels"].get("a1") != 1 or sym["labels"].get("a2") != 2:
                self.err(spot, "the room view is frame 1 and the close view frame 2")
            if not self.draws_on(sym, 1):
                self.err(spot, "draws nothing in the room, so it cannot be tapped")
            if not self.covers_room(sym, 2):
                self.err(spot, "its close view must cover the room (x 90..800, y 0..480)")
            inner = spot + "/" + parts["inner"]
            _, isym = self.need(inner)
            if isym is None:
                continue
            labels = parts["labels"]
            if set(isym.get("labels", {})) != set(labels):
                self.err(inner, "has labels %s, wants exactly %s" % (sorted(isym["labels"]), labels))
            if not isym.get("stopped") or isym["frames"] not in isym.get("stops", []) + [1]:
                self.err(inner, "must be stopped and stop by itself on its last frame")
            for lab, child in parts["children"]:
                it, _ = self.need("%s/%s:%s" % (inner, lab, child), kind="clip")
                self.tappable(inner + "/" + child, it)
            if reveal and parts["final"]:
                it, _ = self.need("%s/%s:obj%d_0" % (inner, parts["final"], reveal), kind="clip")
                self.tappable("%s/obj%d_0" % (inner, reveal), it)
                self.same_picture(inner, it, fly, reveal)
            self.dials(inner, s, parts)
            if s["pattern"]["kind"] == "PressOrder":
                self.buttons(inner, isym, s["pattern"]["buttons"], parts)
            vit = self.child(sym, "m%d_2" % k, 1)
            if not parts["view"] and vit is not None:
                self.err(spot + "/a1:m%d_2" % k, "this spot has no room-view clip")
            if parts["view"]:
                view = spot + "/" + parts["view"]
                _, vsym = self.need(view)
                vl = parts["view_labels"]
                if vsym is not None and set(vsym.get("labels", {})) != set(vl):
                    self.err(view, "has labels %s, wants exactly %s" % (sorted(vsym["labels"]), vl))
                if reveal and vsym is not None:
                    it, _ = self.need("%s/%s:obj%d_0" % (view, vl[-1], reveal), kind="clip")
                    self.same_picture(view, it, fly, reveal)
            self.door(spot, parts)
            if s["pattern"]["kind"] == "PickupSpot":
                it, _ = self.need("%s/a1:obj%d_0" % (spot, reveal), kind="clip")
                self.same_picture(spot, it, fly, reveal)
            if s["pattern"]["kind"] in ("DialLock", "PressOrder"):
                count = s["pattern"].get("dials", s["pattern"].get("buttons"))
                if self.child(isym, "c%d" % (count + 1)):
                    self.err(inner, "more than %d dials or buttons" % count)
            self.animates(inner, isym, MOVES.get(facts.pattern_name(s), ()))

    def buttons(self, inner, isym, count, parts):
        """A press order's buttons are stopped and show themselves up on frame 1, pressed on frame 2."""
        for lab, child in parts["children"]:
            if not re.match(r"c\d+$", child):
                continue
            _, csym = self.need("%s/%s:%s" % (inner, lab, child), kind="clip", frames=2)
            if csym is not None and not csym.get("stopped"):
                self.err(inner + "/" + child, "a dial or button must be stopped (its frame is its state)")
            elif csym is not None:
                shown = [[i for i in csym["items"] if i.get("from", 1) <= f <= i.get("to", 2)] for f in (1, 2)]
                if not (self.draws_on(csym, 1) and self.draws_on(csym, 2)) or shown[0] == shown[1]:
                    self.err(inner + "/" + child, "a button shows itself up on frame 1, pressed on frame 2")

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

    def animates(self, where, sym, moves):
        """Between a pattern's labels the thing moves over several frames."""
        lb = sym["labels"]
        for a, b in moves:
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
    return list(dict.fromkeys(c.errors))   # a need listed game-wide and per spot is told once


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    facts.use_dir(sys.argv[2])
    errors = check_dir(sys.argv[1])
    for e in errors:
        print(e)
    if not errors:
        print("art OK")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
