"""Level 1's things for its zoom spots (the study, the library, the map room
and the attic), built from the shared furniture (furniture.py) and drawn for
an amount t in a thing's own coordinates."""
import math

from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect, xform
from draw import BRASS, BRASS_D, BRASS_L, INK
from furniture import cut_left, cut_top, drawer, ease, floor_shadow, glow, leaf, legs, lerp, lid, metal, studs, wood
from pictures import picture, recess
from spots import MARKS, Prop, T, clue_card, mark

DARK = "#140d08"


def books(x0, x1, y_bottom, h, seed=0, skip=None):
    cols = ["#8e2f2f", "#2f5e8e", "#3f7a3a", "#b08a2e", "#6a3f86", "#a0522d", "#2e6d6d", "#5a4a3a"]
    out = []
    x = x0
    k = seed
    while x < x1 - 10:
        bw = 12 + (k * 7) % 10
        bh = h - (k * 5) % 14
        c = cols[k % len(cols)]
        if skip is None or not (skip[0] <= x <= skip[1]):
            out.append(rect(x, y_bottom - bh, bw, bh, 1.5, fill=lin(x, 0, x + bw, 0, lighter(c, 0.2), darker(c, 0.3)),
                            stroke=alpha(INK, 0.8), width=1))
            out.append(line([x + 2, y_bottom - bh + 8, x + bw - 2, y_bottom - bh + 8], stroke=alpha(BRASS_L, 0.6),
                            width=1.2))
        x += bw + 2
        k += 1
    return out


# ---------------------------------------------------------------- things
# Each returns a Prop. socket: the lock or the tap; anchor: where the yield lies.

def chess_box(wood_c="#5a3218"):
    """A chess box on a little table; a knight's square, a drawer in front."""
    def draw(t):
        out = floor_shadow(0, 172, 300) + legs(-130, 130, 70, 170, darker(wood_c, 0.1), 16)
        out.append(rect(-150, 60, 300, 16, 3, fill=wood(60, 76, wood_c, True), stroke=INK, width=2))
        out.append(rect(-140, -30, 280, 92, 5, fill=wood(-140, 140, wood_c), stroke=INK, width=2))
        top = [-140, -30, 140, -30, 112, -92, -112, -92]
        out.append(poly(top, fill="#2a1a10", stroke=INK, width=2))
        for r in range(4):
            for c in range(8):
                if (r + c) % 2 == 0:
                    continue
                y0, y1 = -92 + r * 15.5, -92 + (r + 1) * 15.5
                def xa(y, u):
                    half = lerp(112, 140, (y + 92) / 62)
                    return -half + 2 * half * u
                out.append(poly([xa(y0, c / 8), y0, xa(y0, (c + 1) / 8), y0, xa(y1, (c + 1) / 8), y1,
                                 xa(y1, c / 8), y1], fill="#efe2c2"))
        for (px, py, col) in ((-80, -78, "#2a2a2a"), (-30, -64, "#f4efe4"), (20, -82, "#2a2a2a")):
            out += [ellipse(px, py + 8, 9, 3, fill=alpha("#000", 0.4)), rect(px - 6, py - 10, 12, 18, 5, fill=col,
                                                                            stroke=INK, width=1.2),
                    circle(px, py - 13, 6, fill=col, stroke=INK, width=1.2)]
        if t > 0:   # the knight stays on the square it was set on
            out += xform(picture("knight"), 70, -62, 1.0)
        d, inside = drawer(-110, -12, 220, 60, t, lighter(wood_c, 0.15))
        return out + d
    return Prop(draw, (-150, -100, 150, 172), socket=(70, -62), anchor=(0, 12), item_scale=1.0)


def music_box(body="#7a2a3a"):
    """A music box: the winding key goes in its side; the lid lifts and a card
    rises on a post (t 1..2)."""
    def draw(t):
        out = floor_shadow(0, 92, 300)
        lt = min(1, t)
        out += lid(-130, -10, 260, lt, body, thick=26, depth=90, inner="#3a1a20")
        if t > 1:
            ct = ease(t - 1)
            cy = -10 - 110 * ct
            out.append(rect(-4, cy + 60, 8, -10 - (cy + 60) + 6, 2, fill=metal(0, 1, BRASS)))
            out += clue_card(-150, cy - 40, 300, 100, "sun", [7, 4, 10], size=46)
        out.append(rect(-130, -10, 260, 100, 6, fill=wood(-130, 130, body), stroke=INK, width=2))
        out.append(rect(-118, 2, 236, 76, 4, stroke=alpha(BRASS_L, 0.7), width=2))
        for cx in (-96, 96):
            out += [circle(cx, 40, 10, fill=metal(30, 50, BRASS), stroke=INK, width=1.2)]
        out += [path("M -40 40 Q -20 18 0 40 Q 20 62 40 40", stroke=alpha(BRASS_L, 0.85), width=3),
                circle(0, 40, 5, fill=BRASS)]
        # the winding hole on the right end
        out += [rect(124, 26, 14, 28, 3, fill=metal(26, 54, BRASS), stroke=INK, width=1.2)]
        return out
    return Prop(draw, (-140, -60, 140, 100), socket=(150, 40), tmax=2, item_scale=1.0)


def magic_lantern():
    """A projector on a stand and a screen: the slide goes in, the lamp lights
    and the screen shows what the slide holds."""
    def draw(t):
        e = ease(t)
        out = []
        # screen on the wall
        out += [rect(-20, -150, 330, 220, 4, fill="#efe9dc", stroke="#5a4a3a", width=3),
                rect(-30, -160, 350, 12, 5, fill=metal(-160, -148, "#4a4a4a"), stroke=INK, width=1.5)]
        if e > 0.05:
            out.append(poly([-140, -62, -20, -150, -20, 70, -140, -30], fill=alpha("#fff6c8", 0.35 * e)))
            out.append(rect(-18, -148, 326, 216, 3, fill=alpha("#fff6c8", 0.45 * e)))
        if e > 0.4:
            k = min(1, (e - 0.4) / 0.5)
            col = alpha("#1f5e33", k)
            out += [P_MARK("triangle", 30, -105, 30, k)]
            for i, n in enumerate((6, 3, 8)):
                out.append(T(str(n), 70 + i * 75, -120, 70, size=64, color=col))
            out.append(T("Map room: the triangle lock", -10, 20, 310, size=17, color=alpha("#3a2a1a", k), bold=False,
                         italic=True))
        # the projector on its stand
        out += floor_shadow(-190, 172, 150) + legs(-245, -135, 30, 170, "#4a2c18", 12)
        out += [rect(-255, 20, 130, 14, 3, fill=wood(20, 34, "#6e4326", True), stroke=INK, width=2),
                rect(-250, -70, 110, 90, 8, fill=metal(-70, 20, "#3a4a5a"), stroke=INK, width=2),
                rect(-140, -60, 24, 36, 4, fill=metal(-60, -24, BRASS), stroke=INK, width=1.5),
                ellipse(-114, -42, 6, 18, fill=alpha("#fff6c8", 0.9) if e > 0.05 else "#2a3440", stroke=INK,
                        width=1.5),
                rect(-222, -98, 24, 30, 3, fill=metal(-98, -68, "#3a4a5a"), stroke=INK, width=1.5),
                rect(-226, -104, 32, 8, 2, fill="#2a2a2a"),
                rect(-205, -74, 40, 8, 2, fill="#120c08", stroke=alpha(BRASS_L, 0.5), width=1)]
        return out
    return Prop(draw, (-260, -160, 320, 172), socket=(-185, -70), item_scale=0.9)


def P_MARK(kind, cx, cy, r, a=1.0, colour=None):
    sh = mark(kind, cx, cy, r, colour)
    if a < 1:
        sh = [dict(s, fill=alpha(colour or MARKS[kind], a)) if "fill" in s else s for s in sh]
        sh = [dict(s, stroke=alpha(INK, a)) for s in sh]
    return {"_group": sh}


