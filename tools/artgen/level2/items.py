"""Level 2's item pictures, the workshop's tools and parts: small drawings
centred on their origin, about 56 px across. They join pictures.ITEMS under
names of their own (prefix ws_), so the level's slots, flying item, lying
items and sockets all draw them through pictures.picture."""
import math

import pictures
from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS, BRASS_D, BRASS_L, INK
from pictures import SILVER, SILVER_D, key

STEEL = "#8fa9bf"
COPPER = "#c87a4a"


def _metal(c, y0=-10, y1=10):
    return lin(0, y0, 0, y1, lighter(c, 0.45), c, (1, darker(c, 0.35)))


def spanner():
    return [path("M -22 18 L 10 -14", stroke=darker(SILVER_D, 0.4), width=10, cap="round"),
            path("M -22 18 L 10 -14", stroke=_metal(SILVER, -14, 18), width=7, cap="round"),
            path("M 4 -10 C -2 -22 8 -32 20 -28 L 12 -20 L 16 -12 L 24 -14 C 28 -2 16 6 6 0 Z",
                 fill=_metal(SILVER, -30, 4), stroke=SILVER_D, width=1.4, join="round"),
            circle(-22, 18, 7, fill=_metal(SILVER, 11, 25), stroke=SILVER_D, width=1.3),
            circle(-22, 18, 3.5, fill="#1a1410"),
            line([-14, 6, 0, -8], stroke=alpha("#ffffff", 0.5), width=1.5)]


def matchbox():
    return [rect(-24, -14, 48, 30, 3, fill=lin(0, -14, 0, 16, "#f2c84a", "#d08a1a"), stroke=INK, width=1.5),
            rect(-24, -14, 48, 8, 2, fill="#8a3a1a", stroke=INK, width=1.2),
            poly([-10, 2, 0, -4, 10, 2, 0, 10], fill="#c02a1a", stroke=INK, width=1),
            rect(6, -24, 4, 16, 1, fill="#e8d0a0", stroke=INK, width=0.8),
            ellipse(8, -25, 3.5, 4.5, fill="#d0302a", stroke=INK, width=0.8),
            rect(-2, -26, 4, 14, 1, fill="#e8d0a0", stroke=INK, width=0.8, ),
            ellipse(0, -27, 3.5, 4.5, fill="#d0302a", stroke=INK, width=0.8)]


def pulley():
    return [path("M -4 -26 L 4 -26 L 4 -16 L -4 -16 Z", fill=_metal(SILVER, -26, -16), stroke=INK, width=1),
            path("M -14 -20 Q 0 -32 14 -20", stroke=SILVER_D, width=3),
            circle(0, 4, 22, fill=_metal("#6a6e76", -18, 26), stroke=INK, width=1.6),
            circle(0, 4, 16, fill="#3a3e45", stroke=alpha("#ffffff", 0.25), width=1),
            circle(0, 4, 11, fill=_metal(BRASS, -7, 15), stroke=INK, width=1.2),
            circle(0, 4, 4, fill="#1a1410")] + [
        line([0, 4, 10 * math.cos(a), 4 + 10 * math.sin(a)], stroke=BRASS_D, width=1.5)
        for a in (0.4, 2.5, 4.6)]


def plug_fuse():
    return [rect(-12, 6, 24, 20, 3, fill=_metal(SILVER, 6, 26), stroke=SILVER_D, width=1.3)] + [
        line([-12, 10 + i * 4, 12, 12 + i * 4], stroke=SILVER_D, width=1.2) for i in range(4)] + [
        rect(-20, -8, 40, 16, 4, fill=lin(0, -8, 0, 8, "#fff8ea", "#d8cdb8"), stroke=INK, width=1.5),
        ellipse(0, -10, 20, 8, fill=lin(0, -18, 0, -2, "#fffaf0", "#e0d6c0"), stroke=INK, width=1.5),
        ellipse(0, -11, 11, 4.5, fill=alpha("#d8f0ff", 0.8), stroke="#6a8aa0", width=1.2),
        path("M -6 -11 L -2 -13 L 2 -9 L 6 -11", stroke="#c08a20", width=1.4),
        circle(0, 29, 3, fill=BRASS_D)]


def belt():
    return [ellipse(0, 0, 26, 17, stroke="#1a1410", width=8),
            ellipse(0, 0, 26, 17, stroke=lin(0, -20, 0, 20, "#4a4440", "#2a2420"), width=5.5),
            path("M -20 -8 Q 0 -18 20 -8", stroke=alpha("#ffffff", 0.25), width=1.5),
            rect(14, 8, 10, 6, 1, fill="#c8a030", stroke=INK, width=1)]


