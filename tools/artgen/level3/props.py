"""The cellar's things, drawn for how far they have moved (t 0 before, 1
after; 2 for things with two steps), each in its own coordinates with its
centre at the origin and sized for the close view. Each returns a Prop
(spots.py): socket is where the hit or tap area goes, anchor where what it
yields lies."""
import math
import re

from level3 import items as items3
from core import alpha, circle, ellipse, lin, line, path, poly, rad, rect, xform
from draw import BRASS, BRASS_D, CREAM, INK
from furniture import ease, floor_shadow, glow, leaf, legs, lid, metal, studs, wood
from spots import Prop, T, mark
from level3.spots import tile_faces

CHALK = "#f0ece0"
LUMINOUS = "#b8ff9a"
AMBER = "#ffb030"


def _g(shapes):
    return {"_group": shapes}


def turn_arrows(cx, cy, n, clockwise, r=13, gap=34, colour=INK):
    out = []
    x0 = cx - (n - 1) * gap / 2
    for i in range(n):
        out += items3.turn_arrow(x0 + i * gap, cy, r, clockwise, colour)
    return out


def slot_clue(cx, cy, kind, pos, digit, colour=CHALK, a=1.0, size=46):
    """A chalk clue for a three-dial lock: the lock's mark, then three boxes of
    which only the one at pos (1..3) holds a number."""
    col = alpha(colour, a)
    # the mark keeps a clear gap before the first box
    out = [_g([dict(sh, fill=alpha(colour, a * 0.35), stroke=col, width=3) for sh in mark(kind, cx - 136, cy, 22)])]
    for i in range(3):
        x = cx - 70 + i * 70
        out.append(_g([rect(x - 28, cy - 32, 56, 64, 4, stroke=col, width=3)]))
        if i + 1 == pos:
            out.append(T(str(digit), x - 28, cy - size * 0.435, 56, size=size, color=col))   # its figure centred in the box
        else:
            out.append(_g([line([x - 10, cy + 18, x + 10, cy + 18], stroke=alpha(colour, a * 0.5), width=3)]))
    return out


# ================================================================ room 1: the wine cellar

def winch_basket():
    """A winch on the wall whose crank is missing; its rope runs over a pulley
    to a basket hanging under the vault. Cranked, the basket comes down."""
    def draw(t, with_item=True):
        e = ease(t)
        by = -150 + 250 * e
        out = [rect(-250, -40, 120, 150, 8, fill=wood(-250, -130, "#5a3a22"), stroke=INK, width=2.5),
               circle(-190, 30, 44, fill=metal(-14, 74, "#6a6e76"), stroke=INK, width=2.5)]
        turns = 3 * e
        for k in range(4):
            a = turns * 2 * math.pi + k * math.pi / 2
            out.append(line([-190, 30, -190 + 40 * math.cos(a), 30 + 40 * math.sin(a)], stroke="#3a3e45", width=5))
        out += [circle(-190, 30, 22 + 6 * (1 - e), fill="#8a6a3a", stroke=INK, width=2),
                rect(-197, 23, 14, 14, 1, fill="#120c08", stroke=BRASS_D, width=1.5)]
        if t > 0:
            # the crank on its square, turning the drum
            crank = xform(items3.crank_handle(), -20, 6, 1.4)
            out.append(_g(rot_xf(crank, -190, 30, 360 * turns)))
        # the rope: up from the drum, over the pulley, down to the basket
        out += [line([-190, 8 - 6 * (1 - e), -190, -180, 60, -180, 60, by - 40], stroke="#c8a870", width=4,
                     join="round"),
                circle(60, -180, 18, fill=metal(-198, -162, "#6a6e76"), stroke=INK, width=2),
                circle(60, -180, 5, fill=INK),
                rect(50, -200, 20, 8, 2, fill="#3a3e45")]
        # the basket
        out += [line([60, by - 40, 10, by], stroke="#c8a870", width=2.5),
                line([60, by - 40, 110, by], stroke="#c8a870", width=2.5),
                path("M 0 %g L 120 %g L 106 %g L 14 %g Z" % (by, by, by + 60, by + 60),
                     fill=lin(0, by, 0, by + 60, "#c8a060", "#7a5a2a"), stroke=INK, width=2)]
        for k in range(1, 6):
            x = 14 + k * 18
            out.append(line([x - 2, by + 2, x + 1, by + 58], stroke=alpha("#5a3a14", 0.7), width=1.5))
        out.append(line([3, by + 20, 117, by + 20], stroke=alpha("#5a3a14", 0.7), width=1.5))
        out.append(line([8, by + 40, 112, by + 40], stroke=alpha("#5a3a14", 0.7), width=1.5))
        if e > 0.95:
            out = floor_shadow(60, by + 66, 140) + out
            if with_item:
                out.append(_g(xform(items3.crowbar(), 60, by + 4, 1.1)))
        return out
    p = Prop(draw, (-250, -200, 130, 170), socket=(-190, 30), anchor=(60, 95), item_scale=1.0,
             room=lambda t: draw(t, False))
    return p