def star_painting(colour, count, name):
    """A framed night sky with count stars in one colour; its plate names the
    colour beside the number."""
    def draw(t):
        out = [rect(-168, -140, 344, 262, 4, fill=alpha("#000000", 0.35)),
               rect(-176, -150, 344, 262, 6, fill=lin(0, -150, 0, 112, BRASS_L, BRASS_D), stroke=INK, width=2.5),
               rect(-156, -130, 304, 222, 2, fill=lin(0, -130, 0, 92, "#0f1838", "#2c3d70"), stroke=INK, width=1.5),
               path("M -156 92 L -100 40 L -60 60 L -10 20 L 40 56 L 90 30 L 148 70 L 148 92 Z", fill="#141c2c")]
        pts = [(-120, -90), (-60, -40), (0, -100), (60, -60), (110, -100), (-20, 0), (90, 10)]
        for x, y in pts[:count]:
            out += mark("star", x, y, 16, colour)
        for k, (x, y) in enumerate(((-140, -110), (-90, -10), (30, -20), (130, -30), (-40, -115), (70, -115))):
            out.append(circle(x, y, 1.6 + k % 2, fill="#fff6dc"))
        out += [rect(-102, 120, 196, 40, 5, fill=lin(0, 120, 0, 160, BRASS_L, BRASS_D), stroke=INK, width=2)]
        out.append(T(name, -98, 126, 66, size=22, color=INK))
        out += mark("star", -16, 140, 13, colour)
        out.append(T("= %d" % count, 0, 127, 78, size=28, color=INK))   # clear of the plate's edge
        return out
    return Prop(draw, (-176, -150, 168, 160))


def lap_desk(wood_c="#5a3a22", key_c="#4a86d8"):
    """A writing box with a sloped lid and a keyhole in front."""
    def draw(t):
        out = floor_shadow(0, 112, 320)
        out += lid(-150, -30, 300, t, wood_c, thick=24, depth=96, inner="#2a1a10")
        out += [poly([-150, -30, 150, -30, 156, 100, -156, 100], fill=wood(-150, 150, wood_c), stroke=INK, width=2),
                rect(-140, -20, 280, 10, 2, fill=alpha(BRASS, 0.6)),
                rect(-150, 90, 306, 12, 3, fill=darker(wood_c, 0.3), stroke=INK, width=1.5)]
        out += [rect(-14, 10, 28, 40, 4, fill=metal(10, 50, BRASS), stroke=INK, width=1.2)]
        for cx in (-120, 120):
            out.append(rect(cx - 10, -28, 20, 30, 3, fill=metal(-28, 2, BRASS), stroke=INK, width=1.2))
        return out
    return Prop(draw, (-156, -60, 156, 112), socket=(0, 30), anchor=(0, -52), item_scale=1.3)


def wall_safe(door="#4a5058", mark_kind="moon"):
    """A safe set in the wall: a square door with the lock's dial plate."""
    def draw(t):
        out = [rect(-150, -150, 300, 300, 10, fill=lin(0, -150, 0, 150, "#3a3f45", "#1e2226"), stroke=INK, width=3),
               rect(-130, -130, 260, 260, 4, fill="#0e1012", stroke=INK, width=2),
               rect(-120, 40, 240, 10, 2, fill="#3a3f45")]
        out += leaf(-130, -130, 260, 260, t, door, hinge="left", knob=None, panels=1)
        if t < 0.3:
            out += [circle(0, 0, 62, fill=metal(-62, 62, "#8d949c"), stroke=INK, width=2.5),
                    circle(0, 0, 50, fill=metal(-50, 50, "#3d434a"), stroke=INK, width=1.5)]
            out += mark(mark_kind, 0, 0, 28)
            out += [rect(78, -40, 18, 80, 6, fill=metal(-40, 40, BRASS), stroke=INK, width=1.5)]
        return out
    p = Prop(draw, (-150, -150, 150, 150), socket=(0, 0), anchor=(0, 0), item_scale=1.4)
    p.rests_on = 40   # the shelf inside
    return p


def desk_lamp(share_colour, share_n, share_name):
    """A desk lamp with a pull chain over a blotter; its light shows a number
    and the colour it is for, written in the blotter."""
    def draw(t, room=False):
        e = ease(t)
        out = [] if room else [poly([-270, 60, 270, 60, 294, 172, -294, 172], fill=wood(60, 172, "#6e4326", True),
                                    stroke=INK, width=2),
                               poly([-150, 80, 150, 80, 165, 150, -165, 150],
                                    fill=lin(0, 80, 0, 150, "#2f5a3a", "#1f3e28"), stroke=INK, width=2)]
        if e > 0.05 and room:
            out.append(poly([110, -40, 250, -40, 270, 60, 90, 60], fill=alpha("#ffe9a8", 0.3 * e)))
        if not room:   # a card on the blotter, blank until the lamp shines on it
            out.append(rect(-214, 86, 292, 56, 4, fill=lin(0, 86, 0, 142, "#fbf4de", "#e8d6aa"), stroke="#6a4a22",
                            width=1.5))
        if e > 0.05 and not room:
            out.append(poly([60, -40, 200, -40, 240, 150, -150, 150], fill=alpha("#ffe9a8", 0.28 * e)))
            k = min(1, e * 1.4)
            out.append(T(share_name, -208, 100, 120, size=26, color=alpha(INK, k)))
            out.append(P_MARK("star", -74, 114, 22, k, share_colour))
            out.append(T("= %d" % share_n, -46, 90, 110, size=40, color=alpha(INK, k)))
        out += [ellipse(180, 60, 60, 12, fill=metal(50, 70, BRASS_D), stroke=INK, width=1.5),
                rect(174, -50, 12, 110, 3, fill=metal(0, 1, BRASS), stroke=INK, width=1.2),
                path("M 90 -40 L 270 -40 L 240 -110 L 120 -110 Z", fill=lin(0, -110, 0, -40, "#3c7a4a", "#1f4a2a"),
                     stroke=INK, width=2),
                ellipse(180, -40, 90, 10, fill=alpha("#fff6c8", 0.95) if e > 0.05 else "#2a2a20", stroke=INK,
                        width=1.5)]
        cy = -40 + 70 + 16 * math.sin(math.pi * min(1, t * 2))
        out += [line([240, -40, 240, cy], stroke="#b0b6bc", width=2)]
        return out
    return Prop(draw, (-294, -110, 294, 172), socket=(240, 40), item_scale=1.0, room=lambda t: draw(t, True))


def vent_grille():
    """An air vent held by four screws; the grille drops open on its bottom edge."""
    def draw(t):
        e = ease(t)
        out = [rect(-130, -90, 260, 180, 6, fill="#3a3a3a", stroke=INK, width=2),
               rect(-112, -72, 224, 144, 2, fill=lin(0, -72, 0, 72, "#050505", "#1a1a1a"))]
        h = 160 * (1 - e * 0.85)
        y0 = 80 - h
        out.append(rect(-120, y0, 240, h, 4, fill=metal(y0, y0 + h, "#9aa0a6"), stroke=INK, width=2))
        n = 8
        for i in range(n):
            yy = y0 + 14 + i * (h - 28) / (n - 1)
            out.append(line([-104, yy, 104, yy], stroke="#2a2e33", width=max(1, 7 * (1 - e * 0.7))))
        if e < 0.2:
            for sx, sy in ((-106, -66), (106, -66), (-106, 66), (106, 66)):
                out += [circle(sx, sy, 8, fill=metal(sy - 8, sy + 8, "#cfd4da"), stroke=INK, width=1.2),
                        line([sx - 5, sy, sx + 5, sy], stroke=INK, width=2)]
        return out
    return Prop(draw, (-130, -90, 130, 90), socket=(106, -66), anchor=(0, -20), item_scale=1.4)