def magnifier():
    return [path("M 8 8 L 24 24", stroke=INK, width=10, cap="round"),
            path("M 8 8 L 24 24", stroke=lin(8, 8, 24, 24, "#7a3a1a", "#3a1a08"), width=7, cap="round"),
            circle(-6, -6, 19, fill=_metal(BRASS, -25, 13), stroke=INK, width=1.5),
            circle(-6, -6, 14, fill=rad(-10, -10, 18, "#f4fbff", "#b8dcf0", (1, "#6aa8d0")), stroke=BRASS_D,
                   width=1.2),
            path("M -14 -12 Q -10 -17 -3 -17", stroke=alpha("#ffffff", 0.9), width=2.5, cap="round")]


def bolt_cutters():
    return [path("M -26 22 L -4 0", stroke="#7a1a14", width=8, cap="round"),
            path("M -18 28 L 0 4", stroke="#7a1a14", width=8, cap="round"),
            path("M -26 22 L -4 0", stroke="#d04a3a", width=5, cap="round"),
            path("M -18 28 L 0 4", stroke="#d04a3a", width=5, cap="round"),
            path("M -6 -2 L 18 -24 L 24 -20 L 4 2 Z", fill=_metal("#6a6e76", -24, 2), stroke=INK, width=1.3),
            path("M -2 4 L 22 -14 L 26 -8 L 4 8 Z", fill=_metal("#6a6e76", -14, 8), stroke=INK, width=1.3),
            circle(-2, 2, 4.5, fill=_metal(SILVER, -3, 7), stroke=INK, width=1),
            circle(6, -6, 2.5, fill="#2a2a2a")]


def tape_spool():
    return [ellipse(0, 0, 24, 24, fill=_metal("#4a5058", -24, 24), stroke=INK, width=1.5),
            circle(0, 0, 19, fill=lin(0, -19, 0, 19, "#fffaf0", "#e8dcc0"), stroke="#8b7a5a", width=1)] + [
        circle(0, 0, r, stroke=alpha("#8b7a5a", 0.5), width=0.8) for r in (15, 12)] + [
        circle(0, 0, 7, fill=_metal("#4a5058", -7, 7), stroke=INK, width=1.2),
        circle(0, 0, 2.5, fill="#1a1410"),
        path("M 18 6 L 30 10 L 30 20 L 16 12 Z", fill="#f4ecd8", stroke="#8b7a5a", width=1),
        circle(24, 12, 1.5, fill=INK), circle(27, 15, 1.5, fill=INK)]


def hand_drill():
    """One tool read from end to end: the wooden handle, the shaft through the
    toothed wheel that its crank turns, the chuck and the bit."""
    wheel = [circle(-6, 0, 13, fill=_metal(BRASS, -13, 13), stroke=INK, width=1.4)]
    for k in range(12):
        a = math.radians(k * 30)
        wheel.append(line([-6 + 11 * math.cos(a), 11 * math.sin(a), -6 + 14.5 * math.cos(a), 14.5 * math.sin(a)],
                          stroke=BRASS_D, width=2))
    for k in range(3):
        a = math.radians(90 + k * 120)
        wheel.append(line([-6, 0, -6 + 9 * math.cos(a), 9 * math.sin(a)], stroke=BRASS_D, width=2))
    return ([rect(-36, -5, 14, 10, 4, fill=lin(0, -5, 0, 5, "#b5743e", "#6e3e1c"), stroke=INK, width=1.2),
             line([-22, 0, 12, 0], stroke="#3a3e45", width=6, cap="butt"),
             line([-22, 0, 12, 0], stroke=_metal(SILVER, -3, 3), width=3.5, cap="butt")]
            + wheel
            + [circle(-6, 0, 3, fill="#3a3e45", stroke=INK, width=1),
               # the crank on the wheel, its knob out at the rim
               line([-6, 0, 4, -10], stroke="#3a3e45", width=3, cap="round"),
               circle(5, -11, 3.5, fill="#a03a20", stroke=INK, width=1),
               rect(12, -4, 7, 8, 2, fill=_metal("#6a6e76", -4, 4), stroke=INK, width=1),
               poly([19, -2, 32, -0.8, 32, 0.8, 19, 2], fill=_metal("#8a8e94", -2, 2), stroke=INK, width=0.8),
               line([21, -1.2, 23, 1.2, 25, -1.2, 27, 1.2, 29, -0.6], stroke="#2a2a2a", width=0.8)])


