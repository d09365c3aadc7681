"""Level 3's item pictures: the cellar's tools, keys and odds and ends, each
centred on its origin and about 56 px across. They are registered with the
other pictures under names that begin with "cellar_"."""
import math

import pictures
from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS, BRASS_D, INK, star_points

STONE = "#9a958a"
IRON = "#4a4e55"
GLASS_G = "#3f7a4a"


def _metal(c, y0=-10, y1=10):
    return lin(0, y0, 0, y1, lighter(c, 0.45), c, (1, darker(c, 0.35)))


def _wood(x0, x1, c="#9a6a3a"):
    return lin(x0, 0, x1, 0, lighter(c, 0.25), c, (1, darker(c, 0.35)))


WHEEL_BACK, WHEEL_FORWARD = "#3a6ac8", "#c8503a"   # the crank wheel's buttons, and the tablet's turns


def turn_arrow(cx, cy, r, clockwise, colour=INK, width=None):
    """A round arrow: three quarters of a circle, open at the top, with its
    head at the end; clockwise as on a clock face (the way a positive
    rotation turns)."""
    w = width or max(1.5, r * 0.28)
    d = 1 if clockwise else -1
    a0 = -90 + d * 40          # starts beside the top
    a1 = a0 + d * 262          # and ends on the other side of it
    pts = []
    for i in range(17):
        a = math.radians(a0 + (a1 - a0) * i / 16)
        pts += [cx + r * math.cos(a), cy + r * math.sin(a)]
    end = math.radians(a1)
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    tx, ty = -math.sin(end) * d, math.cos(end) * d      # the way of travel
    nx, ny = math.cos(end), math.sin(end)
    h = w * 1.9
    head = [ex + tx * h * 1.3, ey + ty * h * 1.3, ex + nx * h, ey + ny * h, ex - nx * h, ey - ny * h]
    return [line(pts, stroke=colour, width=w, cap="round", join="round"), poly(head, fill=colour)]


# ---------------------------------------------------------------- the pictures

def screwdriver():
    return [rect(2, -3, 26, 6, 1.5, fill=_metal("#c8ccd2", -3, 3), stroke="#5a6068", width=1.1),
            rect(26, -4, 4, 8, 1, fill="#8a9098"),
            path("M -28 -7 Q -30 0 -28 7 L -2 8 Q 3 0 -2 -8 Z", fill=_wood(-30, 2, "#b07838"), stroke=INK,
                 width=1.4),
            line([-24, -3, -6, -3], stroke=alpha("#ffffff", 0.35), width=2, cap="round"),
            rect(-3, -5, 6, 10, 1.5, fill=_metal(BRASS, -5, 5), stroke=INK, width=1)]


def lump_hammer():
    return [path("M -4 -10 L 4 -10 L 6 28 Q 0 31 -6 28 Z", fill=_wood(-6, 6, "#c08a50"), stroke=INK, width=1.3),
            rect(-22, -28, 44, 20, 3, fill=_metal("#5a6068", -28, -8), stroke="#1c1f24", width=1.6),
            rect(-22, -28, 8, 20, 2, fill=alpha("#ffffff", 0.12)),
            rect(14, -28, 8, 20, 2, fill=alpha("#000000", 0.2)),
            line([-6, 14, 6, 14], stroke=alpha(INK, 0.5), width=1.2),
            line([-6, 19, 6, 19], stroke=alpha(INK, 0.5), width=1.2)]


def small_key():
    return pictures.key("#e0b040", "clover", 44, (1, 1))


def crowbar():
    bar = "M -24 22 L 14 -16 Q 20 -24 26 -18 Q 29 -13 24 -9"
    return [path(bar, stroke="#1a0806", width=9, cap="round", join="round"),
            path(bar, stroke=lin(-24, 22, 26, -18, "#e04a3a", "#a01c14"), width=6, cap="round", join="round"),
            path("M -24 22 L -29 25 L -27 18 Z", fill="#4a4e55", stroke=INK, width=1),
            line([-14, 9, 6, -11], stroke=alpha("#ffffff", 0.3), width=1.5, cap="round")]