def glass_bookcase(wood_c="#4a2a18", key_c="#b8733a"):
    """A bookcase with a glazed door and a keyhole on its edge."""
    def draw(t):
        out = floor_shadow(0, 168, 280)
        out += [rect(-130, -160, 260, 326, 5, fill=wood(-130, 130, wood_c), stroke=INK, width=2),
                rect(-140, -168, 280, 14, 3, fill=lighter(wood_c, 0.2), stroke=INK, width=2),
                rect(-112, -140, 224, 290, 2, fill="#1e120a", stroke=INK, width=1.5)]
        for i, sy in enumerate((-70, 0, 80, 150)):
            out.append(rect(-112, sy, 224, 8, 1, fill=lighter(wood_c, 0.1), stroke=alpha(INK, 0.7), width=1))
            if i != 1:
                out += books(-108, 108, sy, 60, seed=i * 3)
        out += books(-108, -30, 0, 60, seed=5) + books(60, 108, 0, 60, seed=9)
        out += leaf(-112, -140, 224, 290, t, wood_c, hinge="left", glass=True, knob=None)
        return out
    p = Prop(draw, (-140, -168, 140, 168), socket=(98, 10), anchor=(15, -22), item_scale=1.2)
    p.rests_on = 0   # the shelf with the gap in its books
    return p


def strongbox(body="#3a4a40", mark_kind="sun"):
    """An iron-bound strongbox with a dial plate on its front."""
    def draw(t):
        out = floor_shadow(0, 130, 360)
        out += lid(-160, -40, 320, t, body, thick=34, depth=80, inner="#101410", dome=16)
        out += [rect(-160, -40, 320, 160, 8, fill=metal(-40, 120, body), stroke=INK, width=2.5)]
        for x in (-130, 130):
            out.append(rect(x - 10, -40, 20, 160, 2, fill=metal(-40, 120, "#2a2e33"), stroke=INK, width=1.2))
            out += studs(x, x, -30, 2, 3) + [circle(x, 20, 3.5, fill=BRASS_D), circle(x, 80, 3.5, fill=BRASS_D)]
        # the plate: the dial plate covers its top, "3 dials" stays in view below
        out += [rect(-70, -24, 140, 126, 8, fill=metal(-24, 102, "#9aa0a6"), stroke=INK, width=2)]
        out += mark(mark_kind, 0, 26, 26)
        out += [T("3 dials", -70, 79, 140, size=15, color=INK, bold=True)]
        return out
    p = Prop(draw, (-166, -100, 166, 130), socket=(0, 26), anchor=(0, -55), item_scale=1.2)
    p.rests_on = -40   # the box's rim
    return p


