"""Level 1's item pictures (pictures.py has what they share): small drawings
centred on their origin, about 56 px across. PICTURES names them for the
level; the keys and the gear are drawn by pictures.py's key() and gear()."""
import math

from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS, BRASS_D, INK, star_points
from pictures import SILVER, SILVER_D, gear, item_metal, key, register

IRON = "#5b5f66"


# ---------------------------------------------------------------- keys


# ---------------------------------------------------------------- things

def screwdriver():
    return [rect(-2, -4, 28, 8, 2, fill=item_metal(SILVER, -4, 4), stroke=SILVER_D, width=1.2),
            poly([26, -4, 30, -2, 30, 2, 26, 4], fill=SILVER_D),
            rect(-28, -9, 28, 18, 7, fill=lin(0, -9, 0, 9, "#f07060", "#c0302a", (1, "#7a1a14")), stroke="#4a100a",
                 width=1.5),
            line([-22, -4, -6, -4], stroke=alpha("#ffffff", 0.4), width=2, cap="round"),
            rect(-4, -6, 6, 12, 1.5, fill="#2a2a2a")]


def letter():
    return [rect(-27, -19, 54, 38, 3, fill=lin(0, -19, 0, 19, "#fbf3dd", "#e6d3a8"), stroke="#8b6a3a", width=1.5),
            poly([-27, -19, 0, 4, 27, -19], fill="#efe0ba", stroke="#8b6a3a", width=1.3, join="round"),
            circle(0, 4, 7, fill=rad(-2, 2, 8, "#e0505a", "#a01c28"), stroke="#5a0c12", width=1),
            poly(star_points(0, 4, 4, 1.8), fill="#5a0c12")]


def battery():
    return [rect(-13, -24, 26, 48, 4, fill=lin(-13, 0, 13, 0, "#3a3a3a", "#707070", (1, "#222")), stroke=INK,
                 width=1.5),
            rect(-13, -24, 26, 16, 4, fill=lin(-13, 0, 13, 0, "#c8a030", "#f6dc93", (1, "#8a6410")), stroke=INK,
                 width=1.5),
            rect(-5, -29, 10, 5, 1.5, fill="#b0b6bc", stroke=INK, width=1),
            line([-5, 8, 5, 8], stroke="#f6dc93", width=2.2), line([0, 3, 0, 13], stroke="#f6dc93", width=2.2)]


def fuse():
    return [rect(-26, -8, 10, 16, 2, fill=item_metal(SILVER, -8, 8), stroke=SILVER_D, width=1.3),
            rect(16, -8, 10, 16, 2, fill=item_metal(SILVER, -8, 8), stroke=SILVER_D, width=1.3),
            rect(-17, -7, 34, 14, 5, fill=alpha("#d8f0ff", 0.55), stroke="#6a8aa0", width=1.3),
            path("M -16 0 L -8 -4 L -2 4 L 4 -4 L 10 4 L 16 0", stroke="#c08a20", width=1.6),
            rect(-15, -5, 30, 3, 1.5, fill=alpha("#ffffff", 0.6))]


def crank():
    return [path("M -22 16 L -22 -10 L 14 -10", stroke=darker(IRON, 0.5), width=8, cap="round", join="round"),
            path("M -22 16 L -22 -10 L 14 -10", stroke=lin(0, -14, 0, 20, "#a0a6ad", IRON), width=5, cap="round",
                 join="round"),
            rect(10, -15, 16, 10, 2, fill=item_metal(BRASS, -15, -5), stroke=INK, width=1.2),
            rect(-28, 10, 12, 18, 5, fill=lin(0, 10, 0, 28, "#b5743e", "#6e3e1c"), stroke=INK, width=1.3)]


def candle():
    return [ellipse(0, 22, 18, 5, fill=item_metal(BRASS, 18, 26), stroke=INK, width=1.2),
            rect(-8, -12, 16, 34, 3, fill=lin(-8, 0, 8, 0, "#fff8e8", "#f0e0c0", (1, "#d0bfa0")), stroke="#8a7a60",
                 width=1.2),
            path("M -8 -10 Q -4 -6 -2 -12 Q 2 -4 6 -10 L 8 -12 L -8 -12 Z", fill="#fffdf4"),
            line([0, -12, 0, -18], stroke=INK, width=1.5),
            path("M 0 -30 C 6 -22 5 -17 0 -16 C -5 -17 -6 -22 0 -30 Z", fill=rad(0, -20, 9, "#fff7c0", "#ff9a30"))]