def coin():
    return [ellipse(2, 3, 22, 22, fill=alpha("#000000", 0.3)),
            circle(0, 0, 22, fill=rad(-6, -7, 28, "#fff0a8", BRASS, (1, BRASS_D)), stroke=darker(BRASS_D, 0.4),
                   width=1.6),
            circle(0, 0, 16, stroke=alpha(darker(BRASS_D, 0.3), 0.8), width=1.2)] + [
        circle(19 * math.cos(a), 19 * math.sin(a), 1.2, fill=BRASS_D) for a in [k * math.pi / 8 for k in range(16)]] + [
        poly([0, -10, 4, 0, 0, 10, -4, 0], fill=darker(BRASS_D, 0.2)),
        circle(0, 0, 4, fill=BRASS_L, stroke=darker(BRASS_D, 0.2), width=1)]


def tongs():
    return [path("M -4 -28 L -8 10 L -14 26", stroke="#2a2e33", width=5, cap="round", join="round"),
            path("M 4 -28 L 8 10 L 14 26", stroke="#2a2e33", width=5, cap="round", join="round"),
            path("M -4 -28 L -8 10 L -14 26", stroke=lin(0, -28, 0, 26, "#9aa0a6", "#4a4e55"), width=2.5),
            path("M 4 -28 L 8 10 L 14 26", stroke=lin(0, -28, 0, 26, "#9aa0a6", "#4a4e55"), width=2.5),
            circle(0, 8, 4, fill=_metal(SILVER, 4, 12), stroke=INK, width=1),
            path("M -4 -28 Q 0 -32 4 -28", stroke="#2a2e33", width=4),
            rect(-18, 20, 8, 8, 2, fill="#e8a040", stroke=INK, width=0.8),
            rect(10, 20, 8, 8, 2, fill="#e8a040", stroke=INK, width=0.8)]


def handwheel():
    out = [circle(0, 0, 24, stroke=INK, width=7), circle(0, 0, 24, stroke=lin(0, -24, 0, 24, "#e05040", "#8a1a14"),
                                                       width=4.5)]
    for k in range(5):
        a = math.radians(90 + k * 72)
        out.append(line([0, 0, 22 * math.cos(a), 22 * math.sin(a)], stroke="#8a1a14", width=4, cap="round"))
    out += [circle(0, 0, 7, fill=_metal(SILVER, -7, 7), stroke=INK, width=1.3),
            rect(-2.5, -2.5, 5, 5, 0, fill="#1a1410"),
            path("M -16 -16 Q -4 -26 10 -22", stroke=alpha("#ffffff", 0.45), width=1.5)]
    return out


def stamp():
    return [ellipse(0, -20, 11, 8, fill=lin(0, -28, 0, -12, "#c08a50", "#6e3e1c"), stroke=INK, width=1.3),
            rect(-4, -14, 8, 16, 2, fill=lin(-4, 0, 4, 0, "#a06a3a", "#5a3218"), stroke=INK, width=1.2),
            rect(-20, 2, 40, 12, 2, fill=lin(0, 2, 0, 14, "#c08a50", "#7a4a22"), stroke=INK, width=1.3),
            rect(-18, 14, 36, 8, 1, fill="#3a2a2a", stroke=INK, width=1),
            path("M -6 17 C -9 15 -9 13 -7 13 C -6 13 -6 14 -6 14 C -6 14 -5 13 -4 13 C -2 13 -2 15 -6 17 Z",
                 fill="#c0303e"),
            rect(1, 15, 14, 3, 1, fill="#c0303e")]


def clock_key():
    return [rect(-4, -2, 8, 30, 2, fill=_metal(BRASS, -2, 28), stroke=darker(BRASS_D, 0.4), width=1.3),
            rect(-6, 20, 12, 9, 1, fill="#1a1410", stroke=darker(BRASS_D, 0.4), width=1),
            rect(-3, 22, 6, 5, 0, fill=_metal(BRASS_L, 22, 27)),
            path("M -24 -12 C -24 -26 -6 -26 -4 -14 L 4 -14 C 6 -26 24 -26 24 -12 C 24 -2 6 -2 4 -6 L -4 -6 "
                 "C -6 -2 -24 -2 -24 -12 Z", fill=rad(-4, -16, 24, BRASS_L, BRASS, (1, BRASS_D)),
                 stroke=darker(BRASS_D, 0.4), width=1.5),
            circle(-14, -12, 4, fill="#1a1410"), circle(14, -12, 4, fill="#1a1410")]