def chained_book():
    """A big book on a lectern, shut with a chain and a padlock."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 200)
        out += [poly([-30, 40, 30, 40, 50, 160, -50, 160], fill=wood(-50, 50, "#5a3218"), stroke=INK, width=2),
                rect(-80, 156, 160, 14, 4, fill=wood(156, 170, "#4a2a14", True), stroke=INK, width=2),
                poly([-220, -30, 220, -30, 240, 50, -240, 50], fill=wood(-30, 50, "#6e4326", True), stroke=INK,
                     width=2)]
        # the pages, then the cover that swings open to the left
        out += [poly([-190, -110, 190, -110, 205, 30, -205, 30], fill=lin(0, -110, 0, 30, "#fbf4de", "#e0cfa5"),
                     stroke="#6a4a22", width=2)]
        if e > 0.3:
            out += [poly([-30, -90, 30, -90, 36, 10, -36, 10], fill="#2a1a10", stroke=INK, width=1.5)]
            for i in range(6):
                out.append(line([-180, -90 + i * 18, -50, -90 + i * 18], stroke=alpha("#5a4a3a", 0.5), width=2))
        cw = 400 * (1 - e * 1.1)
        if cw > 6:
            out.append(poly([-200, -115, -200 + cw, -115, -200 + cw + 12 * (1 - e), 30, -200, 30],
                            fill=lin(-200, 0, 200, 0, "#7a1e22", "#a8343a", (1, "#5a1216")), stroke=INK, width=2))
            if cw > 200:   # brass corners on the cover
                x1 = -200 + cw
                for (px, py, dx, dy) in ((-190, -105, 1, 1), (x1 - 10, -105, -1, 1), (-190, 20, 1, -1),
                                         (x1 - 10, 20, -1, -1)):
                    out.append(line([px, py + 22 * dy, px, py, px + 22 * dx, py], stroke=BRASS_L, width=3))
        elif e > 0:
            out.append(poly([-200, -115, -240 - 80 * e, -125, -250 - 80 * e, 36, -200, 30],
                            fill=lin(-300, 0, -200, 0, "#5a1216", "#7a1e22"), stroke=INK, width=2))
        if e < 0.5:
            a = 1 - e * 2
            ch = alpha("#9aa0a6", a)
            for i in range(9):
                out.append(ellipse(-180 + i * 45, -40 + 12 * (i % 2), 18, 8, stroke=ch, width=6))
            out += [rect(-24, -36 + 80 * e, 48, 40, 6, fill=alpha("#b08a2e", a), stroke=alpha(INK, a), width=2),
                    path("M -14 %g L -14 %g Q 0 %g 14 %g L 14 %g" % (-36 + 80 * e, -52 + 80 * e, -66 + 80 * e,
                                                                     -52 + 80 * e, -36 + 80 * e),
                         stroke=alpha("#9aa0a6", a), width=5)]
        return out
    return Prop(draw, (-240, -125, 240, 170), socket=(-90, -36), anchor=(0, -42), item_scale=1.0)


def puzzle_box(clue, colours, solution):
    """A brass-cornered box with three coloured dials in front; solved, its lid
    lifts and a card stands inside."""
    def draw(t):
        out = floor_shadow(0, 140, 420)
        out += [poly([-60, 110, 60, 110, 80, 140, -80, 140], fill=wood(-80, 80, "#4a2a14"), stroke=INK, width=2)]
        out += lid(-200, -50, 400, t, "#6a3a5a", thick=30, depth=80, inner="#1a0a14")
        if t > 0.4:
            k = ease((t - 0.4) / 0.6)
            cy = -40 - 90 * k
            out += clue_card(-130, cy - 36, 260, 86, clue[0], clue[1], size=44)
        out += [rect(-200, -50, 400, 160, 8, fill=wood(-200, 200, "#6a3a5a"), stroke=INK, width=2.5)]
        for cx in (-200, 200):
            out += [poly([cx, -50, cx + (24 if cx < 0 else -24), -50, cx, -26], fill=BRASS, stroke=INK, width=1),
                    poly([cx, 110, cx + (24 if cx < 0 else -24), 110, cx, 86], fill=BRASS, stroke=INK, width=1)]
        for (dx, dy), col, n in zip(((-110, 48), (0, 48), (110, 48)), colours, solution):
            out += [circle(dx, dy, 44, fill=col, stroke=INK, width=2.5), circle(dx, dy, 34, fill="#f4ead0")]
            if t > 0:   # solved: the dials stay where they opened
                out.append(T(str(n), dx - 34, dy - 24, 68, size=38, color=INK))
        out += [rect(-170, -36, 340, 26, 6, fill=alpha("#000000", 0.2))]
        out += mark("star", -150, -23, 10) + mark("star", 150, -23, 10)
        out.append(T("The star lock", -130, -36, 260, size=17, color=BRASS_L, bold=False, italic=True))
        return out
    p = Prop(draw, (-206, -90, 206, 140), item_scale=1.0)
    p.dials = [(-110, 48), (0, 48), (110, 48)]
    p.dial_scale = 1.0
    return p


def grandfather_clock():
    """A long-case clock: a winding hole in its face, a glazed case door."""
    def draw(t):
        out = floor_shadow(0, 170, 180)
        out += [rect(-70, -80, 140, 250, 4, fill=wood(-70, 70, "#5a3218"), stroke=INK, width=2),
                rect(-90, -170, 180, 96, 10, fill=wood(-90, 90, "#6e3e1c"), stroke=INK, width=2),
                path("M -90 -150 Q 0 -190 90 -150", stroke=BRASS_D, width=5),
                circle(0, -122, 40, fill=rad(-6, -130, 44, "#fffaf0", "#e8dcc0"), stroke=BRASS_D, width=3)]
        for k in range(12):
            a = math.radians(k * 30)
            out.append(circle(32 * math.sin(a), -122 - 32 * math.cos(a), 2, fill=INK))
        out += [line([0, -122, 0, -148], stroke=INK, width=3), line([0, -122, 18, -112], stroke=INK, width=2.5),
                circle(14, -132, 5, fill="#120c08", stroke=BRASS_D, width=1.2),
                rect(-50, -60, 100, 200, 3, fill="#1a0f08", stroke=INK, width=1.5)]
        sw = 18 * math.sin(t * 6) if t < 1 else 0
        out += [line([0, -60, sw, 80], stroke=BRASS_D, width=3),
                circle(sw, 92, 16, fill=metal(76, 108, BRASS), stroke=INK, width=1.5)]
        out += leaf(-50, -60, 100, 200, t, "#5a3218", hinge="left", glass=True, knob=BRASS)
        return out
    p = Prop(draw, (-90, -190, 90, 170), socket=(14, -132), anchor=(28, 108), item_scale=1.1)
    p.rests_on = 140   # the case's floor
    return p


def fuse_box():
    """A fuse box with one empty holder; with the fuse in, its lamp and the
    mark of the lift upstairs light up."""
    def draw(t):
        e = ease(t)
        out = [rect(-150, -150, 300, 300, 8, fill=metal(-150, 150, "#5d646c"), stroke=INK, width=3),
               rect(-130, -130, 260, 200, 4, fill="#2a2e33", stroke=INK, width=2)]
        for i, x in enumerate((-80, 0, 80)):
            out += [rect(x - 32, -110, 64, 150, 4, fill="#e8e0cc", stroke=INK, width=1.5),
                    rect(x - 10, -104, 20, 14, 2, fill="#9aa0a6"), rect(x - 10, 20, 20, 14, 2, fill="#9aa0a6")]
            if i != 1:   # the fuses already in
                out.append(rect(x - 7, -90, 14, 110, 4, fill=alpha("#d8f0ff", 0.7), stroke="#6a8aa0", width=1.3))
        if e > 0.05:
            out += [rect(-7, -90, 14, 110, 4, fill=alpha("#d8f0ff", 0.8), stroke="#6a8aa0", width=1.3)]
        lamp = "#ffd23a" if e > 0.5 else "#4a4430"
        out += [circle(-80, 110, 18, fill=lamp, stroke=INK, width=2)]
        if e > 0.5:
            out += glow(-80, 110, 50, "#ffd23a", 0.6)
        out += mark("bolt", 20, 110, 24, "#ffd23a" if e > 0.5 else "#6a6040")
        out.append(T("Attic lift", 50, 96, 90, size=16, color="#f8ecd2" if e > 0.5 else "#8a8a80", bold=True))
        return out
    return Prop(draw, (-150, -150, 150, 150), socket=(0, -35), item_scale=1.0)


def card_catalogue(wood_c="#6e4326", key_c="#3fa85a"):
    """A card catalogue: rows of small drawers; one of them locked."""
    def draw(t):
        out = floor_shadow(0, 170, 320) + legs(-150, 150, 90, 170, darker(wood_c, 0.2), 16)
        out += [rect(-160, -150, 320, 250, 5, fill=wood(-160, 160, wood_c), stroke=INK, width=2),
                rect(-170, -160, 340, 14, 3, fill=lighter(wood_c, 0.2), stroke=INK, width=2)]
        for r in range(3):
            for c in range(3):
                if (r, c) == (1, 1):
                    continue
                x, y = -146 + c * 98, -136 + r * 76
                out += [rect(x, y, 88, 64, 3, fill=wood(x, x + 88, lighter(wood_c, 0.08)), stroke=INK, width=1.5),
                        rect(x + 28, y + 10, 32, 14, 1, fill="#f4ead0", stroke=alpha(INK, 0.6), width=1),
                        rect(x + 34, y + 34, 20, 8, 3, fill=metal(y + 34, y + 42, BRASS), stroke=INK, width=1)]
        d, inside = drawer(-48, -60, 88, 64, t, lighter(wood_c, 0.08), reach=1.4)
        return out + d
    return Prop(draw, (-170, -160, 170, 170), socket=(-4, -16), anchor=(-4, -20), item_scale=0.9)


def secret_shelf():
    """A bookshelf: one red book pulls out; the middle shelves slide aside on a
    niche holding a small box with a gem-shaped lock (t 1..2 opens the box)."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = floor_shadow(0, 170, 360)
        out += [rect(-180, -165, 360, 335, 5, fill=wood(-180, 180, "#4e2e18"), stroke=INK, width=2),
                rect(-160, -145, 320, 295, 2, fill="#1e120a")]
        for sy in (-80, 0, 80, 160):
            out.append(rect(-160, sy - 4, 320, 8, 1, fill="#6e4326"))
        out += books(-156, 156, -84, 56, seed=1) + books(-156, 156, 156, 56, seed=7)
        # the niche behind the middle
        out += [rect(-100, -76, 200, 152, 3, fill="#0e0804", stroke=INK, width=1.5)]
        bx = [poly([-60, 70, 60, 70, 60, 10, -60, 10], fill=wood(-60, 60, "#7a4a26"), stroke=INK, width=2)]
        out += lid(-60, 10, 120, e2, "#7a4a26", thick=16, depth=50)
        out += bx + xform(recess("ruby"), 0, 40, 1.0)
        if t > 1:   # the ruby sits in the recess it was pressed into
            out += xform(picture("ruby"), 0, 40, 1.0)
        dx = -290 * e1
        slide = [rect(-160 + dx, -76, 320, 152, 2, fill="#1e120a")]
        slide += books(-156 + dx, 156 + dx, -4, 70, seed=3, skip=(40 + dx, 70 + dx))
        slide += books(-156 + dx, 156 + dx, 76, 70, seed=11)
        slide.append(rect(-160 + dx, -4, 320, 8, 1, fill="#6e4326"))
        rb = 52 + dx
        slide += [rect(rb - 2, -74, 22, 70, 2, fill=lin(rb, 0, rb + 22, 0, "#d04040", "#7a1a1a"), stroke=INK,
                       width=1.5), line([rb + 2, -64, rb + 16, -64], stroke=BRASS_L, width=2)]
        out += cut_left(slide, -160)
        # the shelf's sides stay in front
        out += [rect(-180, -145, 20, 295, 2, fill=wood(-180, -160, "#4e2e18"), stroke=INK, width=1.5),
                rect(160, -145, 20, 295, 2, fill=wood(160, 180, "#4e2e18"), stroke=INK, width=1.5)]
        return out
    p = Prop(draw, (-180, -165, 180, 170), socket=(61, -40), anchor=(0, 6), tmax=2, item_scale=1.0)
    p.socket2 = (0, 40)
    return p


def plan_chest(wood_c="#3e5a48", mark_kind="triangle"):
    """A low chest of wide flat drawers for star charts; the top one has a dial
    plate."""
    def draw(t):
        out = floor_shadow(0, 160, 420) + legs(-190, 190, 120, 160, darker(wood_c, 0.3), 18)
        out += [rect(-200, -100, 400, 224, 5, fill=wood(-200, 200, wood_c), stroke=INK, width=2),
                rect(-210, -112, 420, 14, 3, fill=lighter(wood_c, 0.2), stroke=INK, width=2)]
        for i in range(1, 3):
            y = -90 + i * 70
            out += [rect(-186, y, 372, 60, 3, fill=wood(y, y + 60, lighter(wood_c, 0.05), True), stroke=INK,
                         width=1.5),
                    rect(-30, y + 24, 60, 10, 4, fill=metal(y + 24, y + 34, BRASS), stroke=INK, width=1)]
        d, _ = drawer(-186, -90, 372, 60, t, lighter(wood_c, 0.05), knob=None, reach=1.5)
        out += d
        if t < 0.2:
            out += [rect(-50, -86, 100, 52, 6, fill=metal(-86, -34, "#9aa0a6"), stroke=INK, width=1.5)]
            out += mark(mark_kind, 0, -60, 18)
        return out
    return Prop(draw, (-210, -112, 210, 160), socket=(0, -60), anchor=(0, -60), item_scale=1.3)