def bottle_key():
    body = ("M -6 -28 L 6 -28 L 6 -14 Q 16 -8 16 4 L 16 24 Q 16 28 12 28 L -12 28 Q -16 28 -16 24 L -16 4 "
            "Q -16 -8 -6 -14 Z")
    key_in = [circle(0, -2, 5.5, stroke="#e8ecf0", width=2.2),
              line([0, 3, 0, 22], stroke="#e8ecf0", width=2.6, cap="round"),
              line([0, 16, 5, 16], stroke="#e8ecf0", width=2.2), line([0, 21, 4, 21], stroke="#e8ecf0", width=2.2)]
    return [path(body, fill=lin(-16, 0, 16, 0, "#2c6a3a", "#5aa868", (1, "#1c4a26")), stroke="#0e2a14", width=1.5),
            rect(-5, -32, 10, 8, 2, fill=lin(-5, 0, 5, 0, "#c89a5a", "#8a5a2a"), stroke=INK, width=1.1)] + key_in + [
        path("M -11 2 Q -12 16 -10 24", stroke=alpha("#ffffff", 0.35), width=2.5, cap="round")]


def door_handle():
    return [rect(-26, -6, 40, 12, 6, fill=_metal("#b8733a", -6, 6), stroke="#3a1a08", width=1.4),
            circle(16, 0, 12, fill=rad(12, -4, 14, "#f0b070", "#b8733a", (1, "#6a3a12")), stroke="#3a1a08", width=1.5),
            rect(22, -4, 10, 8, 1, fill=_metal("#6a6e76", -4, 4), stroke=INK, width=1),
            line([-22, -3, 6, -3], stroke=alpha("#ffffff", 0.35), width=2, cap="round")]


def ceramic_fuse():
    return [rect(-22, -10, 44, 20, 6, fill=lin(0, -10, 0, 10, "#ffffff", "#e6e0d4", (1, "#b8b0a0")),
                 stroke="#6a6458", width=1.4),
            rect(-28, -8, 8, 16, 2, fill=_metal(BRASS, -8, 8), stroke=BRASS_D, width=1.2),
            rect(20, -8, 8, 16, 2, fill=_metal(BRASS, -8, 8), stroke=BRASS_D, width=1.2),
            rect(-31, -3, 4, 6, 1, fill=BRASS_D), rect(27, -3, 4, 6, 1, fill=BRASS_D),
            poly([2, -7, -5, 1, 0, 1, -3, 8, 6, -1, 1, -1], fill="#e0a020", stroke="#7a5010", width=0.8)]


def spanner():
    head = "M 14 -22 Q 30 -24 30 -8 L 22 -8 L 18 -14 L 12 -8 Q 8 -16 14 -22 Z"
    return [path("M -20 22 L 14 -10", stroke="#2a2e34", width=10, cap="round"),
            path("M -20 22 L 14 -10", stroke=lin(-20, 22, 14, -10, "#dfe4ea", "#8a9098"), width=7, cap="round"),
            path(head, fill=_metal("#c8ccd2", -24, -8), stroke="#2a2e34", width=1.4, join="round"),
            circle(-20, 22, 7, fill=_metal("#c8ccd2", 15, 29), stroke="#2a2e34", width=1.4),
            circle(-20, 22, 3, fill="#1a1410")]


def cigar_box():
    return [rect(-26, -12, 52, 32, 2, fill=_wood(-26, 26, "#8a4a22"), stroke=INK, width=1.5),
            poly([-26, -12, -20, -22, 30, -22, 26, -12], fill=lin(0, -22, 0, -12, "#b0683a", "#8a4a22"), stroke=INK,
                 width=1.3),
            rect(-16, -2, 32, 12, 1, fill="#e8d090", stroke="#7a5a20", width=1),
            line([-12, 4, 12, 4], stroke="#a0282a", width=2),
            rect(-4, -12, 8, 8, 1, fill=_metal(BRASS, -12, -4), stroke=INK, width=0.8),
            circle(0, -9, 1.6, fill=INK)]