def wine_crate():
    """A wine crate with its lid nailed down; prised, the lid lifts away and
    a bottle lies in the straw."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 132, 360)
        lid_shape = [rect(-180, -22, 360, 26, 2, fill=wood(-180, 180, "#b88a58"), stroke=INK, width=2)]
        for x in (-150, 150):
            lid_shape.append(circle(x, -9, 4, fill="#3a3e45"))
        behind = e > 0.45
        if behind:
            # propped against the wall behind the crate
            out.append(_g(rot_xf(lid_shape, 20 * e, -40 - 100 * e + 40 * max(0, e - 0.45), -10 * e)))
        out += [rect(-170, -40, 340, 170, 3, fill=wood(-170, 170, "#a87a48"), stroke=INK, width=2.5),
                rect(-160, -30, 320, 12, 0, fill=alpha("#000000", 0.15))]
        for x in (-170, 150):
            out.append(rect(x, -40, 20, 170, 0, fill=alpha("#000000", 0.15), stroke=alpha(INK, 0.6), width=1))
        out += [T("VIN", -90, 30, 180, size=44, color=alpha("#3a1a08", 0.65)),
                _g(xform(items3.bottle_key(), -118, 60, 0.7))]
        if e > 0.05:
            out += [path("M -150 -40 Q -100 -60 -40 -44 Q 20 -64 80 -46 Q 130 -58 150 -40 Z", fill="#e0c070",
                         stroke="#8a6a2a", width=1.5)]
        if not behind:
            out.append(_g(rot_xf(lid_shape, 20 * e, -22 - 100 * e, -10 * e)))
        return out
    return Prop(draw, (-180, -200, 180, 135), socket=(0, -24), anchor=(0, -50), item_scale=1.2)


def rot_xf(shapes, dx, dy, deg):
    """Turns shapes about the origin by deg, then moves them; for polys, lines and circles."""
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)

    def f(x, y):
        return x * c - y * s + dx, x * s + y * c + dy
    out = []
    for sh in shapes:
        d = dict(sh)
        if "rect" in d:
            x, y, w, h = d.pop("rect")
            d.pop("r", None)
            pts = [f(x, y), f(x + w, y), f(x + w, y + h), f(x, y + h)]
            d["poly"] = [v for p_ in pts for v in p_]
        elif "circle" in d:
            x, y, r = d["circle"]
            d["circle"] = list(f(x, y)) + [r]
        elif "poly" in d or "line" in d:
            k = "poly" if "poly" in d else "line"
            v = d[k]
            nv = []
            for i in range(0, len(v), 2):
                nv += list(f(v[i], v[i + 1]))
            d[k] = nv
        elif "path" in d:
            # M, L, Q and C take coordinate pairs (no H or V in what is turned here)
            toks = re.findall(r"[MLQCZz]|[-+]?(?:\d+\.?\d*|\.\d+)", d["path"])
            res, pend = [], []
            for tk in toks:
                if tk in "MLQCZz":
                    res.append(tk)
                    continue
                pend.append(float(tk))
                if len(pend) == 2:
                    x, y = f(*pend)
                    res += ["%g" % round(x, 2), "%g" % round(y, 2)]
                    pend = []
            d["path"] = " ".join(res)
        for pk in ("fill", "stroke"):
            if isinstance(d.get(pk), dict):
                d[pk] = list(d[pk]["stops"])[0][1]
        out.append(d)
    return out


def wall_safe():
    """An iron safe set in the brick, marked with a bolt: four dials and an
    OPEN button, on power from the fuse box."""
    def draw(t):
        out = [rect(-170, -150, 340, 300, 8, fill=metal(-150, 150, "#3a3e45"), stroke=INK, width=3),
               rect(-150, -130, 300, 260, 4, fill="#0c0a08")]
        # inside
        out += [rect(-140, 40, 280, 10, 1, fill="#3a3020")]
        out += leaf(-150, -130, 300, 260, t, "#5a606a", hinge="left", knob=None, panels=1)
        if t < 0.05:
            out += [rect(-110, -90, 220, 110, 10, fill=metal(-90, 20, "#8a9098"), stroke=INK, width=2),
                    circle(-66, -36, 20, fill="#e8e0c8", stroke=INK, width=2),
                    circle(-22, -36, 20, fill="#e8e0c8", stroke=INK, width=2),
                    circle(22, -36, 20, fill="#e8e0c8", stroke=INK, width=2),
                    circle(66, -36, 20, fill="#e8e0c8", stroke=INK, width=2),
                    circle(0, 70, 22, fill=rad(-5, 64, 24, "#ff7060", "#a0201a"), stroke=INK, width=2)]
            out += mark("bolt", 118, -110, 16)
            out.append(T("OPEN", -40, 96, 80, size=13, color=CREAM))
        # the cable that brings the power
        out += [path("M 170 -100 Q 210 -100 210 -170", stroke="#1a1a1a", width=5)]
        return out
    p = Prop(draw, (-170, -150, 170, 150), socket=(0, -35), anchor=(0, 23), item_scale=1.3)
    p.rests_on = 40   # the shelf inside
    return p


def fuse_box(safe_mark, code):
    """The fuse box that powers the safe (marked safe_mark). With its fuse in,
    the safe's lamp lights and its little screen shows the safe's
    combination, code (the level's facts)."""
    def draw(t):
        e = ease(t)
        out = [rect(-150, -160, 300, 320, 10, fill=metal(-160, 160, "#5a6a5a"), stroke=INK, width=3),
               rect(-130, -140, 260, 110, 6, fill="#0a0c0a", stroke=INK, width=2)]
        out += [_g(xform(mark(safe_mark, 0, 0, 16), -104, -112))]
        out.append(T("SAFE", -86, -124, 120, size=16, color=alpha(CREAM, 0.8), bold=True, align="left"))
        if e > 0.4:
            k = min(1, (e - 0.4) / 0.5)
            out += [rect(-124, -96, 248, 60, 4, fill=alpha("#2a1a04", k), stroke=alpha(AMBER, k), width=2)]
            for i, n in enumerate(code):
                out.append(T(str(n), -118 + i * 60, -85, 56, size=44, color=alpha(AMBER, k)))   # centred on the screen
            out += glow(0, -66, 140, AMBER, 0.3 * k)
        # the fuse holder
        out += [rect(-60, 0, 120, 80, 8, fill="#e8e0d0", stroke=INK, width=2),
                rect(-44, 24, 88, 32, 4, fill="#2a2420"),
                rect(-52, 30, 8, 20, 1, fill=metal(30, 50, BRASS)),
                rect(44, 30, 8, 20, 1, fill=metal(30, 50, BRASS))]
        if e > 0.02:
            out += [_g(xform(items3.ceramic_fuse(), 0, 40, 1.2))]
        lamp = "#40e060" if e > 0.5 else "#3a1010"
        out += [circle(0, 120, 16, fill=lamp, stroke=INK, width=2)]
        if e > 0.5:
            out += glow(0, 120, 40, "#80ff90", 0.5)
        out.append(T("POWER", -60, 138, 120, size=13, color=alpha(CREAM, 0.8)))
        out += [path("M 150 -130 Q 190 -130 190 -190", stroke="#1a1a1a", width=5)]
        return out
    return Prop(draw, (-150, -160, 150, 160), socket=(0, 40), item_scale=1.2)


def toolbox():
    """A green tin toolbox with a latch; the latch flicked, the lid opens on a
    fuse among the tools."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 122, 340)
        out += lid(-160, -10, 320, t, "#3a6a4a", thick=34, depth=80, inner="#0c1410")
        if e > 0.3:
            out += [rect(-150, -20, 300, 14, 2, fill="#1a1410")]
        out += [rect(-160, -10, 320, 130, 6, fill=lin(0, -10, 0, 120, "#4a8a5a", "#24503a"), stroke=INK, width=2.5),
                rect(-150, 40, 300, 6, 1, fill=alpha("#000000", 0.25))]
        if t < 0.5:
            out += [path("M -60 -50 Q -60 -80 0 -80 Q 60 -80 60 -50", stroke="#3a3e45", width=9)]
        # the latch swings down on its hinge under the rim (it stays on the box)
        ly = -4 + 30 * e
        out += [rect(-14, ly - 10, 28, 30, 4, fill=metal(ly - 10, ly + 20, "#c8ccd2"), stroke=INK, width=1.5),
                rect(-17, 13, 34, 7, 3, fill=metal(13, 20, "#6c747d"), stroke=INK, width=1.2)]
        return out
    p = Prop(draw, (-165, -110, 165, 125), socket=(0, -2), anchor=(0, -31), item_scale=1.1)
    p.rests_on = -20   # the tray inside
    return p


def tile_chest():
    """An iron-bound chest whose lid carries a board of nine tiles under the
    sun, the moon and the star; opened, it holds two things."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 150, 440)
        out += lid(-200, -10, 400, t, "#5a3a22", thick=36, depth=110, inner="#140c06")
        out += [rect(-200, -10, 400, 160, 6, fill=wood(-200, 200, "#6a4226"), stroke=INK, width=2.5)]
        for x in (-200, -20, 176):
            out.append(rect(x, -10, 24 if x != -20 else 40, 160, 1, fill=metal(-10, 150, "#4a4e55"), stroke=INK,
                            width=1.5))
        out += studs(-190, 190, 136, 12, 3)
        if t < 0.3:
            # the tile board on the lid's front
            out += [rect(-80, -54, 160, 52, 4, fill="#2a1c10", stroke="#c9a050", width=2)]
            for i, fn in enumerate(f for _, f in tile_faces()):
                out += [_g(fn(-50 + i * 50, -28, 14))]
        return out
    p = Prop(draw, (-205, -130, 205, 152), socket=(0, -28), anchor=(-60, -30), item_scale=1.15)
    p.anchors = {8: (-70, -44), 9: (70, -34)}
    p.rests_on = -10   # the chest's rim
    return p


def door_two_stage():
    """The wine cellar's door: first its handle is missing (a square hole),
    then its lock; t 0..1 the handle goes on, 1..2 the key turns and the door
    swings open onto the next room."""
    w, h = 110, 220

    def draw(t):
        e2 = ease(max(0, t - 1))
        out = [path("M %g 0 L %g %g Q %g %g %g %g L %g 0 Z" % (-w / 2 - 16, -w / 2 - 16, -h + w / 2, -w / 2 - 16,
                                                               -h - 30, w / 2 + 16, -h + w / 2, w / 2 + 16),
                    fill=lin(0, -h, 0, 0, "#8a4a32", "#5a2a1a"), stroke=INK, width=2),
               path("M %g 0 L %g %g Q %g %g %g %g L %g 0 Z" % (-w / 2, -w / 2, -h + w / 2, -w / 2, -h - 8, w / 2,
                                                             -h + w / 2, w / 2),
                    fill=lin(0, -h, 0, 0, "#3a3a30", "#6a6048") if e2 > 0.02 else "#140c08", stroke=INK, width=2)]
        if e2 > 0.02:
            out += [rect(-w / 2 + 4, -h * 0.5, w - 8, h * 0.5, 0, fill=alpha("#ffe8b0", 0.25 * e2))]
        a = math.radians(100 * e2)
        dw = w * math.cos(a)
        if dw > 2:
            out.append(path("M %g 0 L %g %g Q %g %g %g %g L %g 0 Z" % (
                -w / 2, -w / 2, -h + w / 2, -w / 2, -h - 8, -w / 2 + dw, -h + w / 2, -w / 2 + dw),
                fill=lin(-w / 2, 0, -w / 2 + dw, 0, "#6a4a30", "#4a3020", (1, "#2a1a10")), stroke=INK, width=2))
            for k in range(1, 4):
                xx = -w / 2 + dw * k / 4
                out.append(line([xx, -h + 30, xx, -4], stroke=alpha("#1a0e06", 0.6), width=1.5))
            for yy in (-h + 60, -40):
                out.append(rect(-w / 2, yy, dw, 10, 1, fill=metal(yy, yy + 10, "#3a3e45"), stroke=INK, width=1))
            if dw > w * 0.6:
                hx = -w / 2 + dw * 0.82
                out += [rect(hx - 10, -h * 0.45 - 14, 20, 60, 4, fill=metal(0, 1, "#3a3e45"), stroke=INK, width=1.5),
                        rect(hx - 4, -h * 0.45 - 8, 8, 8, 1, fill="#0a0604")]
                out += [ellipse(hx, -h * 0.45 + 30, 4, 7, fill="#0a0604")]
                if t > 0.05:   # the handle's rose (x 16 of its picture) goes onto the spindle, its lever over the door
                    k = ease(min(1, t))
                    out.append(_g(xform(items3.door_handle(), hx - 16 + 12 * (1 - k), -h * 0.45 - 4, 1.0)))
        return out
    p = Prop(draw, (-w / 2 - 16, -h - 30, w / 2 + 16, 0), tmax=2)
    p.keyhole = (-w / 2 + w * 0.82, -h * 0.45 + 30)
    p.spindle = (-w / 2 + w * 0.82, -h * 0.45 - 4)
    return p


# ================================================================ room 2: the boiler room

def coal_chute(kind, pos, digit, shape="chute"):
    """A dark opening. The torch's light wakes luminous paint in it: a clue for
    one dial of the iron door, the door's mark and the number in its box,
    which goes on glowing after."""
    boxes = {"chute": (-200, -150, 200, 140), "well": (-266, -200, 266, 170), "grate": (-250, -80, 250, 120)}
    sockets = {"chute": (-120, 70), "well": (-130, -40), "grate": (-150, 30)}

    def draw(t):
        e = ease(t)
        if shape == "chute":
            out = [rect(-200, -150, 400, 290, 10, fill=metal(-150, 140, "#4a4e55"), stroke=INK, width=3),
                   rect(-180, -130, 360, 250, 4, fill="#050506", stroke=INK, width=2)]
            out += studs(-190, 190, -140, 10, 4) + studs(-190, 190, 130, 10, 4)
        elif shape == "well":
            out = [ellipse(0, 110, 220, 60, fill="#3a3a34", stroke=INK, width=2.5),
                   rect(-220, -40, 440, 150, 0, fill=lin(-220, 0, 220, 0, "#6a6a5e", "#8a8a7c", (1, "#4a4a40"))),
                   ellipse(0, -40, 220, 60, fill="#6a6a5e", stroke=INK, width=2.5),
                   ellipse(0, -40, 180, 44, fill="#050506", stroke=INK, width=2),
                   line([-220, -40, -220, 110], stroke=INK, width=2.5),
                   line([220, -40, 220, 110], stroke=INK, width=2.5)]
            for k in range(-3, 4):
                out.append(line([k * 60, 8, k * 60 + 10, 60], stroke=alpha(INK, 0.4), width=2))
            out += [rect(-260, -190, 14, 190, 2, fill=wood(-260, -246, "#5a3a22"), stroke=INK, width=1.5),
                    rect(246, -190, 14, 190, 2, fill=wood(246, 260, "#5a3a22"), stroke=INK, width=1.5),
                    rect(-266, -200, 532, 16, 3, fill=wood(-200, -184, "#6a4226", True), stroke=INK, width=1.5)]
        else:  # a grate in the floor
            out = [ellipse(0, 20, 250, 100, fill="#2a2c2e", stroke=INK, width=2.5),
                   ellipse(0, 20, 220, 80, fill="#050506", stroke=INK, width=2)]
        cx, cy = {"chute": (0, -6), "well": (0, -40), "grate": (0, 20)}[shape]
        size = 34 if shape == "well" else 46
        if 0 < t < 1:
            # the torch's beam; where it falls, luminous paint starts to glow
            beam = math.sin(math.pi * min(1.0, t * 1.25))
            rr = 200 if shape == "grate" else 170
            out += [ellipse(cx, cy, rr, rr * 0.7, fill=rad(cx, cy, rr, alpha("#fff3c0", 0.65 * beam),
                                                           alpha("#fff3c0", 0.05 * beam)))]
            sx, sy = sockets[shape]
            out.append(_g(xform(items3.lit_torch_shapes(), sx, sy, 1.3)))
            if e > 0.3:
                out += slot_clue(cx + 30, cy, kind, pos, digit, colour=LUMINOUS, a=min(1, (e - 0.3) / 0.5), size=size)
        elif t >= 1:
            out += glow(cx + 30, cy, 190, LUMINOUS, 0.22)
            out += slot_clue(cx + 30, cy, kind, pos, digit, colour=LUMINOUS, a=1.0, size=size)
        if shape == "grate":
            bars = []
            for k in range(-4, 5):
                half = 220 * math.sqrt(max(0, 1 - (k * 40 / 220) ** 2))
                bars.append(line([k * 40, 20 - half * 80 / 220, k * 40, 20 + half * 80 / 220], stroke="#5a5e64",
                                 width=6))
            out += bars
        return out
    return Prop(draw, boxes[shape], socket=sockets[shape], item_scale=1.1)


def potted_plant(kind, numbers):
    """A bare plant in a pot; the tag on its stake gives the numbers of the
    cupboard with the same mark."""
    def draw(t, close=True):
        out = floor_shadow(-60, 160, 220)
        out += [path("M -150 30 L 30 30 L 10 160 L -130 160 Z", fill=lin(-150, 0, 30, 0, "#c8683a", "#8a3a1a"),
                     stroke=INK, width=2.5),
                rect(-160, 18, 200, 24, 4, fill=lin(0, 18, 0, 42, "#d8784a", "#9a4a22"), stroke=INK, width=2),
                ellipse(-60, 22, 94, 10, fill="#3a2414")]
        out += [path("M -60 22 Q -70 -60 -50 -150", stroke="#5a4a2a", width=7, cap="round"),
                path("M -64 -40 Q -100 -80 -120 -90", stroke="#5a4a2a", width=4, cap="round"),
                path("M -56 -100 Q -20 -130 -10 -160", stroke="#5a4a2a", width=4, cap="round")]
        # the stake and its tag
        out += [rect(46, -60, 8, 120, 1, fill=wood(46, 54, "#b08a5a")),
                rect(60, -150, 210, 120, 6, fill="#f4ecd6", stroke="#6a5a3a", width=2),
                circle(70, -140, 4, fill="#6a5a3a"),
                line([54, -50, 70, -140], stroke="#6a5a3a", width=1.5)]
        out += [_g(mark(kind, 92, -90, 18))]
        if not close:
            # from across the room the pencilled numbers are a smudge: the tag has to be looked at up close
            for i in range(len(numbers)):
                out.append(rect(124 + i * 50, -112, 34, 40, 8, fill=alpha("#6a7a5a", 0.35)))
            out.append(rect(80, -50, 170, 6, 3, fill=alpha("#5a4a2a", 0.3)))
            return out
        for i, n in enumerate(numbers):
            out.append(T(str(n), 118 + i * 50, -120, 46, size=44, color="#2a4a1a"))
        out.append(T("sow in this order", 60, -56, 210, size=14, color="#5a4a2a", bold=False, italic=True))
        return out
    return Prop(draw, (-165, -165, 275, 165), socket=(0, 0), room=lambda t: draw(t, close=False))


def valve_box():
    """An iron box on the pipes, its cover held by one big nut; the nut off,
    the cover swings down on a copper gear."""
    def draw(t):
        e = ease(t)
        out = [rect(-300, -40, 600, 26, 0, fill=metal(-40, -14, "#8a5a3a"), stroke=INK, width=2),
               rect(-140, -140, 280, 240, 8, fill=metal(-140, 100, "#5a5e64"), stroke=INK, width=3),
               rect(-120, -120, 240, 200, 4, fill="#100c08")]
        out += leaf(-120, -120, 240, 200, t, "#6a7078", hinge="left", knob=None, panels=1)
        if t < 0.05:
            out += studs(-110, 110, -110, 6, 4) + studs(-110, 110, 70, 6, 4)
        if e < 0.9:
            k = e / 0.9
            pts = []
            for i in range(6):
                a = math.radians(i * 60 + 200 * k)
                pts += [40 * math.cos(a), -20 + 40 * math.sin(a) + 180 * k * k]
            out += [poly(pts, fill=metal(-60, 20, "#9aa0a6"), stroke=INK, width=2.5),
                    circle(0, -20 + 180 * k * k, 14, fill="#3a3e45", stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-140, -140, 140, 100), socket=(0, -20), anchor=(0, -30), item_scale=1.2)


def ticker(kind, sequence):
    """A brass ticker under a glass dome, with two empty sockets (a gear and a
    paper roll) and their lamps. Running, it waits for its key; pressed, it
    prints a tape that shows which switches of the marked cabinet go up.
    t 0..1 the machine starts, 1..2 the tape comes out."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = floor_shadow(0, 150, 420)
        out += [rect(-220, 90, 440, 60, 4, fill=wood(-220, 220, "#5a3a22"), stroke=INK, width=2.5),
                rect(-160, -30, 320, 120, 10, fill=metal(-30, 90, BRASS_D), stroke=INK, width=2.5),
                path("M -120 -30 L -120 -120 Q -120 -190 0 -190 Q 120 -190 120 -120 L 120 -30 Z",
                     fill=alpha("#d8f0ff", 0.18), stroke=alpha("#e8f8ff", 0.7), width=2.5)]
        # inside the dome: the type wheel, turning when running
        out += [circle(0, -90, 40, fill=metal(-130, -50, "#c8ccd2"), stroke=INK, width=2)]
        for k in range(8):
            a = math.radians(k * 45 + 400 * e1 + 300 * e2)
            out.append(line([0, -90, 36 * math.cos(a), -90 + 36 * math.sin(a)], stroke="#3a3e45", width=3))
        # the sockets
        out += [circle(-110, 30, 34, fill="#1a1410", stroke=INK, width=2),
                circle(110, 30, 34, fill="#1a1410", stroke=INK, width=2)]
        if t > 0.02:
            out += [_g(xform(items3.gear_copper(), -110, 30, 1.15)),
                    _g(xform(items3.paper_roll(), 110, 30, 1.05))]
        # the key
        ky = 60 + (6 if e2 > 0.05 else 0)
        out += [rect(-8, 60, 16, 30, 2, fill="#3a3e45"),
                ellipse(0, ky, 26, 10, fill=lin(0, ky - 10, 0, ky + 10, "#fbf6ea", "#a8a090"), stroke=INK, width=2)]
        # the tape, printed
        if e2 > 0.02:
            tw = 560 * e2
            x0 = 140
            out += [rect(x0 - tw, -20 - 200, tw, 1, 0, fill=alpha("#000", 0))]
            top = -172
            out += [rect(-290, top, 580 * e2, 86, 3, fill="#fbf6ea", stroke="#8a7a5a", width=1.5)]
            if e2 > 0.5:
                k = min(1, (e2 - 0.5) / 0.4)
                out += [_g(xform(mark(kind, 0, 0, 16), -268, top + 43))] if k > 0.99 else []
                for i in range(10):
                    x = -226 + i * 50
                    up = sequence[i] == 2
                    col = alpha("#2a1a0e", k)
                    out.append(_g([rect(x - 9, top + 26, 18, 36, 3, stroke=col, width=2),
                                   line([x, top + 44, x, top + (26 if up else 62)], stroke=col, width=4,
                                        cap="round"),
                                   circle(x, top + (24 if up else 64), 5, fill=alpha("#c03020", k) if up else col)]))
                    out.append(T(str(i + 1), x - 20, top + 2, 40, size=14, color=col))
        return out
    p = Prop(draw, (-225, -195, 225, 150), socket=(0, 30), tmax=2)
    p.socket2 = (0, 66)
    return p


def boiler():
    """The boiler: its fire door's grate waits for a light; lit, the flames
    glow and the gauge climbs."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 190, 360)
        out += [rect(-150, -190, 300, 380, 40, fill=lin(-150, 0, 150, 0, "#4a2e24", "#7a4a3a", (1, "#2a1810")),
                     stroke=INK, width=3)]
        for y in (-150, -60, 30, 120):
            out.append(rect(-150, y, 300, 10, 0, fill=alpha("#000000", 0.3)))
            out += studs(-140, 140, y + 5, 9, 3)
        # the gauge
        out += [circle(80, -120, 34, fill="#f4ecd6", stroke=INK, width=3)]
        a = math.radians(140 + 200 * e)
        out += [line([80, -120, 80 + 26 * math.cos(a), -120 + 26 * math.sin(a)], stroke="#c02020", width=3),
                circle(80, -120, 4, fill=INK)]
        # the fire door
        out += [rect(-90, 20, 180, 130, 8, fill=metal(20, 150, "#3a3e45"), stroke=INK, width=2.5)]
        fire = rad(0, 110, 80, alpha("#fff0a0", e), alpha("#ff6020", e * 0.9), (1, alpha("#801000", e * 0.2)))
        out += [rect(-64, 44, 128, 80, 4, fill="#0a0604")]
        if e > 0.05:
            out += [rect(-64, 44, 128, 80, 4, fill=fire)]
            for k in range(5):
                fx = -48 + k * 24
                fh = 30 + 20 * math.sin(k * 1.7 + e * 9)
                out.append(path("M %g 124 Q %g %g %g %g Q %g %g %g 124 Z" % (fx - 10, fx - 12, 124 - fh * 0.6, fx,
                                                                            124 - fh, fx + 12, 124 - fh * 0.6,
                                                                            fx + 10),
                                fill=alpha("#ffd060", e)))
            out += glow(0, 84, 150, "#ff8030", 0.4 * e)
        for k in range(7):
            x = -54 + k * 18
            out.append(line([x, 44, x, 124], stroke="#2a2e34", width=4))
        return out
    return Prop(draw, (-150, -190, 150, 190), socket=(0, 84), item_scale=1.1)


def screwed_cabinet():
    """A tin cabinet on the wall, its door screwed shut at the corners; the
    screws out, the door drops open on an oil can."""
    def draw(t):
        e = ease(t)
        out = [rect(-70, -80, 140, 160, 4, fill=metal(-80, 80, "#7a8a6a"), stroke=INK, width=2.5),
               rect(-60, -70, 120, 140, 2, fill="#0e100a"),
               rect(-60, 10, 120, 6, 0, fill="#3a3020")]
        a = math.radians(95 * e)
        dh = 140 * math.cos(a)
        if dh > 2:
            out.append(poly([-60, 70 - dh, 60, 70 - dh, 64, 70, -64, 70], fill=metal(70 - dh, 70, "#8a9a7a"),
                            stroke=INK, width=2))
        else:
            ext = 140 * abs(math.cos(a))
            out.append(poly([-64, 70, 64, 70, 70, 70 + ext + 8, -70, 70 + ext + 8], fill="#5a6a4a", stroke=INK,
                            width=2))
        if e < 0.3:
            for cx, cy in ((-48, -58), (48, -58), (-48, 58), (48, 58)):
                out += [circle(cx, cy, 7, fill=metal(cy - 7, cy + 7, "#c8ccd2"), stroke=INK, width=1.2),
                        line([cx - 5, cy, cx + 5, cy], stroke=INK, width=2)]
        return out
    return Prop(draw, (-70, -80, 70, 110), socket=(0, 0), anchor=(0, -10), item_scale=1.0)


def rusty_hatch():
    """A small iron hatch in the wall, rusted shut at its hinge; oiled, it
    creaks open on a wooden bung."""
    def draw(t):
        e = ease(t)
        out = [rect(-70, -60, 140, 120, 6, fill=metal(-60, 60, "#6a5a4a"), stroke=INK, width=2.5),
               rect(-56, -46, 112, 92, 3, fill="#0a0806")]
        out += leaf(-56, -46, 112, 92, t, "#8a5a3a", hinge="left", knob="#6a6e76", panels=1)
        if e < 0.1:
            out += [circle(-50, -30, 10, fill=alpha("#a0501a", 0.8)), circle(-52, 28, 12, fill=alpha("#a0501a", 0.8)),
                    circle(-40, 34, 6, fill=alpha("#c0602a", 0.8))]
        return out
    return Prop(draw, (-70, -60, 70, 60), socket=(-20, 0), anchor=(10, 4), item_scale=0.8)  # the slot inside its frame


def sealed_box():
    """A tin box on the boiler's steam pipe, its lid sealed with red wax.
    When the boiler is lit the steam melts the wax and the lid pops up."""
    def draw(t):
        e = ease(t)
        out = [rect(-60, 10, 120, 60, 4, fill=metal(10, 70, "#8a9098"), stroke=INK, width=2)]
        a = math.radians(110 * ease(max(0, (t - 0.55) / 0.45)))
        # the lid hinged at the back, seen from the front: it rises
        lh = 18 + 50 * math.sin(a)
        out.append(poly([-64, 10, 64, 10, 64 - 8 * math.sin(a), 10 - lh, -64 + 8 * math.sin(a), 10 - lh],
                        fill=metal(10 - lh, 10, "#a0a6ae"), stroke=INK, width=2))
        wax = max(0.0, 1 - t * 1.6)
        if wax > 0.02:
            out += [ellipse(0, 10, 22 * wax + 6, 12 * wax + 4, fill="#b01a1a", stroke="#5a0808", width=1.5)]
            out.append(path("M -6 %g Q -8 %g -4 %g" % (14, 14 + 30 * (1 - wax), 18 + 34 * (1 - wax)),
                            stroke="#b01a1a", width=5, cap="round"))
        if 0.05 < t < 0.95:
            for k in range(3):
                yy = -20 - 40 * ((t * 3 + k * 0.33) % 1)
                out.append(ellipse(-80 + k * 20, yy, 14, 10, fill=alpha("#ffffff", 0.35 * (1 - (t * 3 + k * .33) % 1))))
        return out
    return Prop(draw, (-66, -50, 66, 72), socket=(0, 10), anchor=(0, -6))


def plant_lamp():
    """A lamp on a chain over the plant, its socket empty; with a bulb it
    lights and the plant grows a leaf."""
    def draw(t):
        e = ease(t)
        out = [line([0, -200, 0, -40], stroke="#2a2a2a", width=3),
               path("M -16 -40 L 16 -40 L 50 0 L -50 0 Z", fill=lin(0, -40, 0, 0, "#3a6a4a", "#1a3a2a"), stroke=INK,
                    width=2),
               rect(-10, -6, 20, 12, 2, fill="#2a2a2a")]
        if t > 0.02:
            out += [_g(xform(items3.bulb(), 0, 24, 0.9))]
        if e > 0.3:
            k = (e - 0.3) / 0.7
            out += [poly([-50, 0, 50, 0, 130, 200, -130, 200], fill=alpha("#fff6c0", 0.22 * k))]
            out += glow(0, 20, 80, "#fff6c0", 0.6 * k)
        return out
    return Prop(draw, (-60, -200, 60, 40), socket=(0, 14))


# ================================================================ room 3: the storeroom

def switch_cabinet(kind):
    """A grey cabinet with a window on ten lever switches, marked with a
    diamond; the switches right, its door swings open on a parcel."""
    def draw(t):
        out = [rect(-160, -170, 320, 330, 8, fill=metal(-170, 160, "#6a7078"), stroke=INK, width=3),
               rect(-140, -150, 280, 290, 4, fill="#0c0e10")]
        out += [rect(-130, 60, 260, 10, 1, fill="#3a3e45")]
        out += leaf(-140, -150, 280, 290, t, "#7a8088", hinge="left", knob=None, panels=1)
        if t < 0.05:
            out += [rect(-110, -110, 220, 100, 6, fill="#15171b", stroke=INK, width=2)]
            for i in range(10):
                x = -99 + i * 22
                out += [rect(x - 5, -90, 10, 60, 3, fill="#2a2e34"), line([x, -60, x, -40], stroke="#6a7078",
                                                                          width=4)]
            out += [_g(mark(kind, 0, 40, 26))]
            out.append(T("10 switches", -100, 80, 200, size=16, color=alpha(CREAM, 0.7), bold=False))
        return out
    p = Prop(draw, (-160, -170, 160, 160), socket=(0, -60), anchor=(0, 30), item_scale=1.3)
    p.rests_on = 60   # the shelf inside
    return p


def wall_lever():
    """A big iron lever on the wall, rusted at its pivot. Oiled, it can be
    pulled (t 1..2) and it starts the fan and the drain pump."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = [rect(-90, -170, 180, 320, 8, fill=metal(-170, 150, "#4a5048"), stroke=INK, width=3),
               rect(-20, -140, 40, 260, 10, fill="#0c0e0c")]
        out += studs(-76, 76, -156, 2, 5) + studs(-76, 76, 136, 2, 5)
        a = math.radians(-60 + 120 * e2)
        px, py = 0, 80
        hx, hy = px + 190 * math.sin(a), py - 190 * math.cos(a)
        out += [line([px, py, hx, hy], stroke=INK, width=18, cap="round"),
                line([px, py, hx, hy], stroke="#8a8f96", width=13, cap="round"),
                rect(hx - 22, hy - 14, 44, 28, 8, fill=lin(0, hy - 14, 0, hy + 14, "#d04030", "#801810"), stroke=INK,
                     width=2),
                circle(px, py, 30, fill=metal(py - 30, py + 30, "#6a6e76"), stroke=INK, width=2.5),
                circle(px, py, 8, fill=INK)]
        if e1 < 0.5:
            out += [circle(px - 10, py + 10, 16 * (1 - e1 * 2) + 2, fill=alpha("#a0501a", 0.8)),
                    circle(px + 14, py - 6, 10 * (1 - e1 * 2) + 1, fill=alpha("#c0602a", 0.8))]
        else:
            out += [ellipse(px + 4, py + 22, 10, 5, fill=alpha("#e8c040", 0.7))]
        out.append(T("FAN & PUMP", -90, 120, 180, size=14, color=alpha(CREAM, 0.8)))
        return out
    p = Prop(draw, (-90, -170, 190, 150), socket=(0, 44), tmax=2)
    p.socket2 = (-164, -15)
    return p


def cheese_dome():
    """A plate of cheese under a glass dome on a little table; tapped, the
    dome lifts off and the smell goes round the room."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 170, 240) + legs(-90, 90, 40, 170, "#5a3a22", 12)
        out += [rect(-110, 30, 220, 16, 3, fill=wood(30, 46, "#7a4a26", True), stroke=INK, width=2),
                ellipse(0, 26, 100, 14, fill="#e8e8e0", stroke=INK, width=2),
                path("M -50 24 L -50 -10 L 50 -30 L 50 24 Z", fill="#f0c840", stroke=INK, width=2),
                path("M -50 -10 L 50 -30 L 70 -24 L -30 -4 Z", fill="#f8dc70", stroke=INK, width=1.5),
                circle(-20, 4, 7, fill="#d0a020"), circle(20, -2, 5, fill="#d0a020"), circle(30, 14, 6, fill="#d0a020")]
        dy = -110 * math.sin(math.pi * e) + 140 * e
        dx = 190 * e
        out += [path("M %g %g L %g %g Q %g %g %g %g L %g %g Z" % (-90 + dx, 24 + dy, -90 + dx, -50 + dy, 0 + dx,
                                                                  -150 + dy, 90 + dx, -50 + dy, 90 + dx, 24 + dy),
                     fill=alpha("#d8f0ff", 0.2), stroke=alpha("#e8f8ff", 0.8), width=2.5),
                # the knob sits on the dome's crown (the curve's top lies halfway to its control point)
                circle(dx, -106 + dy, 12, fill=metal(-118 + dy, -94 + dy, BRASS), stroke=INK, width=1.5)]
        if e > 0.5:
            k = (e - 0.5) / 0.5
            for i in range(3):
                out.append(path("M %g %g Q %g %g %g %g Q %g %g %g %g" % (
                    -20 + i * 20, -40, -40 + i * 20, -70, -20 + i * 20, -100, 0 + i * 20, -130, -20 + i * 20, -160),
                    stroke=alpha("#e8e0a0", 0.6 * k), width=3))
        return out
    return Prop(draw, (-110, -120, 110, 172), socket=(0, -60))


def rat_nook():
    """A hole at the foot of the wall, stuffed with straw; a roll of paper
    tape lies in the nest."""
    def draw(t):
        out = [path("M -200 150 L -200 0 Q -200 -120 0 -120 Q 200 -120 200 0 L 200 150 Z", fill="#0a0806",
                    stroke=INK, width=3)]
        for k in range(26):
            x = -170 + (k * 53) % 340
            y = 110 + (k * 29) % 40
            out.append(line([x, y, x + 30 - (k % 5) * 12, y - 14 + (k % 3) * 10], stroke="#c8a050", width=3,
                            cap="round"))
        out += [rect(-220, 150, 440, 30, 0, fill="#3a3a30")]
        return out
    return Prop(draw, (-200, -120, 200, 150), socket=(0, 60), anchor=(20, 80), item_scale=1.3)


def iron_door(kind):
    """The iron door out of the storeroom, with a three-dial lock under the
    star; the dials right, its bolts draw back."""
    def draw(t):
        e = ease(t)
        out = [rect(-260, -190, 520, 380, 0, fill=metal(-190, 190, "#3a3e45"), stroke=INK, width=3)]
        for x in (-200, -60, 80, 220):
            out += studs(x - 20, x + 20, -170, 2, 5) + studs(x - 20, x + 20, 170, 2, 5)
        out += [rect(-120, -110, 240, 200, 14, fill=metal(-110, 90, "#6a6e76"), stroke=INK, width=3)]
        out += [_g(mark(kind, 0, -70, 26))]
        for i in range(3):
            out += [circle(-66 + i * 66, 10, 26, fill="#e8e0c8", stroke=INK, width=2),
                    T("?", -90 + i * 66, -6, 48, size=26, color=INK)]
        bx = 270 - 120 * e
        for y in (-130, 130):
            out += [rect(120, y - 14, bx - 120, 28, 4, fill=metal(y - 14, y + 14, "#b0b6bc"), stroke=INK, width=2)]
        out.append(T("OPEN" if e > 0.6 else "LOCKED", -120, 54, 240, size=18, color=alpha(CREAM, 0.85)))
        return out
    return Prop(draw, (-260, -190, 260, 190), socket=(0, -10))   # the lock plate's centre


def triangle_cupboard(kind):
    """A wooden cupboard on the wall, shut with a three-dial padlock under the
    triangle; opened, a box of matches on its shelf."""
    def draw(t):
        e = ease(t)
        out = [rect(-150, -160, 300, 300, 6, fill=wood(-150, 150, "#5a3a22"), stroke=INK, width=2.5),
               rect(-134, -144, 268, 268, 2, fill="#140c06"),
               rect(-134, 0, 268, 10, 1, fill="#6a4a2a")]
        out += leaf(-134, -144, 134, 268, t, "#6a4428", hinge="left", knob=None, panels=2)
        out += leaf(0, -144, 134, 268, t, "#6a4428", hinge="right", knob=None, panels=2)
        if e < 0.3:
            dy = 260 * max(0, e - 0.05)
            out += [path("M -24 %g L -24 %g Q 0 %g 24 %g L 24 %g" % (-10 + dy, -40 + dy, -64 + dy, -40 + dy,
                                                                      -10 + dy),
                         stroke="#b0b6bc", width=8),
                    rect(-60, -16 + dy, 120, 100, 12, fill=metal(-16 + dy, 84 + dy, BRASS), stroke=INK, width=2)]
            out += [_g(mark(kind, 0, 30 + dy, 24))]
        return out
    p = Prop(draw, (-150, -160, 150, 140), socket=(0, 30), anchor=(0, -18), item_scale=1.2)
    p.rests_on = 0   # the shelf inside
    return p


def wall_fan():
    """A ventilation fan in the wall, choked with cobwebs; started, its blades
    spin and the webs blow away."""
    def draw(t):
        e = ease(t)
        out = [circle(0, 0, 70, fill=metal(-70, 70, "#5a5e64"), stroke=INK, width=3),
               circle(0, 0, 58, fill="#0a0c0e")]
        spin = 1440 * t
        for k in range(4):
            a = math.radians(spin + k * 90)
            b = a + 0.5
            out.append(poly([0, 0, 54 * math.cos(a), 54 * math.sin(a), 54 * math.cos(b), 54 * math.sin(b)],
                            fill="#8a9098", stroke=INK, width=1.5))
        out += [circle(0, 0, 12, fill=metal(-12, 12, "#c8ccd2"), stroke=INK, width=1.5)]
        for k in range(6):
            a = math.radians(k * 60)
            out.append(line([0, 0, 70 * math.cos(a), 70 * math.sin(a)], stroke="#3a3e45", width=3))
        web = 1 - e
        if web > 0.02:
            for r in (20, 38, 56, 72):
                pts = []
                for k in range(9):
                    a = math.radians(k * 45)
                    pts += [r * math.cos(a) + 30 * e * k, r * math.sin(a) - 20 * e * k]
                out.append(line(pts, stroke=alpha("#e8e8e8", 0.5 * web), width=1.5))
        return out
    return Prop(draw, (-72, -72, 72, 72))


def flooded_pit():
    """A pit in the floor full of black water over a drain; the pump running,
    the water sinks away and the grating shows."""
    def draw(t):
        e = ease(t)
        out = [ellipse(0, 0, 120, 32, fill="#2a2c28", stroke=INK, width=2.5),
               ellipse(0, 2, 104, 24, fill="#141614")]
        bars = []
        for k in range(-4, 5):
            bars.append(line([k * 20, -18, k * 20, 22], stroke="#5a5e58", width=4))
        out += bars
        w = 1 - e
        if w > 0.02:
            out += [ellipse(0, 2, 104 * (0.4 + 0.6 * w), 24 * (0.4 + 0.6 * w),
                            fill=lin(0, -24, 0, 26, alpha("#3a5a6a", 0.95), alpha("#10202a", 0.95))),
                    ellipse(-30, -4, 30 * w, 4 * w, fill=alpha("#ffffff", 0.25))]
            if 0.02 < e < 0.98:
                out += [circle(0, 2, 20 * e, stroke=alpha("#8ab0c0", 0.6), width=2)]
        return out
    return Prop(draw, (-122, -34, 122, 34))


def rat():
    """The rat: sitting by its nook, then (t) running off to the cheese."""
    def body(x, y, facing=1, run=0.0):
        out = [ellipse(x, y + 24, 30, 6, fill=alpha("#000000", 0.35)),
               path("M %g %g Q %g %g %g %g" % (x - facing * 26, y + 14, x - facing * 60, y + 10 - 10 * run,
                                                x - facing * 70, y + 26), stroke="#d8a0a0", width=3, cap="round"),
               ellipse(x, y + 6, 30, 18, fill=rad(x - 6, y, 32, "#8a8078", "#4a4440"), stroke=INK, width=1.5),
               ellipse(x + facing * 26, y, 14, 11, fill="#6a6058", stroke=INK, width=1.5),
               circle(x + facing * 20, y - 10, 6, fill="#d8a0a0", stroke=INK, width=1),
               circle(x + facing * 31, y - 3, 2, fill="#ffffff"),
               circle(x + facing * 40, y + 2, 2.5, fill="#2a1a1a")]
        for k in (-1, 1):
            out.append(line([x + k * 14, y + 20, x + k * 14 + 6 * run * k, y + 26], stroke="#d8a0a0", width=3,
                            cap="round"))
        return out

    def draw(t):
        if t <= 0:
            return body(0, 0, 1)
        if t >= 1:
            return body(300, -60, -1)
        e = ease(t)
        hop = abs(math.sin(t * 9)) * 16
        return body(300 * e, -60 * e - hop, 1, 1.0)
    return Prop(draw, (-80, -80, 350, 40))


def rat_hole():
    """A second rat hole, low in the wall; a bung stops it for good."""
    def draw(t):
        e = ease(t)
        out = [path("M -40 30 L -40 0 Q -40 -36 0 -36 Q 40 -36 40 0 L 40 30 Z", fill="#0a0806", stroke=INK,
                    width=2)]
        if e > 0.02:
            out += [_g(xform(items3.wooden_bung(), 0, 4 + 30 * (1 - e), 1.15))]
        return out
    return Prop(draw, (-44, -40, 44, 32), socket=(0, 0))


def sacks():
    """Sacks of potatoes piled against the wall (nothing to do with them)."""
    out = []
    for cx, cy, w in ((0, 0, 70), (66, 6, 64), (30, -44, 60)):
        out += [path("M %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
            cx - w / 2, cy + 30, cx - w / 2 - 6, cy - 10, cx - 10, cy - 30, cx + 10, cy - 34, cx + w / 2 + 4, cy - 10,
            cx + w / 2, cy + 30, cx, cy + 36, cx - w / 2, cy + 30),
            fill=lin(cx - w / 2, 0, cx + w / 2, 0, "#c8a878", "#8a6a42"), stroke=INK, width=2),
            line([cx - 12, cy - 28, cx + 12, cy - 32], stroke="#6a4a2a", width=3)]
    return out