def photo():
    return [rect(-26, -22, 52, 44, 2, fill="#fbf6ea", stroke="#8b7a5a", width=1.3),
            rect(-21, -17, 42, 28, 1, fill=lin(0, -17, 0, 11, "#7a8ea0", "#4a5a6a"), stroke="#3a4450", width=1),
            path("M -21 11 L -8 -4 L 0 4 L 9 -8 L 21 11 Z", fill="#2e3a44"),
            circle(12, -10, 4, fill="#e8e0c8"),
            path("M -6 14 Q 0 12 6 14", stroke="#a01c28", width=1.5),
            path("M 0 20 C -6 16 -6 12 -3 12 C -1 12 0 14 0 14 C 0 14 1 12 3 12 C 6 12 6 16 0 20 Z", fill="#c0303e")]


def lens():
    return [circle(0, 0, 22, fill=item_metal(BRASS, -22, 22), stroke=INK, width=1.5),
            circle(0, 0, 16, fill=rad(-5, -6, 20, "#eaf6ff", "#8fc0e0", (1, "#3a7aa8")), stroke=BRASS_D, width=1.5),
            path("M -9 -8 Q -4 -13 3 -12", stroke=alpha("#ffffff", 0.85), width=2.5, cap="round")]


def star_token(colour=BRASS):
    return [poly(star_points(1.5, 2.5, 25, 11), fill=alpha("#000000", 0.3)),
            poly(star_points(0, 0, 25, 11), fill=rad(-5, -6, 28, lighter(colour, 0.5), colour, (1, darker(colour, 0.3))),
                 stroke=darker(colour, 0.65), width=1.6, join="round"),
            poly(star_points(0, 0, 11, 5), fill=alpha("#ffffff", 0.3))]


def gem_stone(colour):
    top = [-15, -12, 15, -12, 23, -2, 0, 22, -23, -2]
    return [poly(top, fill=lin(-20, -12, 20, 22, lighter(colour, 0.55), colour, (1, darker(colour, 0.45))),
                 stroke=darker(colour, 0.65), width=1.4, join="round"),
            poly([-15, -12, 15, -12, 9, -2, -9, -2], fill=alpha("#ffffff", 0.4)),
            line([-23, -2, 23, -2], stroke=alpha(darker(colour, 0.6), 0.7), width=1),
            line([-9, -2, 0, 22, 9, -2], stroke=alpha(darker(colour, 0.6), 0.6), width=1)]


def slide():
    return [rect(-26, -20, 52, 40, 3, fill=lin(0, -20, 0, 20, "#f3eee0", "#cfc6b0"), stroke="#6a604a", width=1.4),
            rect(-17, -13, 34, 26, 1, fill=alpha("#bfe0f0", 0.8), stroke="#4a6a7a", width=1),
            poly([-17, 13, -17, -13, 17, 13], fill=alpha("#ffffff", 0.25)),
            poly([0, -8, 7, 6, -7, 6], fill=alpha("#2f8a4c", 0.8))]


def pocket_watch():
    return [circle(0, -22, 5, stroke=item_metal(SILVER), width=3),
            circle(0, 4, 22, fill=item_metal(SILVER, -18, 26), stroke=SILVER_D, width=1.6),
            circle(0, 4, 17, fill="#fffaf0", stroke=SILVER_D, width=1),
            line([0, 4, 0, -8], stroke=INK, width=2), line([0, 4, 8, 8], stroke=INK, width=1.6),
            circle(0, 4, 2, fill=INK)] + [circle(14 * math.cos(a), 4 + 14 * math.sin(a), 1.2, fill=INK)
                                          for a in [k * math.pi / 6 for k in range(12)]]


def hammer():
    return [rect(-4, -14, 8, 42, 3, fill=lin(-4, 0, 4, 0, "#c08a50", "#7a4a22"), stroke=INK, width=1.3),
            rect(-24, -26, 40, 14, 3, fill=item_metal(IRON, -26, -12), stroke="#222", width=1.5),
            poly([16, -26, 26, -30, 24, -19, 16, -12], fill=item_metal(IRON, -30, -12), stroke="#222", width=1.3)]


def oil_can():
    return [path("M -20 24 L -20 0 Q -20 -8 -10 -10 L 8 -10 Q 18 -8 18 0 L 18 24 Z",
                 fill=lin(-20, 0, 18, 0, "#e06a3a", "#b83a1a", (1, "#6e1e0a")), stroke=INK, width=1.5),
            poly([8, -8, 14, -12, 28, -28, 30, -26, 18, -6], fill=item_metal(SILVER, -28, -6), stroke=SILVER_D,
                 width=1.2),
            rect(-8, -16, 8, 6, 1, fill="#3a3a3a"),
            path("M -20 4 Q -32 8 -26 20 Q -24 22 -20 20", stroke="#3a3a3a", width=3),
            rect(-14, 4, 26, 10, 2, fill=alpha("#ffffff", 0.25))]