def _torch_body(lit):
    out = [rect(-24, -8, 34, 16, 4, fill=lin(0, -8, 0, 8, "#d8483a", "#a01c14", (1, "#5a0a06")), stroke=INK,
                width=1.4)]
    for x in (-18, -12, -6):
        out.append(line([x, -7, x, 7], stroke=alpha("#000000", 0.35), width=1.5))
    out += [path("M 8 -9 L 20 -14 L 20 14 L 8 9 Z", fill=_metal("#c8ccd2", -14, 14), stroke=INK, width=1.4),
            rect(-2, -11, 6, 4, 1, fill=_metal("#6a6e76", -11, -7), stroke=INK, width=0.8)]
    if lit:
        out += [ellipse(21, 0, 3, 13, fill="#fff8c0", stroke=INK, width=1)]
    else:
        out += [ellipse(21, 0, 3, 13, fill="#3a4048", stroke=INK, width=1)]
    return out


def dead_torch():
    # one thing: the torch with its battery cap unscrewed, still in line with
    # the open end of its tube
    return [xform_one(_torch_body(False), 2, 0),
            ellipse(-22, 0, 2.5, 7, fill="#0a0806", stroke=INK, width=1),
            rect(-33, -7, 8, 14, 2, fill=_metal("#a01c14", -7, 7), stroke=INK, width=1.2),
            line([-29, -5, -29, 5], stroke=alpha("#000", 0.3), width=1)]


def lit_torch():
    return [poly([20, -10, 30, -22, 30, 22, 20, 10], fill=alpha("#fff3a0", 0.75)),
            xform_one(_torch_body(True), -4, 0)]


def lit_torch_shapes():
    return _flatten(lit_torch())


def xform_one(shapes, dx, dy):
    from core import xform
    return {"_many": xform(shapes, dx, dy)}


def gear_copper():
    return pictures.gear(24, "#c8783a", 8)


def pump_oil_can():
    return [path("M -22 26 L -22 -2 Q -22 -12 -8 -14 L 4 -14 Q 16 -12 16 -2 L 16 26 Z",
                 fill=lin(-22, 0, 16, 0, "#5a8ac8", "#2a5a98", (1, "#10305a")), stroke=INK, width=1.5),
            path("M 2 -14 L 30 -30", stroke="#2a2e34", width=4, cap="round"),
            path("M 2 -14 L 30 -30", stroke="#c8ccd2", width=2, cap="round"),
            rect(-12, -20, 12, 7, 2, fill=_metal("#c8ccd2", -20, -13), stroke=INK, width=1),
            rect(-18, 2, 30, 12, 2, fill="#f0d060", stroke=INK, width=1),
            path("M -10 8 Q -6 3 -2 8 Q -6 13 -10 8 Z", fill="#1a1410"),
            circle(31, -28, 2.5, fill="#e8c040")]


def d_battery():
    return [rect(-12, -22, 24, 46, 4, fill=lin(-12, 0, 12, 0, "#2a6ad0", "#6aa0f0", (1, "#10306a")), stroke=INK,
                 width=1.5),
            rect(-12, 10, 24, 14, 4, fill=lin(-12, 0, 12, 0, "#c8ccd2", "#f4f6f8", (1, "#6a7078")), stroke=INK,
                 width=1.2),
            rect(-5, -27, 10, 5, 1.5, fill="#c8ccd2", stroke=INK, width=1),
            line([-5, -10, 5, -10], stroke="#ffffff", width=2.2), line([0, -15, 0, -5], stroke="#ffffff", width=2.2),
            line([-5, 3, 5, 3], stroke="#ffffff", width=2.2)]