def pendulum():
    return [rect(-2, -28, 4, 34, 1, fill=_metal(BRASS_D, -28, 6), stroke=darker(BRASS_D, 0.4), width=0.8),
            rect(-5, -30, 10, 6, 2, fill=_metal(BRASS, -30, -24), stroke=INK, width=1),
            circle(0, 12, 17, fill=rad(-5, 6, 22, "#fff0a8", BRASS, (1, BRASS_D)), stroke=darker(BRASS_D, 0.4),
                   width=1.6),
            circle(0, 12, 11, stroke=alpha(darker(BRASS_D, 0.2), 0.7), width=1.2),
            path("M -8 4 Q -3 0 3 1", stroke=alpha("#ffffff", 0.8), width=2, cap="round")]


def torn_card():
    return [path("M -24 -18 L 22 -18 L 24 -6 L 18 0 L 24 8 L 20 18 L -24 18 Z",
                 fill=lin(0, -18, 0, 18, "#fbf4de", "#e0cfa5"), stroke="#6a4a22", width=1.5, join="round"),
            poly([-18, -6, -12, -6, -18, 4, -14, 4, -22, 14, -18, 2, -22, 2], fill="#e0b020", stroke=INK, width=0.8),
            rect(-6, -8, 8, 14, 1, stroke=alpha("#2b1809", 0.8), width=2),
            line([6, -8, 6, 6], stroke=alpha("#2b1809", 0.8), width=2)]


def mallet():
    return [rect(-3, -6, 6, 34, 2, fill=lin(-3, 0, 3, 0, "#d8a868", "#8a5a2a"), stroke=INK, width=1.2),
            rect(-22, -26, 44, 22, 5, fill=lin(0, -26, 0, -4, "#c89858", "#7a4a20"), stroke=INK, width=1.5),
            ellipse(-22, -15, 4, 11, fill="#a87840", stroke=INK, width=1.2),
            ellipse(22, -15, 4, 11, fill="#b88848", stroke=INK, width=1.2),
            line([-14, -22, 14, -22], stroke=alpha("#ffffff", 0.35), width=2)]


def gauge():
    out = [rect(-5, 18, 10, 12, 1, fill=_metal(BRASS, 18, 30), stroke=INK, width=1.1),
           circle(0, -2, 22, fill=_metal(BRASS, -24, 20), stroke=INK, width=1.5),
           circle(0, -2, 17, fill="#fffaf0", stroke=BRASS_D, width=1),
           path("M -12 8 Q -16 -10 0 -16", stroke="#3a8a3a", width=2.5),
           path("M 0 -16 Q 16 -10 12 8", stroke="#c0302a", width=2.5)]
    out += [line([0, -2, 9, -12], stroke=INK, width=2, cap="round"), circle(0, -2, 2.5, fill=INK)]
    return out


def crank():
    return [path("M -22 18 L 8 -12", stroke=INK, width=8, cap="round"),
            path("M -22 18 L 8 -12", stroke=_metal(SILVER, -12, 18), width=5, cap="round"),
            rect(2, -24, 12, 14, 2, fill=_metal("#6a6e76", -24, -10), stroke=INK, width=1.2),
            rect(5, -21, 6, 8, 0, fill="#1a1410"),
            circle(-22, 18, 6, fill=_metal(SILVER, 12, 24), stroke=INK, width=1.2),
            path("M -22 18 L -22 -4", stroke=INK, width=11, cap="round"),
            path("M -22 18 L -22 -4", stroke=lin(0, -8, 0, 22, "#e04a3a", "#8a1a14"), width=8, cap="round")]


def tkey():
    return [rect(-26, -18, 52, 9, 4, fill=_metal("#3a6a8a", -18, -9), stroke=INK, width=1.4),
            rect(-4, -12, 8, 34, 2, fill=_metal("#3a6a8a", -12, 22), stroke=INK, width=1.3),
            rect(-7, 18, 14, 12, 1, fill=_metal("#6a8aa0", 18, 30), stroke=INK, width=1.3),
            rect(-3, 21, 6, 6, 0, fill="#1a1410"),
            line([-22, -15, 22, -15], stroke=alpha("#ffffff", 0.4), width=1.5)]