def knight():
    return [ellipse(0, 22, 18, 5, fill="#d8d2c4", stroke=INK, width=1.2),
            rect(-14, 14, 28, 8, 3, fill="#efe9dc", stroke=INK, width=1.2),
            path("M -10 14 C -12 2 -8 -6 -2 -10 L -12 -6 L -14 -12 C -8 -22 2 -28 10 -24 C 16 -18 16 -4 12 14 Z",
                 fill=lin(-14, -28, 16, 14, "#ffffff", "#d6cfbf"), stroke=INK, width=1.5, join="round"),
            circle(-2, -16, 1.8, fill=INK),
            path("M 4 -22 L 8 -30 L 10 -22", fill="#efe9dc", stroke=INK, width=1.2)]


def saturn():
    return [ellipse(0, 0, 28, 9, stroke="#c89a4a", width=4),
            circle(0, 0, 16, fill=rad(-5, -6, 20, "#f6dca0", "#d09040", (1, "#8a5a20")), stroke=INK, width=1.3),
            path("M -28 0 C -28 6 28 6 28 0", stroke="#e8c070", width=4),
            line([-14, -4, 14, -4], stroke=alpha("#8a5a20", 0.6), width=2),
            line([-15, 4, 15, 4], stroke=alpha("#8a5a20", 0.6), width=2)]


def scroll():
    return [rect(-20, -18, 40, 36, 1, fill=lin(0, -18, 0, 18, "#f4e4bc", "#d8bf88"), stroke="#8b6a3a", width=1.3),
            rect(-26, -24, 52, 9, 4.5, fill=lin(0, -24, 0, -15, "#b5743e", "#6e3e1c"), stroke=INK, width=1.3),
            rect(-26, 15, 52, 9, 4.5, fill=lin(0, 15, 0, 24, "#b5743e", "#6e3e1c"), stroke=INK, width=1.3),
            path("M -12 -8 Q -4 -2 4 -8 Q 10 -12 12 -4", stroke="#8a4a2a", width=1.5),
            path("M -2 -4 L 2 -4 M 0 -6 L 0 -2", stroke="#a01c28", width=1.5),
            poly([-10, 6, 10, 6, 0, -2], stroke=alpha("#3b4f80", 0.8), width=1.3)]


def pliers():
    return [path("M -26 18 Q -12 6 -4 -2", stroke="#8a1a14", width=8, cap="round"),
            path("M -14 26 Q -6 10 -2 2", stroke="#8a1a14", width=8, cap="round"),
            path("M -26 18 Q -12 6 -4 -2", stroke="#d0443a", width=5, cap="round"),
            path("M -14 26 Q -6 10 -2 2", stroke="#d0443a", width=5, cap="round"),
            path("M -4 -2 L 22 -26 L 26 -22 L 2 2 Z", fill=item_metal(SILVER, -26, 2), stroke=SILVER_D, width=1.3),
            path("M -2 2 L 20 -16 L 24 -12 L 2 6 Z", fill=item_metal(SILVER, -16, 6), stroke=SILVER_D, width=1.3),
            circle(0, 1, 4, fill=SILVER_D, stroke=INK, width=1)]


PICTURES = {
    "winding_key": lambda: key(BRASS, "butterfly", 48, (1, 0)),
    "silver_key": lambda: key(SILVER, "square", 52, (1, 1, 0)),
    "screwdriver": screwdriver,
    "gear": lambda: gear(24),
    "bronze_key": lambda: key("#b8733a", "clover", 50, (0, 1, 1)),
    "letter": letter,
    "battery": battery,
    "fuse": fuse,
    "crank": crank,
    "candle": candle,
    "blue_key": lambda: key("#4a86d8", "round", 50, (1, 0, 1)),
    "photo": photo,
    "lens": lens,
    "green_key": lambda: key("#3fa85a", "triangle", 52, (0, 1, 0)),
    "star_token": lambda: star_token(),
    "red_key": lambda: key("#d8484a", "diamond", 50, (1, 1, 1)),
    "sapphire": lambda: gem_stone("#3a6ee0"),
    "iron_key": lambda: key("#6a6e76", "round", 56, (1, 0, 0, 1)),
    "slide": slide,
    "pocket_watch": pocket_watch,
    "hammer": hammer,
    "oil_can": oil_can,
    "knight": knight,
    "saturn": saturn,
    "scroll": scroll,
    "pliers": pliers,
    "ruby": lambda: gem_stone("#d0283a"),
    "gold_key": lambda: key("#f0c030", "ornate", 56, (1, 0, 1, 1)),
}

KEY_COLOURS = {"winding_key": BRASS, "silver_key": SILVER, "bronze_key": "#b8733a", "blue_key": "#4a86d8",
               "green_key": "#3fa85a", "red_key": "#d8484a", "iron_key": "#6a6e76", "gold_key": "#f0c030"}


register(PICTURES)