def chalkboard(colour, n, name):
    """A blackboard with star sketches; one star in colour with its number,
    and the colour's name over it."""
    def draw(t):
        out = [rect(-220, -150, 440, 290, 6, fill=wood(-220, 220, "#6e4326"), stroke=INK, width=2.5),
               rect(-204, -134, 408, 250, 3, fill=lin(0, -134, 0, 116, "#23352c", "#1a2a22"), stroke=INK, width=1.5),
               rect(-210, 130, 420, 14, 3, fill=lighter("#6e4326", 0.15), stroke=INK, width=1.5),
               rect(120, 118, 40, 12, 2, fill="#f4f0e8")]
        chalk = alpha("#f0f0e6", 0.8)
        pts = [(-180, -100), (-130, -60), (-150, 0), (-90, 20), (-40, -30)]
        out.append(line([v for p_ in pts for v in p_], stroke=chalk, width=2.5))
        for x, y in pts:
            out.append(circle(x, y, 4, fill=chalk))
        out += [path("M -170 70 Q -100 40 -30 80", stroke=chalk, width=2.5),
                T("orbit = 2 pi r", -190, 86, 200, size=18, color=chalk, bold=False, align="left", italic=True)]
        out += mark("star", 40, -20, 40, colour)
        out.append(T(name, -20, -100, 120, size=26, color=colour))
        out.append(T("= %d" % n, 76, -52, 120, size=56, color=colour))
        for i in range(n):
            out += mark("star", 40 + i * 34, 50, 12, colour)
        return out
    return Prop(draw, (-220, -150, 220, 144))


def telescope():
    """A brass telescope on a cabinet stand; its eyepiece is empty. With the
    lens in, the tube lifts and the stand's drawer opens."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 260)
        out += [rect(-110, 40, 220, 128, 5, fill=wood(-110, 110, "#4a2c18"), stroke=INK, width=2),
                rect(-120, 30, 240, 14, 3, fill=wood(30, 44, "#6e4326", True), stroke=INK, width=2)]
        d, _ = drawer(-90, 70, 180, 60, t, "#5a3420", reach=1.1)
        out += d
        out += [rect(-10, -40, 20, 74, 3, fill=metal(0, 1, BRASS_D), stroke=INK, width=1.5),
                circle(0, -40, 16, fill=metal(-56, -24, BRASS), stroke=INK, width=1.5)]
        a = math.radians(-18 - 14 * e)
        ca, sa = math.cos(a), math.sin(a)

        def q(u, v):
            return [u * ca - v * sa, -40 + u * sa + v * ca]

        tube = q(-190, -14) + q(170, -26) + q(170, 26) + q(-190, 14)
        out.append(poly(tube, fill=metal(-120, 40, BRASS), stroke=INK, width=2))
        for u in (-100, 20, 120):
            out.append(poly(q(u, -24) + q(u + 12, -24) + q(u + 12, 24) + q(u, 24), fill=BRASS_D))
        out.append(poly(q(170, -34) + q(200, -36) + q(200, 36) + q(170, 34), fill=metal(-140, 0, BRASS), stroke=INK,
                        width=2))
        ex, ey = q(-200, 0)
        out += [circle(ex, ey, 18, fill=metal(ey - 18, ey + 18, BRASS), stroke=INK, width=1.5),
                circle(ex, ey, 11, fill="#6ab0e0" if e > 0.01 else "#120c08")]
        return out
    return Prop(draw, (-220, -130, 220, 168), socket=(-190, 22), anchor=(0, 66), item_scale=1.0)


def globe():
    """A globe on a stand with an empty gem setting on top; with the gem in,
    its upper half lifts off and is set down on the floor beside it."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 220)
        out += [poly([-14, 90, 14, 90, 30, 160, -30, 160], fill=wood(-30, 30, "#4a2c18"), stroke=INK, width=2),
                ellipse(0, 162, 80, 12, fill=wood(-80, 80, "#5a3218"), stroke=INK, width=2)]
        sea = rad(-30, -40, 140, "#8ac0d0", "#3a7a98", (1, "#1e4a60"))
        land = "#c8b070"
        top_land = path("M -40 -90 Q -10 -110 20 -80 Q 10 -50 -30 -60 Z", fill=land)
        if e < 0.02:
            out += [path("M -110 -20 C -110 -80 -60 -130 0 -130 C 60 -130 110 -80 110 -20 C 110 40 60 90 0 90 "
                         "C -60 90 -110 40 -110 -20 Z", fill=sea, stroke=INK, width=2)]
        else:
            out += [path("M -110 -20 C -110 40 -60 90 0 90 C 60 90 110 40 110 -20 C 60 10 -60 10 -110 -20 Z",
                         fill=sea, stroke=INK, width=2),
                    ellipse(0, -20, 110, 26, fill="#2a1a10", stroke=INK, width=2)]
        out += [path("M -60 30 Q -40 10 -10 30 Q 0 60 -30 70 Z", fill=land),
                path("M 30 40 Q 60 20 80 40 Q 60 60 40 60 Z", fill=land)]
        if e < 0.02:
            out.append(top_land)
        out += [path("M -128 -20 C -128 -100 -70 -150 0 -150 C 70 -150 128 -100 128 -20", stroke=metal(-150, 0, BRASS),
                     width=8),
                rect(-6, 88, 12, 10, 2, fill=BRASS_D)]
        if e >= 0.02:
            top = [path("M -110 -20 C -110 -80 -60 -130 0 -130 C 60 -130 110 -80 110 -20 C 60 10 -60 10 -110 -20 Z",
                        fill=sea, stroke=INK, width=2), top_land]
            # lifted a little, then set down on the floor to the left, clear
            # of the room's arrows and the back arrow
            u = max(0.0, (e - 0.35) / 0.65)
            out += xform(top, -190 * u, -25 * min(1, e / 0.35) + 185 * u * u)
        if t > 0:   # the gem sits in its setting on top of the meridian
            out += xform(picture("sapphire"), 0, -150, 1.1)
        return out
    return Prop(draw, (-130, -160, 130, 170), socket=(0, -150), anchor=(0, -28), item_scale=1.1)