def wooden_bung():
    return [poly([-16, -22, 16, -22, 11, 24, -11, 24], fill=_wood(-16, 16, "#b88a50"), stroke=INK, width=1.5),
            ellipse(0, -22, 16, 5, fill=lin(0, -27, 0, -17, "#e0b880", "#a87a40"), stroke=INK, width=1.3),
            ellipse(0, -22, 9, 2.5, stroke=alpha("#6a4a20", 0.7), width=1),
            line([-8, -10, -6, 16], stroke=alpha("#6a4a20", 0.5), width=1.2),
            line([5, -12, 4, 18], stroke=alpha("#6a4a20", 0.5), width=1.2)]


def parcel():
    return [rect(-24, -16, 48, 38, 2, fill=lin(0, -16, 0, 22, "#d8b070", "#a87a40"), stroke="#5a3a14", width=1.5),
            poly([-24, -16, -18, -26, 18, -26, 24, -16], fill="#e8c488", stroke="#5a3a14", width=1.3),
            rect(-4, -26, 8, 48, 0, fill=alpha("#e8dcc0", 0.9)),
            rect(-16, -4, 18, 14, 1, fill="#fbf6ea", stroke="#8a7a5a", width=0.8),
            path("M -12 6 L -12 0 Q -12 -2 -10 -2 L -8 -2 Q -6 -2 -6 0 L -6 6 Z", fill="#a01c28"),
            line([-12, 8, -6, 8], stroke="#a01c28", width=1)]


def paper_roll():
    return [rect(-20, -14, 34, 28, 0, fill=lin(0, -14, 0, 14, "#fbf6ea", "#d8cfb8")),
            line([-20, -14, 14, -14], stroke="#8a7a5a", width=1.3), line([-20, 14, 14, 14], stroke="#8a7a5a",
                                                                          width=1.3),
            ellipse(-20, 0, 6, 14, fill="#efe8d4", stroke="#8a7a5a", width=1.3),
            ellipse(-20, 0, 2.5, 5, fill="#6a5a3a"),
            path("M 14 -14 Q 22 -14 22 0 L 22 18 L 30 24 L 14 24 L 14 14", fill="#fbf6ea", stroke="#8a7a5a",
                 width=1.2),
            line([0, -14, 0, 14], stroke=alpha("#6a5a3a", 0.25), width=1)]


def matchbox():
    return [rect(-24, -12, 44, 26, 2, fill=lin(0, -12, 0, 14, "#f0c040", "#c08a18"), stroke=INK, width=1.5),
            rect(-20, -8, 36, 18, 1, fill="#2a4a8a"),
            poly(star_points(-2, 1, 7, 3), fill="#f0c040"),
            rect(-24, 10, 44, 4, 1, fill="#6a4a2a"),
            line([4, -16, 26, -26], stroke="#e8d0a0", width=3, cap="round"),
            ellipse(27, -26.5, 4, 3, fill="#c02a1a", stroke=INK, width=0.8)]


def _tablet(left):
    """A broken half of a carved stone tablet; left carries the three turns
    back, right the four turns forward."""
    if left:
        outline = [-26, -22, 10, -22, 14, -12, 8, -2, 16, 8, 10, 22, -26, 22]
    else:
        outline = [-10, -22, 26, -22, 26, 22, -14, 22, -8, 8, -16, -2, -10, -12]
    out = [poly([v + (2 if i % 2 == 0 else 3) for i, v in enumerate(outline)], fill=alpha("#000000", 0.35)),
           poly(outline, fill=lin(-26, -22, 26, 22, "#cfc8b8", STONE, (1, "#6a665c")), stroke="#3a3630", width=1.6,
                join="round")]
    # each turn drawn as the crank wheel's buttons are: back a blue disc, forward a red one
    if left:
        for i, (x, y) in enumerate(((-16, -10), (-2, -10), (-9, 8))):
            out += [circle(x, y, 7.5, fill=WHEEL_BACK, stroke=INK, width=1.2)]
            out += turn_arrow(x, y, 4.4, False, "#ffffff", 1.6)
    else:
        for x, y in ((2, -10), (16, -10), (2, 9), (16, 9)):
            out += [circle(x, y, 7, fill=WHEEL_FORWARD, stroke=INK, width=1.2)]
            out += turn_arrow(x, y, 4.1, True, "#ffffff", 1.5)
    return out