# ================================================================ room 4: the vault

def sack():
    """A tied sack; tapped, the cord comes loose and it opens on a piece of
    carved stone."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 150, 260)
        top = -110 + 50 * e
        out += [path("M -150 140 Q -190 70 -150 20 Q -110 -30 -40 %g L 40 %g Q 110 -30 150 20 Q 190 70 150 140 "
                     "Q 0 160 -150 140 Z" % (top, top),
                     fill=lin(-140, 0, 140, 0, "#c8a878", "#a07a4a", (1, "#6a4a2a")), stroke=INK, width=2.5)]
        if e < 0.5:
            out += [path("M -40 %g Q -50 %g -30 %g L 30 %g Q 50 %g 40 %g" % (top, top - 50, top - 70, top - 70,
                                                                            top - 50, top),
                         fill="#b08a5a", stroke=INK, width=2),
                    rect(-44, top - 8, 88, 16, 6, fill="#6a3a1a", stroke=INK, width=1.5)]
        else:
            out += [ellipse(0, top, 60, 14, fill="#1a1008", stroke=INK, width=2)]
        out += [line([-60, 60, -70, 120], stroke=alpha(INK, 0.3), width=2), line([50, 40, 70, 110],
                                                                                stroke=alpha(INK, 0.3), width=2)]
        return out
    return Prop(draw, (-130, -190, 130, 150), socket=(0, -118), anchor=(0, -70), item_scale=1.4)


def loose_crate():
    """A crate whose top slats are loose; tapped, they come off one by one onto
    a pile on the floor beside it, uncovering a spoked hand wheel."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 130, 340)
        out += [rect(-160, -20, 320, 150, 3, fill=wood(-160, 160, "#9a7a4a"), stroke=INK, width=2.5),
                rect(-146, -10, 292, 16, 0, fill="#1a1008")]
        for y in (40, 90):
            out.append(line([-160, y, 160, y], stroke=alpha(INK, 0.4), width=2))
        for k in (2, 1, 0):
            s = ease(max(0, min(1, e * 1.6 - (2 - k) * 0.3)))
            x = -170 + k * 114 + (150 - (-170 + k * 114)) * s
            y = -36 + (108 - (2 - k) * 22 - (-36)) * s - 50 * math.sin(math.pi * s)
            out.append(rect(x, y, 110, 22, 2, fill=wood(0, 110, "#b89a6a"), stroke=INK, width=2))
        return out
    return Prop(draw, (-170, -60, 200, 132), socket=(-56, -25), anchor=(0, -30), item_scale=1.3)