def orrery():
    """A brass orrery on a box; a gear is missing from its works. With it in,
    the planets turn and the box's drawer slides out."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 340)
        out += [rect(-160, 50, 320, 118, 6, fill=wood(-160, 160, "#4a2c18"), stroke=INK, width=2),
                rect(-170, 40, 340, 14, 3, fill=wood(40, 54, "#6e4326", True), stroke=INK, width=2)]
        out += xform(picture("gear"), -100, 110, 1.0) if e > 0.01 else []
        out += [circle(-100, 110, 26, stroke=alpha(BRASS_D, 0.8), width=2)]
        out += xform(picture("gear"), -58, 92, 0.6)
        d, _ = drawer(-20, 76, 160, 66, t, "#5a3420", reach=1.0)
        out += d
        out += [rect(-6, -60, 12, 100, 3, fill=metal(0, 1, BRASS_D), stroke=INK, width=1.2),
                ellipse(0, -60, 190, 38, stroke=alpha(BRASS_L, 0.5), width=2),
                ellipse(0, -60, 110, 22, stroke=alpha(BRASS_L, 0.5), width=2),
                circle(0, -60, 24, fill=rad(-6, -66, 28, "#fff1a0", "#f0a020", (1, "#a05010")), stroke=INK, width=1.5)]
        for r, ry, col, sz, a0 in ((110, 22, "#6ab0e0", 11, 0.6), (190, 38, "#d06040", 14, 2.4)):
            a = a0 + e * 2.4
            px, py = r * math.cos(a), -60 + ry * math.sin(a)
            out += [line([0, -60, px, py], stroke=BRASS_D, width=2),
                    circle(px, py, sz, fill=rad(px - 3, py - 3, sz, lighter(col, 0.4), col), stroke=INK, width=1.2)]
        return out
    return Prop(draw, (-200, -110, 200, 168), socket=(-100, 110), anchor=(60, 92), item_scale=0.9)


def heart_cabinet(clue, mark_kind="heart"):
    """A wall cabinet with two doors and a dial plate; open, it holds a card."""
    def draw(t):
        out = [rect(-180, -150, 360, 300, 8, fill=wood(-180, 180, "#5a2a30"), stroke=INK, width=2.5),
               rect(-160, -130, 320, 260, 3, fill="#1a0c0e", stroke=INK, width=1.5)]
        out += clue_card(-150, -50, 300, 100, clue[0], clue[1], size=42)
        out += leaf(-160, -130, 160, 260, t, "#7a3a42", hinge="left", knob=None)
        out += leaf(0, -130, 160, 260, t, "#7a3a42", hinge="right", knob=None)
        if t < 0.2:
            out += [circle(0, 0, 46, fill=metal(-46, 46, "#9aa0a6"), stroke=INK, width=2)]
            out += mark(mark_kind, 0, 0, 24)
        return out
    return Prop(draw, (-180, -150, 180, 150), socket=(0, 0), item_scale=1.0)


def rusty_hatch():
    """A round iron hatch with a rusted wheel; oiled, the wheel turns and the
    hatch swings open."""
    def draw(t):
        e1 = ease(min(1, t * 2))
        e2 = ease(max(0, t * 2 - 1))
        out = [circle(0, 0, 150, fill=metal(-150, 150, "#4a4e55"), stroke=INK, width=3),
               circle(0, 0, 124, fill="#0a0806", stroke=INK, width=2)]
        for k in range(12):
            a = math.radians(k * 30)
            out.append(circle(137 * math.cos(a), 137 * math.sin(a), 5, fill=metal(-5, 5, "#7a7e85"), stroke=INK,
                              width=1))
        rx = 120 * math.cos(math.radians(100 * e2))
        cx = -120 + rx
        if rx > -110:
            col = "#6a6e76" if rx > 0 else "#3a3e45"
            out += [ellipse(cx, 0, abs(rx) + 4, 122 + 10 * math.sin(math.radians(100 * e2)),
                            fill=metal(-120, 120, col), stroke=INK, width=2)]
            if rx > 40:
                for sx, sy, r in ((-50, -40, 14), (30, 50, 10), (60, -60, 8), (-20, 70, 12)):
                    out.append(circle(cx + sx * rx / 120, sy, r * rx / 120, fill=alpha("#b0502a", 0.6)))
                ang = e1 * 2.2
                hub = cx
                for k in range(4):
                    a = ang + k * math.pi / 2
                    out.append(line([hub, 0, hub + 70 * math.cos(a) * rx / 120, 70 * math.sin(a)],
                                    stroke="#8a5a3a", width=10, cap="round"))
                out += [ellipse(hub, 0, 70 * rx / 120, 70, stroke="#8a5a3a", width=10),
                        circle(hub, 0, 16, fill=metal(-16, 16, "#9a6a4a"), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-150, -150, 150, 150), socket=(0, 0), anchor=(10, 10), item_scale=1.5)


def star_cabinet(wood_c="#2e4a5a"):
    """A tall cabinet with a star-shaped recess across its doors."""
    def draw(t):
        out = floor_shadow(0, 168, 240)
        out += [rect(-110, -160, 220, 326, 5, fill=wood(-110, 110, wood_c), stroke=INK, width=2),
                rect(-120, -170, 240, 14, 3, fill=lighter(wood_c, 0.2), stroke=INK, width=2),
                rect(-96, -144, 192, 290, 2, fill="#0c1216")]
        for sy in (-60, 30, 110):
            out.append(rect(-96, sy, 192, 8, 1, fill=lighter(wood_c, 0.1)))
        out += [ellipse(-2, 29, 30, 5, fill=alpha("#ffffff", 0.1))]   # the shelf's glint under the key
        for k, (x, y) in enumerate(((-60, -110), (40, -90), (-20, -80), (70, -120))):
            out += mark("star", x, y, 6 + k % 2 * 3, "#f6e6a0")
        out += leaf(-96, -144, 96, 290, t, wood_c, hinge="left", knob=None, panels=3)
        out += leaf(0, -144, 96, 290, t, wood_c, hinge="right", knob=None, panels=3)
        if t < 0.1:
            out += [circle(0, -20, 40, fill=metal(-60, 20, "#b0a070"), stroke=INK, width=2)]
        return out
    p = Prop(draw, (-120, -170, 120, 168), socket=(0, -20), anchor=(0, 12), item_scale=1.2)
    p.rests_on = 30   # the middle shelf
    return p


def planet_tube():
    """A tall map tube with a cap; a ringed planet's shape is cut in its front.
    With the planet in, the cap lifts and a chart rises out."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 160)
        out += [rect(-70, -90, 140, 254, 6, fill=lin(-70, 0, 70, 0, "#6a3a1c", "#b07a4a", (1, "#4a2410")),
                     stroke=INK, width=2),
                ellipse(0, 164, 70, 14, fill="#4a2410", stroke=INK, width=2),
                ellipse(0, -90, 70, 14, fill="#2a1408", stroke=INK, width=2)]
        for y in (-40, 110):
            out.append(rect(-72, y, 144, 12, 2, fill=metal(y, y + 12, BRASS), stroke=INK, width=1.2))
        if e > 0.2:
            k = ease((e - 0.2) / 0.8)
            out.append(rect(-26, -90 - 70 * k, 52, 70 * k + 10, 3, fill=lin(-26, 0, 26, 0, "#f4e4bc", "#d8bf88"),
                            stroke="#8b6a3a", width=1.5))
        if t > 0:   # the planet stays in the shape cut for it
            out += xform(picture("saturn"), 0, 40, 1.2)
        # the cap comes off upwards and is set down on the floor beside the tube
        cx, cy = -175 * e, -100 - 40 * math.sin(math.pi * e) + 250 * e
        out += [rect(cx - 78, cy - 20, 156, 34, 8, fill=lin(cx - 78, 0, cx + 78, 0, "#5a2a10", "#9a6a3a",
                                                             (1, "#3a1a08")), stroke=INK, width=2)]
        return out
    return Prop(draw, (-80, -130, 80, 170), socket=(0, 40), anchor=(0, -110), item_scale=1.2)