def bulb():
    return [path("M -8 10 C -8 2 -18 -4 -18 -14 C -18 -26 -8 -30 0 -30 C 8 -30 18 -26 18 -14 C 18 -4 8 2 8 10 Z",
                 fill=rad(-5, -18, 22, "#ffffff", alpha("#f8f0c0", 0.9), (1, alpha("#d8c890", 0.9))), stroke="#8a7a50",
                 width=1.4),
            path("M -4 8 L -4 -6 L 0 -12 L 4 -6 L 4 8", stroke="#a08040", width=1.2),
            rect(-9, 10, 18, 14, 2, fill=_metal(SILVER, 10, 24), stroke=SILVER_D, width=1.2),
            line([-9, 14, 9, 15], stroke=SILVER_D, width=1.2), line([-9, 18, 9, 19], stroke=SILVER_D, width=1.2),
            rect(-4, 24, 8, 5, 2, fill="#2a2a2a"),
            path("M -11 -20 Q -10 -26 -4 -27", stroke=alpha("#ffffff", 0.9), width=2, cap="round")]


def memo():
    out = [rect(-24, -20, 48, 40, 2, fill=lin(0, -20, 0, 20, "#e8f0ff", "#c8d4ea"), stroke="#4a5a80", width=1.5),
           rect(-24, -20, 48, 9, 2, fill="#4a5a80")]
    for i, (col, kind) in enumerate((("#4a7ad8", "tri"), ("#d84a4a", "dot"), ("#3fa85a", "sq"))):
        cx = -14 + i * 14
        if kind == "tri":
            out.append(poly([cx, -3, cx + 6, 8, cx - 6, 8], fill=col, stroke=INK, width=0.8))
        elif kind == "dot":
            out.append(circle(cx, 3, 5.5, fill=col, stroke=INK, width=0.8))
        else:
            out.append(rect(cx - 5, -2, 10, 10, 1, fill=col, stroke=INK, width=0.8))
    out.append(line([-18, 14, 18, 14], stroke=alpha("#4a5a80", 0.6), width=1.5))
    return out


def door_key():
    """The way out: a long dark-bronze key with a cog for a bow."""
    c = "#5aa06a"
    ol = darker(c, 0.6)
    out = [rect(-10, -3.5, 38, 7, 3, fill=_metal(c, -4, 4), stroke=ol, width=1.3),
           poly([16, 3, 16, 13, 21, 13, 21, 8, 26, 8, 26, 12, 30, 12, 30, 3], fill=_metal(c, 0, 12), stroke=ol,
                width=1.2)]
    pts = []
    for i in range(40):
        a = math.radians(i * 9)
        rr = 15 if (i % 4) in (0, 1) else 11.5
        pts += [-17 + rr * math.cos(a), rr * math.sin(a)]
    out += [poly(pts, fill=rad(-20, -4, 18, lighter(c, 0.5), c, (1, darker(c, 0.3))), stroke=ol, width=1.4,
                 join="round"),
            circle(-17, 0, 5, fill="#1a1410", stroke=ol, width=1)]
    return out


def steel_key():
    return key(STEEL, "triangle", 52, (0, 1, 1))


PICTURES = {
    "ws_spanner": spanner, "ws_matchbox": matchbox, "ws_pulley": pulley, "ws_plug_fuse": plug_fuse,
    "ws_belt": belt, "ws_magnifier": magnifier, "ws_steel_key": steel_key, "ws_bolt_cutters": bolt_cutters,
    "ws_tape_spool": tape_spool, "ws_hand_drill": hand_drill, "ws_coin": coin, "ws_tongs": tongs,
    "ws_handwheel": handwheel, "ws_stamp": stamp, "ws_clock_key": clock_key, "ws_pendulum": pendulum,
    "ws_torn_card": torn_card, "ws_mallet": mallet, "ws_gauge": gauge, "ws_crank": crank, "ws_tkey": tkey,
    "ws_bulb": bulb, "ws_memo": memo, "ws_door_key": door_key,
}

# the keys, whose locks are keyholes in their colour
KEY_COLOURS = {"ws_steel_key": STEEL, "ws_door_key": "#5aa06a"}


def register():
    for k, f in PICTURES.items():
        if pictures.ITEMS.get(k, f) is not f:
            raise ValueError("item picture %r is already taken" % k)
        pictures.ITEMS[k] = f


register()
