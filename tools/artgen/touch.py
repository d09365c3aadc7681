"""Finger-sized controls. On a phone held sideways (844 x 390 CSS px) the
800 x 480 stage is fit to the height, so a CSS px is 480 / 390 stage units
and the 44 x 44 CSS px a finger needs are 54.2 x 54.2 on the stage.

Controls drawn smaller get pads: shapes with "hitOnly" (docs/art-format.md)
that take presses and draw nothing, so no picture, no bounds and no focus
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

# The pads, in each symbol's own coordinates: (x0, y0, x1, y1). Where the
# symbol is placed decides their reach:
#  - the HUD's round buttons stand 54 apart at y 8, each 46 across with its
#    shadow 3 to the right and 6 below: each pad runs from its left
#    neighbour's drawing to the right one's, up to the stage's top edge and
#    down to y 56, where the close-up's CloseBtn (under them) begins;
#  - the close button reaches down into the dim under it (CloseBtn at
#    (705, 56), the sound panel's cls at (536, 58));
#  - Rate (112 x 42), the privacy link (150 x 34) grow up and down;
#  - the inventory's arrows (72 x 28) grow away from the strip's window:
#    Down_Arr at y 14 up to the stage's top and down to y 55, into the
#    window's margin above the first place (a selected slot reaches up to
#    y 57), Up_Arr from y 390, below the last place, down to the Items
#    plate at y 448;
#  - level 3's rat-hole socket (52 x 46, the lock's item target) grows to a
#    square round its centre.
PADS = {
    "MenuSoundButton": (-12, -8, 49, 48),
    "MenuHintButton": (-5, -8, 53, 48),
    "MenuHomeButton": (-1, -8, 56, 48),
    "CloseButton": (-3, 0, 55, 62),
    "RateButton": (0, -6, 112, 52),
    "PrivacyLink": (0, -11, 150, 45),
    "L3R3S13Hit": (-28, -28, 28, 28),
}
# Every level's inventory arrows, as its panel names them.
LEVEL_PADS = {"L%dDownArr": (0, -14, 72, 41), "L%dUpArr": (0, -1, 72, 57)}


def controls():
    """CONTROLS and every level's card on level select."""
    return CONTROLS | {"L%d" % n for n in facts.LEVELS}


def pads():
    """PADS and every level's own, from the level list of the facts."""
    out = dict(PADS)
    for n in facts.LEVELS:
        out.update({name % n: box for name, box in LEVEL_PADS.items()})
    return out


def pad(box):
    x0, y0, x1, y1 = box
    return {"rect": [x0, y0, x1 - x0, y1 - y0], "hitOnly": True}


def add_pads(pkg):
    """Puts the pads into their symbols (the last item, on every frame)."""
    for name, box in pads().items():
        if not pkg.has(name):
            raise SystemExit("touch: no symbol %s to pad" % name)
        pkg.get(name).shape([pad(box)])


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