def radio():
    """A valve radio; with a battery in, its dial lights and a drawer in its
    base opens."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 160, 340)
        out += [path("M -170 150 L -170 -60 Q -170 -150 0 -150 Q 170 -150 170 -60 L 170 150 Z",
                     fill=wood(-170, 170, "#7a4a26"), stroke=INK, width=2.5),
                path("M -140 20 L -140 -50 Q -140 -120 0 -120 Q 140 -120 140 -50 L 140 20 Z",
                     fill="#c8b890", stroke=INK, width=2)]
        for i in range(7):
            out.append(line([-120 + i * 40, -110, -120 + i * 40, 15], stroke=alpha("#6a5a3a", 0.6), width=3))
        dial = "#ffe080" if e > 0.3 else "#4a4430"
        out += [rect(-120, 30, 240, 40, 6, fill=dial, stroke=INK, width=2)]
        for i in range(9):
            out.append(line([-100 + i * 25, 36, -100 + i * 25, 48], stroke=INK, width=1.5))
        out += [line([-40 + 80 * e, 32, -40 + 80 * e, 68], stroke="#c02020", width=2.5)]
        if e > 0.3:
            out += glow(0, 50, 150, "#ffe080", 0.35)
        out += [circle(-130, 100, 18, fill=metal(82, 118, "#3a2a1a"), stroke=INK, width=1.5),
                rect(110, 74, 40, 52, 4, fill="#1a1410", stroke=BRASS_D, width=1.5)]
        if e > 0.01:
            out += xform(picture("battery"), 130, 100, 0.8)
        d, _ = drawer(-80, 84, 160, 54, t, "#6a3e1e", reach=1.0)
        out += d
        return out
    return Prop(draw, (-170, -150, 170, 160), socket=(130, 100), anchor=(0, 100), item_scale=1.0)


def steamer_trunk(mark_kind="crown"):
    """A big domed travel trunk with straps and a dial plate."""
    def draw(t):
        out = floor_shadow(0, 150, 460)
        out += lid(-220, -40, 440, t, "#3a5a7a", thick=36, depth=80, inner="#0e1418", dome=26)
        out += [rect(-220, -40, 440, 190, 8, fill=wood(-220, 220, "#3a5a7a"), stroke=INK, width=2.5)]
        for x in (-150, 150):
            out.append(rect(x - 16, -40, 32, 190, 2, fill=lin(x - 16, 0, x + 16, 0, "#8a5a2a", "#5a3414"),
                            stroke=INK, width=1.5))
        out += studs(-210, 210, -30, 12, 3.5) + studs(-210, 210, 140, 12, 3.5)
        if t < 0.2:
            out += [rect(-80, -20, 160, 90, 8, fill=metal(-20, 70, BRASS), stroke=INK, width=2)]
            out += mark(mark_kind, 0, 25, 26)
        return out
    return Prop(draw, (-226, -120, 226, 150), socket=(0, 25), anchor=(0, -62), item_scale=1.2)


def dumbwaiter():
    """A lift hatch in the wall with a call button; the shutter rolls up on the
    lift's little cage, whose door then opens."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = [rect(-160, -150, 300, 300, 6, fill=wood(-160, 140, "#5a3a22"), stroke=INK, width=2.5),
               rect(-140, -130, 260, 240, 2, fill="#0c0806", stroke=INK, width=1.5)]
        # the cage, which comes up as the shutter goes
        out += [rect(-120, -115, 220, 215, 3, fill=metal(-115, 100, "#6a5a40"), stroke=INK, width=2),
                rect(-100, -95, 180, 175, 2, fill="#1a120a")]
        out += leaf(-100, -95, 180, 175, e2, "#7a6a50", hinge="left", knob=BRASS, panels=1)
        out += cut_top([rect(-140, -130 - 240 * e1 + 0, 260, 240, 2, fill=metal(-130, 110, "#8a8f96"))] +
                       [line([-140, -130 + i * 20 - 240 * e1, 120, -130 + i * 20 - 240 * e1], stroke="#3a3e45",
                             width=2) for i in range(1, 12)], -130)
        out += [rect(-160, 110, 300, 40, 3, fill=wood(110, 150, "#5a3a22", True), stroke=INK, width=2),
                rect(-160, -150, 300, 20, 3, fill=wood(-150, -130, "#4a2a18", True), stroke=INK, width=2)]
        out += [rect(160, -70, 70, 150, 8, fill=metal(-70, 80, "#9aa0a6"), stroke=INK, width=2)]
        out += mark("bolt", 195, -38, 18)
        out += [circle(195, 20, 22, fill=metal(-2, 42, "#7a1a14"), stroke=INK, width=2)]
        return out
    p = Prop(draw, (-160, -150, 230, 150), socket=(195, 20), anchor=(-10, -46), tmax=2, item_scale=1.1)
    p.socket2 = (55, -8)
    return p