def stone_tablet():
    """A tablet set in the wall with two halves missing; put back, its carving
    tells how the crank wheel must turn: three turns back, four forward.
    t 0..1 the left half goes in (the room view "a4"), 1..2 the right half."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = [rect(-250, -150, 500, 300, 10, fill=lin(0, -150, 0, 150, "#7a7468", "#4a463e"), stroke=INK, width=3),
               rect(-230, -130, 460, 260, 4, fill="#1a1814", stroke=INK, width=2)]
        out += [T("THE WAY OUT", -230, -122, 460, size=22, color=alpha(CREAM, 0.75))]
        if t > 0.02:
            out += [_g(xform(items3.tablet_left(), -110, 20 - 30 * (1 - e1), 4.0))]
        if t > 1.02:
            out += [_g(xform(items3.tablet_right(), 110, 20 - 30 * (1 - e2), 4.0))]
        if t >= 2:
            out += [_g(xform(items3.hand_wheel(), 0, 20, 0.6))]
        return out
    p = Prop(draw, (-250, -150, 250, 150), socket=(-110, 20), tmax=2)
    p.socket2 = (110, 20)
    return p


def crank_box():
    """The crank box beside the round door: an axle with no wheel, and two
    push buttons, turn back and turn forward. Solved, its bolt indicator
    reads OPEN."""
    def draw(t):
        e = ease(t)
        out = [rect(-230, -180, 460, 360, 12, fill=metal(-180, 180, "#4a5060"), stroke=INK, width=3),
               rect(-210, -160, 420, 320, 8, stroke=alpha("#ffffff", 0.2), width=2)]
        out += studs(-214, 214, -166, 2, 5) + studs(-214, 214, 166, 2, 5)
        out += [circle(-40, -20, 110, fill=alpha("#000000", 0.3), stroke=alpha(INK, 0.6), width=2),
                circle(-40, -20, 18, fill=metal(-38, -2, "#8a9098"), stroke=INK, width=2),
                rect(-47, -27, 14, 14, 1, fill="#0a0806")]
        # the rods that run to the door's bolts, drawn back as it opens
        for y in (-120, 110):
            out += [rect(-300 + 60 * e, y - 9, 76, 18, 3, fill=metal(y - 9, y + 9, "#b0b6bc"), stroke=INK, width=1.5)]
        out += crank_indicator(e > 0.6)
        return out
    return Prop(draw, (-230, -180, 230, 180), socket=(-40, -20))


def brick_patch():
    """A patch of crumbling stones low in the grey wall; struck, they tumble
    out, fading as they fall, and a half of a carved tablet lies in the hole."""
    def draw(t):
        e = ease(t)
        out = [rect(-80, -50, 160, 100, 0, fill="#0a0806", stroke=INK, width=2)]
        k = 0
        for row in range(4):
            for col in range(3):
                x = -80 + col * 54 + (27 if row % 2 else 0) - (27 if row % 2 and col == 2 else 0)
                w = 52 if not (row % 2 and col == 2) else 52
                y = -50 + row * 25
                d = ease(max(0, min(1, e * 1.8 - k * 0.07)))
                if d < 1:   # a fallen stone is gone, not left as a smear on the floor
                    out.append(rect(x + d * (30 - k * 5), y + d * (120 - row * 20), min(w, 80 - x), 23, 1,
                                    fill=alpha(["#6e737b", "#7c8189", "#62666e"][k % 3], 1 - d),
                                    stroke=alpha(INK, 1 - d), width=1.2))
                k += 1
        return out
    return Prop(draw, (-84, -54, 84, 54), socket=(0, 0), anchor=(0, 0))


def crank_indicator(opened):
    """The crank box's bolt indicator: SHUT in red, OPEN in green."""
    return [rect(120, -150, 90, 40, 6, fill="#0a0c0e", stroke=INK, width=2),
            T("OPEN" if opened else "SHUT", 120, -139, 90, size=20, color="#60ff70" if opened else "#ff6050")]