def tablet_left():
    return _tablet(True)


def tablet_right():
    return _tablet(False)


def hand_wheel(r=26, colour="#c0392b"):
    out = [circle(0, 0, r, stroke="#2a0a06", width=7), circle(0, 0, r, stroke=_metal(colour, -r, r), width=4.5)]
    for k in range(5):
        a = math.radians(-90 + k * 72)
        out.append(line([0, 0, (r - 2) * math.cos(a), (r - 2) * math.sin(a)], stroke="#2a0a06", width=4.5,
                        cap="round"))
        out.append(line([0, 0, (r - 2) * math.cos(a), (r - 2) * math.sin(a)], stroke=colour, width=2.5,
                        cap="round"))
        out.append(circle((r + 3) * math.cos(a), (r + 3) * math.sin(a), 3.5, fill=_metal("#c08a50", -3, 3),
                          stroke="#2a0a06", width=1))
    out += [circle(0, 0, 7, fill=_metal("#6a6e76", -7, 7), stroke=INK, width=1.3),
            rect(-2.5, -2.5, 5, 5, 0.5, fill="#1a1410")]
    return out


def iron_key():
    return pictures.key("#3a3e45", "ornate", 56, (1, 0, 1, 1))


def crank_handle():
    return [path("M -24 20 L -24 -6 L 18 -6", stroke="#1a1c20", width=8, cap="round", join="round"),
            path("M -24 20 L -24 -6 L 18 -6", stroke=lin(0, -10, 0, 20, "#c8ccd2", "#6a7078"), width=5, cap="round",
                 join="round"),
            rect(14, -12, 12, 12, 1.5, fill=_metal("#6a6e76", -12, 0), stroke=INK, width=1.2),
            rect(17, -9, 6, 6, 0.5, fill="#1a1410"),
            rect(-30, 12, 12, 16, 5, fill=_wood(-30, -18, "#3a6a3a"), stroke=INK, width=1.3)]


def bulb():
    return [path("M -7 8 Q -18 -2 -18 -12 Q -18 -28 0 -28 Q 18 -28 18 -12 Q 18 -2 7 8 Z",
                 fill=rad(-5, -16, 22, "#ffffff", alpha("#e8f4ff", 0.9), (1, alpha("#a8c8e0", 0.9))),
                 stroke="#5a7080", width=1.4),
            path("M -4 6 L -4 -8 Q 0 -14 4 -8 L 4 6", stroke="#7a6040", width=1.2),
            rect(-8, 8, 16, 16, 2, fill=_metal("#c8ccd2", 8, 24), stroke=INK, width=1.2),
            line([-8, 13, 8, 11], stroke="#6a7078", width=1.2), line([-8, 18, 8, 16], stroke="#6a7078", width=1.2),
            rect(-3, 24, 6, 4, 1, fill="#3a3e45"),
            path("M -11 -18 Q -10 -24 -4 -25", stroke=alpha("#ffffff", 0.9), width=2.5, cap="round")]


def pebble(colour):
    return [ellipse(2, 3, 20, 14, fill=alpha("#000000", 0.3)),
            ellipse(0, 0, 20, 14, fill=rad(-6, -5, 22, lighter(colour, 0.4), colour, (1, darker(colour, 0.35))),
                    stroke=darker(colour, 0.6), width=1.2)]