def footlocker(mark_kind="diamond"):
    """A green footlocker shut with a combination padlock."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 150, 420)
        out += lid(-200, -30, 400, t, "#4a5a34", thick=30, depth=100, inner="#10140c")
        out += [rect(-200, -30, 400, 180, 6, fill=wood(-200, 200, "#4a5a34"), stroke=INK, width=2.5)]
        for x in (-200, 176):
            out.append(rect(x, -30, 24, 180, 2, fill=metal(-30, 150, "#6c747d"), stroke=INK, width=1.5))
        out += [rect(-160, 40, 320, 12, 2, fill=alpha("#000000", 0.2)),
                rect(-20, -34, 40, 40, 4, fill=metal(-34, 6, "#9aa0a6"), stroke=INK, width=1.5)]
        if e < 0.35:
            dy = 200 * max(0, e - 0.05)
            out += [path("M -20 %g L -20 %g Q 0 %g 20 %g L 20 %g" % (30 + dy, 0 + dy, -24 + dy, 0 + dy, 30 + dy),
                         stroke="#b0b6bc", width=8),
                    rect(-48, 26 + dy, 96, 90, 10, fill=metal(26 + dy, 116 + dy, BRASS), stroke=INK, width=2)]
            out += mark(mark_kind, 0, 70 + dy, 22)
        return out
    p = Prop(draw, (-206, -110, 206, 150), socket=(0, 70), anchor=(110, -61), item_scale=1.2)
    p.rests_on = -30   # the front's rim
    return p


def suitcase(key_c="#dfe4ea"):
    """An old leather suitcase lying flat, with a keyhole between its latches."""
    def draw(t):
        out = floor_shadow(0, 140, 400)
        out += lid(-190, 0, 380, t, "#8a5a2a", thick=50, depth=110, inner="#2a1608")
        out += [rect(-190, 0, 380, 130, 14, fill=wood(-190, 190, "#8a5a2a"), stroke=INK, width=2.5),
                rect(-180, 8, 360, 6, 3, fill=alpha("#000000", 0.25))]
        for x in (-190, 166):
            out.append(rect(x, 0, 24, 130, 6, fill=lin(x, 0, x + 24, 0, "#6a3e1a", "#4a2810"), stroke=INK, width=1.5))
        if t < 0.5:
            for x in (-110, 110):
                out.append(rect(x - 16, -10, 32, 26, 4, fill=metal(-10, 16, BRASS), stroke=INK, width=1.5))
            out += [path("M -40 -52 Q -40 -80 0 -80 Q 40 -80 40 -52", stroke="#4a2810", width=12),
                    rect(-16, -10, 32, 50, 5, fill=metal(-10, 40, BRASS), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-196, -90, 196, 140), socket=(0, 20), anchor=(0, -22), item_scale=1.2)


def nailed_crate():
    """A crate with boards nailed over its open front."""
    def draw(t):
        out = floor_shadow(0, 160, 360)
        out += [rect(-170, -130, 340, 290, 3, fill=lin(0, -130, 0, 160, "#b08a5a", "#7a5a32"), stroke=INK, width=2),
                rect(-146, -106, 292, 242, 2, fill="#140e08", stroke=INK, width=2)]
        for i in range(4):
            k = ease(t * 1.6 - i * 0.2)
            y = -90 + i * 62 + 110 * k * k   # each drops and fades before it reaches the floor's edge
            a = (1 - k)
            if a <= 0.02:
                continue
            out.append(rect(-160, y, 320, 34, 2, fill=lin(0, y, 0, y + 34, alpha("#c8a070", a), alpha("#8a6a3a", a)),
                            stroke=alpha(INK, a), width=1.5))
            for x in (-145, 145):
                out.append(circle(x, y + 17, 4, fill=alpha("#4a4e55", a)))
        return out
    return Prop(draw, (-170, -130, 170, 160), socket=(145, -73), anchor=(0, 30), item_scale=1.3)


def dollhouse():
    """A dollhouse whose front swings open; its little door has a keyhole."""
    def draw(t):
        out = floor_shadow(0, 168, 320)
        out += [poly([-160, -60, 0, -170, 160, -60], fill=lin(0, -170, 0, -60, "#b03a3a", "#7a1a1a"), stroke=INK,
                     width=2.5),
                rect(-140, -60, 280, 226, 3, fill="#f0e2c0", stroke=INK, width=2)]
        # the rooms inside
        out += [rect(-130, -50, 125, 100, 1, fill="#c8d8a8", stroke=INK, width=1),
                rect(5, -50, 125, 100, 1, fill="#e8c0c8", stroke=INK, width=1),
                rect(-130, 56, 260, 104, 1, fill="#b8c8e0", stroke=INK, width=1),
                rect(-110, 110, 60, 30, 3, fill="#8a5a3a", stroke=INK, width=1),
                rect(40, 20, 50, 30, 2, fill="#5a3a22", stroke=INK, width=1)]
        a = math.radians(108 * ease(t))
        front = []
        if math.cos(a) > 0.05:
            c = math.cos(a)
            def fx(u):
                return -140 + 280 * u * c
            front.append(poly([-140, -60, fx(1), -60 - 12 * math.sin(a), fx(1), 166 + 12 * math.sin(a), -140, 166],
                              fill=lin(-140, 0, 140, 0, "#f6e6c8", "#d8c098"), stroke=INK, width=2))
            for u, v in ((0.2, -30), (0.65, -30), (0.2, 70), (0.65, 70)):
                front.append(rect(fx(u), v, 60 * c, 46, 2, fill="#6a9ac0", stroke=INK, width=1.5))
            front += [rect(fx(0.42), 96, 48 * c, 70, 2, fill="#7a3a22", stroke=INK, width=1.5)]
        else:
            front.append(poly([-140, -60, -140 - 280 * abs(math.cos(a)), -72, -140 - 280 * abs(math.cos(a)), 178,
                               -140, 166], fill="#b8a078", stroke=INK, width=2))
        return out + front
    return Prop(draw, (-160, -170, 160, 168), socket=(4, 130), anchor=(65, 14), item_scale=1.0)


def wardrobe():
    """A tall wardrobe with a mirror door; an iron lock; inside, a coat and a
    shelf."""
    def draw(t):
        out = floor_shadow(0, 170, 280)
        out += [rect(-130, -160, 260, 326, 5, fill=wood(-130, 130, "#4a2c18"), stroke=INK, width=2),
                path("M -140 -160 Q 0 -190 140 -160 Z", fill="#5a3420", stroke=INK, width=2),
                rect(-116, -146, 232, 296, 2, fill="#120a06"),
                rect(-116, -80, 232, 8, 1, fill="#6e4326"),
                line([-100, -40, 100, -40], stroke="#9aa0a6", width=3),
                path("M -40 -40 L -70 0 L -74 120 L -10 120 L -14 0 Z", fill="#6a2a2a", stroke=INK, width=1.5)]
        out += leaf(-116, -146, 116, 296, t, "#5a3420", hinge="left", knob=None, panels=2)
        out += leaf(0, -146, 116, 296, t, "#5a3420", hinge="right", knob=None, panels=1)
        if t < 0.05:
            out += [rect(18, -130, 80, 200, 30, fill=lin(18, -130, 98, 70, "#c8d8e0", "#7a8a98"), stroke=INK,
                         width=1.5)]
        return out
    return Prop(draw, (-140, -175, 140, 170), socket=(-14, 20), anchor=(40, -106), item_scale=0.9)


def hatbox():
    """A round striped hatbox; a tap lifts its lid."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 150, 300)
        out += [ellipse(0, 130, 140, 26, fill="#5a2a4a", stroke=INK, width=2),
                rect(-140, -10, 280, 140, 1, fill=lin(-140, 0, 140, 0, "#b05a8a", "#e8a0c8", (1, "#7a2a5a")))]
        for i in range(7):
            x = -120 + i * 40
            out.append(rect(x, -10, 14, 140, 0, fill=alpha("#fff0f6", 0.35)))
        out += [line([-140, -10, -140, 130], stroke=INK, width=2), line([140, -10, 140, 130], stroke=INK, width=2),
                ellipse(0, -10, 140, 26, fill="#1a0a14" if e > 0.02 else "#d880b0", stroke=INK, width=2)]
        ly = -10 - 80 * e
        lx = 60 * e
        out += [ellipse(lx, ly - 14, 148, 28, fill=lin(0, ly - 42, 0, ly + 14, "#f0b0d0", "#a04a7a"), stroke=INK,
                        width=2),
                rect(lx - 148, ly - 14, 296, 18, 0, fill=lin(0, ly - 14, 0, ly + 4, "#c06a9a", "#8a3a6a")),
                rect(lx - 4, ly - 44, 8, 50, 2, fill="#3a6ad0"),
                ellipse(lx, ly - 14, 148, 28, stroke=INK, width=2)]
        out += [path("M %g %g Q %g %g %g %g" % (lx - 20, ly - 20, lx, ly - 60, lx + 20, ly - 20), stroke="#3a6ad0",
                     width=6)]
        return out
    return Prop(draw, (-150, -80, 150, 156), socket=(0, -40), anchor=(0, -20), item_scale=1.1)


def lantern_box():
    """A tin lantern on an upturned crate, an empty candle cup inside; lit, its
    base drawer slides out."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 168, 300)
        out += [rect(-140, 60, 280, 108, 3, fill=lin(0, 60, 0, 168, "#a07a4a", "#6a4a2a"), stroke=INK, width=2),
                line([-140, 114, 140, 114], stroke="#4a3018", width=4)]
        out += [rect(-80, 10, 160, 50, 4, fill=metal(10, 60, "#5a5e64"), stroke=INK, width=2)]
        d, _ = drawer(-60, 16, 120, 38, t, "#6a6e74", reach=1.6)
        out += d
        out += [rect(-70, -140, 140, 150, 6, fill=alpha("#cfe6f0", 0.25), stroke=INK, width=2)]
        if e > 0.05:
            out += glow(0, -70, 140, "#ffd870", 0.5 * e)
        if t > 0:   # the candle stands in the cup it was put in, its dish on the cup's rim
            out += xform(picture("candle"), 0, -45, 0.9)
        for x in (-70, 66):
            out.append(rect(x, -140, 4 + 4, 150, 1, fill=metal(-140, 10, "#5a5e64")))
        out += [poly([-80, -140, 80, -140, 40, -180, -40, -180], fill=metal(-180, -140, "#5a5e64"), stroke=INK,
                     width=2),
                path("M -20 -180 Q 0 -212 20 -180", stroke="#3a3e45", width=5),
                rect(-30, -20, 60, 12, 3, fill=metal(-20, -8, BRASS), stroke=INK, width=1.2)]
        return out
    return Prop(draw, (-140, -212, 140, 168), socket=(0, -45), anchor=(0, 36), item_scale=0.9)


def exit_lock(door_colour):
    """The door's lock seen up close, on the door's own wood: a gold keyhole,
    a bolt that draws back."""
    def draw(t):
        e = ease(t)
        out = [rect(-300, -164, 600, 344, 0, fill=wood(-300, 300, door_colour)),
               rect(-260, -140, 230, 300, 6, fill=alpha("#000000", 0.14), stroke=alpha(INK, 0.6), width=2),
               rect(30, -140, 230, 300, 6, fill=alpha("#000000", 0.14), stroke=alpha(INK, 0.6), width=2),
               rect(-70, -120, 140, 250, 12, fill=metal(-120, 130, BRASS), stroke=INK, width=2.5)]
        out += studs(-54, 54, -104, 2, 5) + studs(-54, 54, 114, 2, 5)
        bx = 60 - 110 * e
        out += [rect(bx, 40, 200, 34, 4, fill=metal(40, 74, "#b0b6bc"), stroke=INK, width=2),
                rect(-70, 30, 140, 54, 6, fill=metal(30, 84, BRASS_D), stroke=INK, width=2)]
        out += [T("LOCKED" if e < 0.5 else "OPEN", -70, 94, 140, size=18, color=INK)]
        return out
    return Prop(draw, (-300, -170, 300, 180), socket=(0, -40), item_scale=1.4)