def vault_leaf(w):
    """The round door's leaf, hung on its left edge at x -148, swung until
    it shows w of its half-width (148 when shut)."""
    c = w / 148
    out = [ellipse(-148 + w, 0, w, 148, fill=lin(-148, 0, -148 + 2 * w, 0, "#9aa4b8", "#6a7488", (1, "#3a4050")),
                   stroke=INK, width=3),
           ellipse(-148 + w, 0, w * 0.7, 104, stroke=alpha(INK, 0.5), width=2)]
    for k in range(8):
        ang = math.radians(k * 45)
        out.append(circle(-148 + w + w * 0.86 * math.cos(ang), 128 * math.sin(ang), 6, fill=metal(-6, 6, "#c8ccd2"),
                          stroke=INK, width=1))
    out += [circle(-148 + w, 0, 26 * max(0.3, c), fill=metal(-26, 26, "#c8ccd2"), stroke=INK, width=2)]
    return out


def vault_opening(e):
    """The round doorway, open by e (0 to 1): daylight and the steps up."""
    out = [circle(0, 0, 150, fill="#0a0806", stroke=INK, width=3)]
    if e > 0.02:
        out += [circle(0, 0, 146, fill=lin(0, -146, 0, 146, "#fff8e0", "#ffe0a0", (1, "#c8a060")))]
        for k in range(6):
            y = 120 - k * 26
            out.append(rect(-80 + k * 10, y - 20, 160 - k * 20, 20, 0, fill=alpha("#a08a60", 0.9 * e),
                            stroke=alpha(INK, 0.6 * e), width=1.5))
        out += glow(0, 0, 240, "#fff0c0", 0.5 * e)
    return out