PICTURES = {
    "cellar_screwdriver": screwdriver,
    "cellar_hammer": lump_hammer,
    "cellar_small_key": small_key,
    "cellar_crowbar": crowbar,
    "cellar_bottle": bottle_key,
    "cellar_handle": door_handle,
    "cellar_fuse": ceramic_fuse,
    "cellar_spanner": spanner,
    "cellar_cigar_box": cigar_box,
    "cellar_dead_torch": dead_torch,
    "cellar_gear": gear_copper,
    "cellar_oil_can": pump_oil_can,
    "cellar_battery": d_battery,
    "cellar_bung": wooden_bung,
    "cellar_parcel": parcel,
    "cellar_paper_roll": paper_roll,
    "cellar_matches": matchbox,
    "cellar_tablet_right": tablet_right,
    "cellar_wheel": hand_wheel,
    "cellar_iron_key": iron_key,
    "cellar_crank": crank_handle,
    "cellar_torch": lit_torch,
    "cellar_bulb": bulb,
    "cellar_tablet_left": tablet_left,
}
for _i, _c in enumerate(("#8a857a", "#7a8a8a", "#8a7a6a", "#6a7a6a", "#8a8070", "#7a7070")):
    PICTURES["cellar_pebble%d" % (_i + 1)] = (lambda c=_c: pebble(c))


def _flatten(shapes):
    out = []
    for s in shapes:
        if "_many" in s:
            out.extend(s["_many"])
        else:
            out.append(s)
    return out


def _register():
    for name, fn in PICTURES.items():
        if name in pictures.ITEMS and pictures.ITEMS[name] is not _wrapped.get(name):
            raise ValueError("item picture %r is drawn twice" % name)
        w = (lambda f=fn: _flatten(f()))
        _wrapped[name] = w
        pictures.ITEMS[name] = w


_wrapped = {}
_register()

# Level 3's items, by number: the picture each one has everywhere it shows.
ITEM_ART = [None,
            "cellar_screwdriver",   # 1  on the cellar floor; opens the screwed cabinet (a2 m6)
            "cellar_hammer",        # 2  on the cellar floor; breaks the brick patch (a4 m6)
            "cellar_small_key",     # 3  on a barrel; opens the cigar box (close-up of 9)
            "cellar_crowbar",       # 4  in the lowered basket (a1 m1); prises the wine crate (a1 m2)
            "cellar_bottle",        # 5  in the wine crate; close-up 1
            "cellar_handle",        # 6  in the wall safe (a1 m3); first stage of the door (a1 m7)
            "cellar_fuse",          # 7  in the toolbox (a1 m5); the fuse box (a1 m4)
            "cellar_spanner",       # 8  in the tile chest (a1 m6); the bolted valve box (a2 m3)
            "cellar_cigar_box",     # 9  in the tile chest; close-up 2
            "cellar_dead_torch",    # 10 on the boiler-room floor; close-up 3
            "cellar_gear",          # 11 in the valve box; the ticker (a2 m4)
            "cellar_oil_can",       # 12 in the screwed cabinet (a2 m6); a2 m7 and a3 m3
            "cellar_battery",       # 13 in the sealed box (a2 m8); close-up 3
            "cellar_bung",          # 14 behind the rusty hatch (a2 m7); the rat hole (a3 m13)
            "cellar_pebble1",       # 15 never in play
            "cellar_parcel",        # 16 in the switch cabinet (a3 m2); close-up 4
            "cellar_pebble2",       # 17 never in play
            "cellar_paper_roll",    # 18 in the rat's nook (a3 m5); the ticker (a2 m4)
            "cellar_matches",       # 19 in the triangle cupboard (a3 m8); the boiler (a2 m5)
            "cellar_tablet_right",  # 20 in the sack (a4 m1); the tablet (a4 m3), second
            "cellar_wheel",         # 21 in the crate (a4 m2); the crank box (a4 m4)
            "cellar_iron_key",      # 22 from the bottle (close-up 1); the door (a1 m7), second
            "cellar_crank",         # 23 from the cigar box (close-up 2); the winch (a1 m1)
            "cellar_torch",         # 24 from the torch (close-up 3); a2 m1, a3 m1, a3 m7
            "cellar_bulb",          # 25 from the parcel (close-up 4); the plant lamp (a2 m9)
            "cellar_tablet_left",   # 26 behind the bricks (a4 m6); the tablet (a4 m3), first
            "cellar_pebble3", "cellar_pebble4", "cellar_pebble5", "cellar_pebble6"]  # 27..30 never in play

IN_PLAY = [n for n in range(1, 31) if n not in (15, 17, 27, 28, 29, 30)]
