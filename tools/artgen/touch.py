"""Finger-sized controls. On a phone held sideways (844 x 390 CSS px) the
800 x 480 stage is fit to the height, so a CSS px is 480 / 390 stage units
and the 44 x 44 CSS px a finger needs are 54.2 x 54.2 on the stage.

Controls drawn smaller get pads: shapes with "hitOnly" (docs/art-format.md;
in the SVG sources lk:hit-only, docs/art-authoring.md) that take presses and
draw nothing, so no picture, no bounds and no focus
ring changes. A pad lies only where a press reached nothing before: where
two controls' pads would meet, the one placed later (on top) stops at the
other's drawing, so no press that reached a control before reaches another
now (the runtime test tests/unit/touch_targets_test.cpp measures it on the
walkthroughs' screens).

    check(syms) -> faults: every control named in CONTROLS, wherever it is
    placed, reaches at least MIN_TAP x MIN_TAP with its pads.
"""
import facts
from check_layout import DrawnBounds, place, unite

PHONE_CSS_H, FINGER_CSS = 390, 44
MIN_TAP = round(FINGER_CSS * 480 / PHONE_CSS_H, 1)   # 54.2

# Every instance name the code makes tappable (a button, an arrow, a card).
CONTROLS = {
    "play_btn", "next_btns", "PrivacyClip", "rateBtn", "levelYes", "levelNo", "exYes", "exNo",
    "loadbtn", "again_btn", "HOME_BTN", "NextLevel", "hmeYesBtn", "hmeNoBtn", "LeftBtn", "RightBtn", "UpBtn",
    "DownBtn", "MUTE_BTN", "HINT_BTN", "CloseBtn", "cls", "bg_snd", "e_snd", "vid_Btn", "vidNo_Btn", "okBtn",
    "Up_Arr", "Down_Arr",
}


def controls():
    """CONTROLS and every level's card on level select."""
    return CONTROLS | {"L%d" % n for n in facts.LEVELS}


class Reach:
    """The box a symbol's frame takes presses in: what it draws and its pads."""

    def __init__(self, syms):
        self.syms = syms
        self.drawn = DrawnBounds(syms, pads=True)
        self._boxes = {}

    def __call__(self, name, frame=1, depth=0):
        key = (name, frame)
        if key not in self._boxes:
            sym = self.syms[name]
            box = self.drawn(name, frame)
            for it in sym.get("items", []):
                if not (it.get("from", 1) <= frame <= it.get("to", sym["frames"])):
                    continue
                for s in it.get("shape", []):
                    if s.get("hitOnly") and "rect" in s:
                        x, y, w, h = s["rect"]
                        box = unite(box, place(it, [x, y, x + w, y + h]))
                if "clip" in it and depth < 12 and it.get("visible", True):
                    b = self(it["clip"], 1, depth + 1)
                    box = unite(box, place(it, b) if b else None)
            self._boxes[key] = box
        return self._boxes[key]


def check(syms):
    reach = Reach(syms)
    faults = []
    names = controls()
    for sym in syms.values():
        for it in sym.get("items", []):
            if it.get("name") not in names or "clip" not in it:
                continue
            frames = {1}
            inner = syms.get(it["clip"])
            if inner:
                frames = set(range(1, inner["frames"] + 1))
            for f in sorted(frames):
                b = reach(it["clip"], f)
                if not b:
                    continue
                w = (b[2] - b[0]) * abs(it.get("scaleX", 1))
                h = (b[3] - b[1]) * abs(it.get("scaleY", 1))
                if w < MIN_TAP or h < MIN_TAP:
                    faults.append("%s/%s (%s, frame %d): takes presses in %.1f x %.1f, less than a finger's "
                                  "%.1f x %.1f" % (sym["name"], it["name"], it["clip"], f, w, h, MIN_TAP, MIN_TAP))
    return sorted(set(faults))