def vault_ring():
    """The round doorway's steel frame."""
    return [circle(0, 0, 160, stroke="#6a7488", width=14), circle(0, 0, 160, stroke=alpha(INK, 0.8), width=2)]


def vault_door():
    """The great round door of the vault: its bolts draw back and it swings
    open on daylight and the steps up."""
    def draw(t):
        out = vault_opening(ease(t))
        a = math.radians(96 * ease(max(0, (t - 0.25) / 0.75)))
        c = math.cos(a)
        w = 148 * c
        if w > 2:
            out += vault_leaf(w)
        else:
            out += [poly([-150, -150, -146 - 30 * (-c), -160, -146 - 30 * (-c), 160, -150, 150], fill="#3a4050",
                         stroke=INK, width=2)]
        # bolts sliding back into the frame
        bo = 40 * ease(min(1, t / 0.25))
        for ang in (0, 90, 180, 270):
            r = math.radians(ang)
            x0, y0 = 150 * math.cos(r), 150 * math.sin(r)
            x1, y1 = (150 + 20 - bo * 0.5) * math.cos(r), (150 + 20 - bo * 0.5) * math.sin(r)
            if bo < 39:
                out.append(line([x0 * 0.9, y0 * 0.9, x1, y1], stroke="#c8ccd2", width=14))
        return out + vault_ring()
    return Prop(draw, (-170, -170, 170, 170))
