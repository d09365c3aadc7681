"""The workshop's moving things (level 2), drawn for an amount t in their own
coordinates like level 1's: centre at the origin, sized for the close view.
A thing whose clue a player must read draws it large and plain once it is
shown; the lock it belongs to carries the same mark."""
import math

import level2.items  # noqa: F401  (registers the pictures drawn here)
from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect, xform
from draw import BRASS, BRASS_D, BRASS_L, CREAM, INK
from pictures import picture
from furniture import cut_top, drawer, ease, floor_shadow, glow, leaf, legs, lid, metal, opening, studs, wood
from spots import MARKS, Prop, T, clue_card, mark

DARK = "#140d08"
PAPER = ("#fbf4de", "#e8d6aa")

# The press-order buttons: shape and colour of each, c1 first.
AUTOMATON_BUTTONS = [("dot", "#d84a4a"), ("square", "#3fa85a"), ("tri", "#4a7ad8")]


def xform_things(things, dx=0, dy=0):
    """A prop's drawing (shapes, texts, pictures) moved by (dx, dy)."""
    out = []
    for th in things:
        if "_text" in th or "_clip" in th:
            out.append(dict(th, x=th["x"] + dx, y=th["y"] + dy))
        elif "_group" in th:
            out.append({"_group": xform(th["_group"], dx, dy)})
        else:
            out += xform([th], dx, dy)
    return out


def turned(shapes, a):
    """Simple shapes (rects, circles, polygons, lines, M/L/Q paths) turned by a
    radians about the origin, their gradients with them; a rect becomes a
    polygon. For a small part that swings, like a pendulum on its rod."""
    c, s = math.cos(a), math.sin(a)

    def f(x, y):
        return x * c - y * s, x * s + y * c

    def pts(v):
        return [w for i in range(0, len(v), 2) for w in f(v[i], v[i + 1])]

    out = []
    for sh in shapes:
        d = dict(sh)
        for k in ("fill", "stroke"):
            p = d.get(k)
            if isinstance(p, dict) and "linear" in p:
                d[k] = dict(p, linear=pts(p["linear"]))
            elif isinstance(p, dict):
                a0, b0, r0, c0, e0, r1 = p["radial"]
                d[k] = dict(p, radial=list(f(a0, b0)) + [r0] + list(f(c0, e0)) + [r1])
        if "rect" in d:
            x, y, w, h = d.pop("rect")
            d.pop("r", None)
            d["poly"] = pts([x, y, x + w, y, x + w, y + h, x, y + h])
        elif "circle" in d:
            x, y, r = d["circle"]
            d["circle"] = list(f(x, y)) + [r]
        elif "poly" in d or "line" in d:
            k = "poly" if "poly" in d else "line"
            d[k] = pts(d[k])
        elif "path" in d:
            toks = d["path"].split()
            assert not set(toks) & set("HVCZz"), "turned() takes M, L and Q paths"
            words, nums = [], []
            for tk in toks + ["M"]:
                if tk in "MLQ":
                    if nums:
                        words.append(" ".join("%g" % round(v, 2) for v in pts([float(n) for n in nums])))
                        nums = []
                    words.append(tk)
                else:
                    nums.append(tk)
            d["path"] = " ".join(words[:-1])
        else:
            raise ValueError("turned() cannot turn %s" % sorted(d))
        out.append(d)
    return out


def rivets(x0, y0, x1, y1, n, r=3.5, c="#8a8f96"):
    out = []
    for i in range(n):
        u = i / (n - 1) if n > 1 else 0
        x, y = x0 + (x1 - x0) * u, y0 + (y1 - y0) * u
        out.append(circle(x, y, r, fill=metal(y - r, y + r, c), stroke=INK, width=0.8))
    return out


def plate(x, y, w, h, c="#9aa0a6", r=6):
    return [rect(x, y, w, h, r, fill=metal(y, y + h, c), stroke=INK, width=1.8)]


def dial_plate(cx, cy, kind, r=44):
    return [circle(cx + 2, cy + 4, r, fill=alpha("#000000", 0.35)),
            circle(cx, cy, r, fill=metal(cy - r, cy + r, "#b0b6bc"), stroke=INK, width=2.5),
            circle(cx, cy, r - 8, stroke=alpha(MARKS[kind], 0.9), width=3)] + mark(kind, cx, cy, r * 0.55)


def paper(x, y, w, h, r=3):
    return [rect(x + 4, y + 5, w, h, r, fill=alpha("#000000", 0.3)),
            rect(x, y, w, h, r, fill=lin(0, y, 0, y + h, *PAPER), stroke="#6a4a22", width=2)]


def shape_icon(kind, cx, cy, r, col, outline=INK):
    """The press-order buttons' signs: a dot, a square, a triangle."""
    if kind == "dot":
        return [circle(cx, cy, r, fill=col, stroke=outline, width=max(1, r * 0.12))]
    if kind == "square":
        return [rect(cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8, r * 0.2, fill=col, stroke=outline,
                     width=max(1, r * 0.12))]
    return [poly([cx, cy - r, cx + r * 1.05, cy + r * 0.8, cx - r * 1.05, cy + r * 0.8], fill=col, stroke=outline,
                 width=max(1, r * 0.12), join="round")]


def button_shapes(kind, col, pressed, r=26):
    """One round push button: an opaque bezel, the cap up or pressed in."""
    out = [circle(0, 3, r + 10, fill=alpha("#000000", 0.4)),
           circle(0, 0, r + 10, fill=metal(-r - 10, r + 10, "#3a3e45"), stroke=INK, width=2.5)]
    dy = 4 if pressed else -4
    cap = darker(col, 0.35) if pressed else col
    if not pressed:
        out.append(circle(0, 2, r, fill=darker(col, 0.5), stroke=INK, width=2))
    out += [circle(0, dy, r, fill=rad(-6, dy - 8, r * 1.3, lighter(cap, 0.4), cap, (1, darker(cap, 0.3))),
                   stroke=INK, width=2)]
    out += shape_icon(kind, 0, dy, r * 0.45, "#fffaf0" if not pressed else "#c8c0b0")
    if not pressed:
        out.append(path("M %g %g Q %g %g %g %g" % (-r * 0.6, dy - r * 0.45, -r * 0.2, dy - r * 0.85, r * 0.3,
                                                    dy - r * 0.8), stroke=alpha("#ffffff", 0.6), width=3,
                        cap="round"))
    return out


def telegraph_key_shapes(kind, pressed):
    """A telegraph key: a brass lever on a base, its knob a dot or a dash."""
    out = [rect(-60, 20, 120, 26, 5, fill=wood(-60, 60, "#5a3a22"), stroke=INK, width=2),
           rect(-66, -30, 132, 80, 10, fill=alpha("#000000", 0.01))]
    ang = 12 if pressed else 0
    yk = -4 + ang
    out += [poly([-44, 14, 40, yk - 2, 40, yk + 8, -44, 22], fill=metal(yk, yk + 10, BRASS), stroke=INK, width=1.5),
            rect(-50, 8, 16, 16, 3, fill=metal(8, 24, "#6a6e76"), stroke=INK, width=1.2)]
    if kind == "dot":
        out += [circle(40, yk - 12, 18, fill=rad(34, yk - 18, 22, "#5a5a5a", "#1a1a1a"), stroke=INK, width=2),
                circle(40, yk - 12, 6, fill="#fffaf0")]
    else:
        out += [rect(6, yk - 26, 66, 26, 12, fill=lin(0, yk - 26, 0, yk, "#5a5a5a", "#1a1a1a"), stroke=INK, width=2),
                rect(22, yk - 16, 34, 7, 3, fill="#fffaf0")]
    if pressed:
        out += [circle(-30, 34, 7, fill="#ffd23a", stroke=INK, width=1.2),
                circle(-30, 34, 14, fill=alpha("#ffd23a", 0.35))]
    else:
        out.append(circle(-30, 34, 6, fill="#4a4430", stroke=INK, width=1.2))
    return out


# ================================================================ room a1: the clockmaker's bench

def tool_cabinet(mark_kind="sun"):
    """A red steel tool cabinet with two doors and a dial plate; inside, tools
    on a pegboard and a steel key on its hook."""
    def draw(t):
        out = floor_shadow(0, 172, 300)
        out += [rect(-140, -160, 280, 326, 6, fill=metal(-160, 166, "#a8302a"), stroke=INK, width=2.5),
                rect(-150, -172, 300, 16, 4, fill=metal(-172, -156, "#7a1e1a"), stroke=INK, width=2),
                rect(-124, -144, 248, 290, 2, fill="#3a3026", stroke=INK, width=1.5)]
        for i in range(9):
            for j in range(11):
                out.append(circle(-110 + i * 27.5, -130 + j * 26, 2.2, fill=alpha("#000000", 0.45)))
        out += [line([-90, -110, -90, -40], stroke="#9aa0a6", width=6, cap="round"),
                rect(-98, -40, 16, 40, 3, fill="#2a6ad0", stroke=INK, width=1),
                path("M 60 -120 L 90 -60", stroke="#9aa0a6", width=5, cap="round"),
                circle(-40, 90, 24, stroke="#b08a2e", width=5),
                rect(-124, 40, 248, 8, 1, fill="#5a4a3a"),
                line([-10, -40, -10, -20], stroke=BRASS_D, width=3)]
        out += leaf(-124, -144, 124, 290, t, "#b8382e", hinge="left", knob=None, panels=3)
        out += leaf(0, -144, 124, 290, t, "#b8382e", hinge="right", knob=None, panels=3)
        if t < 0.2:
            out += dial_plate(0, -10, mark_kind, 46)
            out += [rect(-8, 60, 16, 60, 4, fill=metal(60, 120, "#cfd4da"), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-150, -172, 150, 172), socket=(0, -10), anchor=(-10, 0), item_scale=1.2)


def porthole_safe(mark_kind="moon", faces=12):
    """A round brass wall safe like a ship's porthole; its round door swings
    out on the left. The door's ring shows the faces its dials turn through."""
    def draw(t):
        e = ease(t)
        out = [circle(4, 6, 150, fill=alpha("#000000", 0.35)),
               circle(0, 0, 150, fill=metal(-150, 150, BRASS), stroke=INK, width=3),
               circle(0, 0, 122, fill="#120c08", stroke=INK, width=2)]
        for k in range(12):
            a = math.radians(k * 30 + 15)
            out.append(circle(136 * math.cos(a), 136 * math.sin(a), 5, fill=metal(-5, 5, BRASS_L), stroke=INK,
                              width=1))
        out += [rect(-100, 30, 200, 10, 2, fill="#3a2a1a")]
        c = math.cos(math.radians(105 * e))
        if c > -0.95:
            rx = 122 * abs(c)
            cx = -122 + rx if c >= 0 else -122 - rx
            col = "#8a9098" if c >= 0 else "#4a4e55"
            out.append(ellipse(cx, 0, rx + 2, 122 + 8 * math.sin(math.radians(105 * e)),
                               fill=metal(-122, 122, col), stroke=INK, width=2.5))
            if c > 0.6:
                k = (c - 0.6) / 0.4
                for n in range(1, faces + 1):
                    a = math.radians(n * 360 / faces - 90)
                    out.append(T(str(n), cx + 96 * math.cos(a) * k - 14, 96 * math.sin(a) - 11, 28, size=16,
                                 color=alpha(INK, 0.8 * k)))
                out += dial_plate(cx, 0, mark_kind, 46) if c > 0.9 else []
        out += [rect(-160, -20, 18, 40, 4, fill=metal(-20, 20, BRASS_D), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-150, -150, 150, 150), socket=(0, 0), anchor=(10, -6), item_scale=1.3)


def automaton(buttons=AUTOMATON_BUTTONS):
    """A music automaton: a songbird on a box with three buttons; played in
    the right order, the bird sings and the drawer in the box opens."""
    def draw(t, bare=False):
        e = ease(t)
        out = floor_shadow(0, 150, 380)
        out += [rect(-180, -10, 360, 150, 10, fill=wood(-180, 180, "#3a5a4a"), stroke=INK, width=2.5),
                rect(-190, -22, 380, 18, 5, fill=wood(-22, -4, "#2a4a3a", True), stroke=INK, width=2),
                rect(-166, 4, 332, 64, 8, fill=alpha("#000000", 0.18), stroke=alpha(BRASS_L, 0.5), width=1.5)]
        d, _ = drawer(-90, 84, 180, 44, t, "#4a6a5a", reach=1.0)
        out += d
        # the cage and the bird
        out += [ellipse(0, -26, 90, 12, fill=metal(-38, -14, BRASS_D), stroke=INK, width=1.5),
                path("M -80 -26 Q -80 -170 0 -178 Q 80 -170 80 -26", stroke=BRASS, width=3)]
        for x in (-52, -26, 0, 26, 52):
            out.append(line([x, -26, x * 0.6, -170 + abs(x) * 0.3], stroke=alpha(BRASS, 0.8), width=2))
        out += [line([-50, -80, 50, -80], stroke=BRASS_D, width=4)]
        wing = -30 * math.sin(math.pi * min(1, e * 3)) if e > 0 else 0
        out += [ellipse(0, -104, 26, 18, fill=lin(0, -122, 0, -86, "#f2c84a", "#c88a1a"), stroke=INK, width=1.5),
                circle(20, -120, 12, fill="#f2c84a", stroke=INK, width=1.5),
                poly([30, -122, 44, -118 + 6 * e, 30, -114], fill="#e87a2a", stroke=INK, width=1),
                circle(22, -123, 2.5, fill=INK),
                path("M -10 -104 L -44 %g L -20 -92 Z" % (-108 + wing), fill="#d8a030", stroke=INK, width=1.2),
                poly([-22, -100, -44, -92, -24, -94], fill="#c88a1a", stroke=INK, width=1)]
        if e > 0.2:
            k = min(1, (e - 0.2) / 0.4)
            for i, (nx, ny) in enumerate(((60, -150), (90, -170), (120, -140))):
                out += [circle(nx, ny - 20 * e, 7, fill=alpha(CREAM, k)),
                        line([nx + 6, ny - 20 * e, nx + 6, ny - 26 - 20 * e], stroke=alpha(CREAM, k), width=2.5)]
        # the buttons, drawn where they are not clips of their own
        if not bare:
            for (bx, by), (kind, col) in zip(p.buttons, buttons):
                out.append({"_group": xform(button_shapes(kind, col, False), bx, by, p.button_scale)})
        return out
    p = Prop(draw, (-190, -180, 190, 150), anchor=(0, 100), item_scale=1.1)
    p.buttons = [(-110, 36), (0, 36), (110, 36)]
    p.button_scale = 0.95
    p.bare = lambda t: draw(t, True)
    return p


def telegraph(kinds=("dot", "dash"), sends=5):
    """A telegraph sender in a box: its lid opens on two keys, a dot key and a
    dash key; sent right, the drawer under them opens."""
    def draw(t, shut=False, bare=False):
        out = floor_shadow(0, 150, 340)
        out += [rect(-160, 10, 320, 130, 8, fill=wood(-160, 160, "#6a3a1e"), stroke=INK, width=2.5),
                rect(-140, 24, 280, 40, 4, fill=alpha("#000000", 0.2))]
        d, _ = drawer(-80, 76, 160, 50, t, "#7a4a26", reach=1.1)
        out += d
        if shut:
            out += [poly([-166, 10, 166, 10, 150, -60, -150, -60], fill=wood(-60, 10, "#7a4a26", True), stroke=INK,
                         width=2.5),
                    rect(-80, -44, 160, 36, 4, fill=metal(-44, -8, BRASS), stroke=INK, width=1.5),
                    T("TELEGRAPH", -80, -38, 160, size=18, color=INK),
                    rect(-16, -4, 32, 24, 4, fill=metal(-4, 20, "#cfd4da"), stroke=INK, width=1.5)]
        else:
            out += [poly([-160, 10, 160, 10, 150, -150, -150, -150], fill=wood(-150, 10, "#4a2a14", True),
                         stroke=INK, width=2),
                    rect(-140, -132, 130, 26, 4, fill=metal(-132, -106, BRASS), stroke=INK, width=1.2),
                    rect(10, -132, 130, 26, 4, fill=metal(-132, -106, BRASS), stroke=INK, width=1.2),
                    T("dot", -140, -129, 130, size=17, color=INK),
                    T("dash", 10, -129, 130, size=17, color=INK)]
            if not bare:
                for (bx, by), kind in zip(p.buttons, kinds):
                    out.append({"_group": xform(telegraph_key_shapes(kind, False), bx, by, p.button_scale)})
        return out
    p = Prop(draw, (-166, -150, 166, 150), socket=(0, 8), anchor=(0, 100), item_scale=1.1,
             room=lambda t: draw(t, True))
    p.shut = lambda: draw(0, True)
    p.bare = lambda t: draw(t, False, True)
    p.buttons = [(-80, -36), (80, -36)]
    p.button_scale = 1.1
    p.clue_mark = (-84, 44)  # the lamp on the box's front, between the keys and the drawer
    p.echo = (kinds, sends, (60, 44))  # and beside it the tape that shows what was sent
    return p


def lathe():
    """A bench lathe whose drive belt is missing; belted, it turns and the
    drawer in its stand slides out."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 170, 400) + legs(-170, 170, 60, 170, "#3a3e45", 18)
        out += [rect(-190, 40, 380, 26, 4, fill=metal(40, 66, "#5a6068"), stroke=INK, width=2),
                rect(-150, 70, 300, 84, 4, fill=metal(70, 154, "#4a5058"), stroke=INK, width=2)]
        d, _ = drawer(-66, 82, 196, 60, t, "#6a7078", reach=1.0)   # clear of the lower pulley, shut or out
        out += d
        # bed, headstock, tailstock
        out += [rect(-170, 10, 340, 30, 3, fill=metal(10, 40, "#8a9098"), stroke=INK, width=2),
                rect(-170, -90, 110, 100, 8, fill=metal(-90, 10, "#3a6a5a"), stroke=INK, width=2),
                rect(110, -50, 60, 60, 6, fill=metal(-50, 10, "#3a6a5a"), stroke=INK, width=2),
                rect(-60, -52, 170, 16, 3, fill=metal(-52, -36, "#b0b6bc"), stroke=INK, width=1.2),
                rect(-60, -60, 26, 32, 3, fill=metal(-60, -28, "#6a6e76"), stroke=INK, width=1.2)]
        # the two pulleys and the belt's path
        rot = e * 6
        for cx, cy, r in ((-115, -130, 34), (-115, 110, 26)):
            out += [circle(cx, cy, r, fill=metal(cy - r, cy + r, "#8a9098"), stroke=INK, width=2),
                    circle(cx, cy, r * 0.35, fill="#2a2e33")]
            for k in range(3):
                a = rot + k * 2.094
                out.append(line([cx, cy, cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a)], stroke=INK,
                                width=3))
        if e > 0.01:
            out += [line([-149, -130, -141, 110], stroke="#2a2420", width=7),
                    line([-81, -130, -89, 110], stroke="#2a2420", width=7)]
        else:
            out += [line([-149, -130, -141, 110], stroke=alpha("#fff1b0", 0.35), width=2),
                    line([-81, -130, -89, 110], stroke=alpha("#fff1b0", 0.35), width=2)]
        if e > 0.05:
            out += [path("M -30 -74 Q -10 -90 10 -74", stroke=alpha("#ffffff", 0.6), width=2),
                    path("M -30 -14 Q -10 2 10 -14", stroke=alpha("#ffffff", 0.6), width=2)]
        return out
    return Prop(draw, (-190, -170, 190, 170), socket=(-115, -10), anchor=(32, 108), item_scale=1.1)


def toolbox():
    """A red toolbox; a tap on its latch and the lid opens with its trays."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 140, 380)
        out += [rect(-180, -20, 360, 150, 8, fill=metal(-20, 130, "#c0302a"), stroke=INK, width=2.5),
                rect(-170, 60, 340, 8, 2, fill=alpha("#000000", 0.25))]
        # the trays rise on their arms
        ty = -20 - 70 * e
        for sx in (-1, 1):
            out.append(line([sx * 150, 40, sx * 120, ty + 10], stroke="#9aa0a6", width=5))
        out += [rect(-150, ty - 10, 300, 34, 4, fill=metal(ty - 10, ty + 24, "#d8483a"), stroke=INK, width=2),
                rect(-140, ty - 6, 280, 10, 2, fill=alpha("#000000", 0.35))]
        ly = -20 - 118 * e
        out += [path("M -180 %g L -180 %g Q 0 %g 180 %g L 180 %g Z" % (ly, ly - 26, ly - 40, ly - 26, ly),
                     fill=metal(ly - 40, ly, "#e0504a"), stroke=INK, width=2.5),
                path("M -40 %g Q 0 %g 40 %g" % (ly - 34, ly - 70, ly - 34), stroke="#2a2e33", width=8)]
        if e < 0.05:
            out += [rect(-20, -30, 40, 30, 4, fill=metal(-30, 0, "#cfd4da"), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-180, -90, 180, 140), socket=(0, -16), anchor=(40, -100), item_scale=1.2)


def regulator_clock():
    """A tall wall clock, stopped: its pendulum is missing and it wants
    winding. Hung and wound, it ticks and its little door opens."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = [rect(-100, -190, 200, 400, 8, fill=wood(-100, 100, "#5a3218"), stroke=INK, width=2.5),
               path("M -110 -190 Q 0 -230 110 -190 Z", fill="#6e3e1c", stroke=INK, width=2),
               circle(0, -110, 66, fill=metal(-176, -44, BRASS), stroke=INK, width=2),
               circle(0, -110, 56, fill=rad(-8, -120, 60, "#fffaf0", "#e8dcc0"), stroke=BRASS_D, width=2)]
        for k in range(12):
            a = math.radians(k * 30)
            out.append(line([46 * math.sin(a), -110 - 46 * math.cos(a), 52 * math.sin(a), -110 - 52 * math.cos(a)],
                            stroke=INK, width=2.5 if k % 3 == 0 else 1.2))
        ha = math.radians(-60 + 60 * e2)
        ma = math.radians(120 + 300 * e2)
        out += [line([0, -110, 26 * math.sin(ha), -110 - 26 * math.cos(ha)], stroke=INK, width=4, cap="round"),
                line([0, -110, 40 * math.sin(ma), -110 - 40 * math.cos(ma)], stroke=INK, width=2.5, cap="round"),
                circle(0, -110, 4, fill=INK),
                circle(28, -88, 7, fill="#120c08", stroke=BRASS_D, width=1.5)]
        # the pendulum case, ending above the little door in the base; the pendulum swings inside it
        out += [rect(-70, -30, 140, 170, 4, fill="#1a0f08", stroke=INK, width=1.5)]
        if e1 > 0.01:
            sw = 0.32 * math.sin(t * 9) if t < 2 else 0
            bx, by = 104 * math.sin(sw), -20 + 104 * math.cos(sw)
            out += [line([0, -20, bx, by], stroke=BRASS_D, width=3)]
            # the pendulum swings whole: its own rod and bob along the line of the rod
            out += xform(turned(picture("ws_pendulum"), -sw), 100 * math.sin(sw), -20 + 100 * math.cos(sw), 1.5)
        else:
            out += [path("M -6 -24 L 6 -24 L 0 -12 Z", fill=BRASS_D)]
        # the glazed door over the case and the little door in the base
        out += [rect(-70, -30, 140, 170, 4, fill=alpha("#cfe6f0", 0.12), stroke=BRASS_D, width=3),
                poly([-58, -20, -30, -20, -58, 40], fill=alpha("#ffffff", 0.15))]
        out += opening(-40, 150, 80, 36, "#1a110b")
        dh = 36 * (1 - e2 * 0.9)
        out += [rect(-40, 150 + 36 - dh, 80, dh, 2, fill=wood(-40, 40, "#6e3e1c"), stroke=INK, width=1.5)]
        if e2 < 0.1:
            out += [circle(0, 168, 4, fill=BRASS, stroke=INK, width=1)]
        return out
    p = Prop(draw, (-110, -220, 110, 210), socket=(0, 60), anchor=(0, 166), tmax=2, item_scale=0.8)
    p.socket2 = (28, -88)
    return p


# ================================================================ room a2: the boiler room

def water_tank():
    """A riveted water tank with a glass front; its drain valve has lost its
    handwheel. Opened, the water runs out and what lay at the bottom shows."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 172, 300) + legs(-120, 120, 120, 172, "#3a3e45", 16)
        out += [rect(-140, -160, 280, 290, 14, fill=metal(-160, 130, "#4a6a70"), stroke=INK, width=2.5)]
        out += rivets(-126, -146, 126, -146, 9) + rivets(-126, 116, 126, 116, 9)
        out += [rect(-100, -120, 200, 220, 6, fill="#1a2a30", stroke=INK, width=2)]
        lvl = -100 + 200 * e
        out += [rect(-98, lvl, 196, 100 - lvl, 4, fill=lin(0, lvl, 0, 100, alpha("#6ab0d0", 0.75),
                                                         alpha("#2a6a90", 0.85))),
                line([-98, lvl, 98, lvl], stroke=alpha("#cfefff", 0.7), width=2)]
        out += [rect(-100, -120, 200, 220, 6, stroke="#2a3a40", width=4),
                poly([-90, -110, -50, -110, -90, -20], fill=alpha("#ffffff", 0.12))]
        # the drain pipe and its valve stem
        out += [rect(140, 60, 60, 24, 2, fill=metal(60, 84, "#6c747d"), stroke=INK, width=1.5),
                rect(186, 40, 30, 64, 4, fill=metal(40, 104, BRASS_D), stroke=INK, width=1.5),
                rect(196, 14, 10, 28, 2, fill=metal(0, 1, "#9aa0a6"), stroke=INK, width=1)]
        if e > 0.01:
            out += xform(picture("ws_handwheel"), 201, 10, 1.1 * (1 - 0.1 * math.sin(t * 8)))
        if e > 0.05:
            out += [path("M 216 80 Q 240 90 236 172", stroke=alpha("#6ab0d0", 0.7 * (1 - e) + 0.1), width=8)]
        return out
    return Prop(draw, (-140, -160, 230, 172), socket=(201, 14), anchor=(0, 76), item_scale=1.2)


def steel_locker(socket_colour="#3a6a8a"):
    """A tall steel locker with a square socket lock."""
    def draw(t):
        out = floor_shadow(0, 172, 240)
        out += [rect(-110, -180, 220, 350, 5, fill=metal(-180, 170, "#5a7a6a"), stroke=INK, width=2.5),
                rect(-96, -166, 192, 322, 2, fill="#1a1e1c", stroke=INK, width=1.5),
                rect(-96, -40, 192, 8, 1, fill="#4a5a52"),
                rect(-96, 60, 192, 8, 1, fill="#4a5a52"),
                path("M -40 60 L -60 -10 L -20 -10 Z", fill="#6a3a2a"),
                rect(-70, -150, 60, 100, 2, fill="#3a4a5a", stroke=INK, width=1)]
        out += leaf(-96, -166, 192, 322, t, "#6a8a7a", hinge="left", knob=None, panels=1)
        if t < 0.05:
            for i in range(6):
                out.append(rect(-60, -150 + i * 10, 120, 4, 2, fill=alpha("#000000", 0.35)))
            out += [rect(54, -20, 32, 60, 5, fill=metal(-20, 40, "#9aa0a6"), stroke=INK, width=1.5),
                    rect(62, -8, 16, 16, 2, fill="#1a1410", stroke=socket_colour, width=2)]
        return out
    return Prop(draw, (-110, -180, 110, 172), socket=(70, 0), anchor=(10, -70), item_scale=1.2)


def notice_board(kind, middle):
    """A cork board in the boiler room; pinned on it, a drawing of a three
    dial safe with only its middle dial filled in."""
    def draw(t):
        out = [rect(-226, -150, 452, 300, 6, fill=alpha("#000000", 0.35)),
               rect(-230, -156, 452, 300, 6, fill=wood(-230, 222, "#6e4326"), stroke=INK, width=2.5),
               rect(-214, -140, 420, 268, 3, fill=lin(0, -140, 0, 128, "#c8995a", "#a87840"), stroke=INK, width=1.5)]
        for k in range(40):
            x = -200 + (k * 97) % 400
            y = -130 + (k * 61) % 250
            out.append(circle(x, y, 1.5, fill=alpha("#5a3a1a", 0.5)))
        # a works' safety sign pinned aside: a picture, nothing to read into
        out += [rect(-200, -120, 100, 80, 2, fill="#f4f0e0", stroke=alpha(INK, 0.5), width=1),
                circle(-150, -114, 5, fill="#3a6ad0", stroke=INK, width=1),
                rect(-172, -90, 40, 9, 2, fill="#fffaf0", stroke=INK, width=1.2),
                rect(-134, -90, 6, 9, 1, fill="#e07a2a", stroke=INK, width=1),
                path("M -166 -94 Q -170 -102 -164 -108", stroke=alpha("#6a6a6a", 0.8), width=1.5),
                circle(-150, -86, 22, stroke="#c0282a", width=4),
                line([-165, -101, -135, -71], stroke="#c0282a", width=4)]
        out += paper(-80, -126, 270, 246)
        out += [circle(55, -120, 6, fill="#d04040", stroke=INK, width=1)]
        out += mark(kind, -46, -90, 20)
        out.append(T("The bolt safe", -20, -104, 200, size=20, color="#2b1809", align="left"))
        for i in range(3):
            cx = -20 + i * 75
            out += [circle(cx, -36, 30, fill="#fffaf0", stroke="#2b1809", width=2.5)]
            out.append(T(str(middle) if i == 1 else "?", cx - 30, -36 - 22, 60, size=34,
                         color="#b02a1a" if i == 1 else alpha("#2b1809", 0.35)))
            out.append(T("dial %d" % (i + 1), cx - 36, 0, 72, size=14, color="#5a4030", bold=False))
        out.append(T("Middle dial: %d" % middle, -70, 22, 250, size=22, color="#b02a1a"))
        # large enough to read from the room (the board stands at about a quarter size there)
        out.append(T("(the rest is on\nthe other half)", -76, 52, 262, size=25, color="#5a4030", bold=False,
                     italic=True))
        return out
    return Prop(draw, (-230, -156, 222, 144))


def tool_chest():
    """A tool chest with two locks: a padlock on a hasp, then a keyhole.
    Cut, the padlock drops; unlocked, the lid lifts."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = ease(max(0, t - 1))
        out = floor_shadow(0, 150, 420)
        out += lid(-190, -30, 380, e2, "#2a4a6a", thick=34, depth=110, inner="#0c1218")
        out += [rect(-190, -30, 380, 170, 8, fill=metal(-30, 140, "#2a4a6a"), stroke=INK, width=2.5)]
        for x in (-190, 166):
            out.append(rect(x, -30, 24, 170, 4, fill=metal(-30, 140, "#9aa0a6"), stroke=INK, width=1.5))
        out += [rect(-150, 40, 300, 10, 2, fill=alpha("#000000", 0.25))]
        if e2 < 0.3:
            out += [path("M -120 -64 Q -120 -90 -80 -90 L 80 -90 Q 120 -90 120 -64", stroke="#1a1a1a", width=10)]
        if e2 < 0.3:
            # the keyhole plate, right
            out += [rect(80, 10, 50, 70, 6, fill=metal(10, 80, "#cfd4da"), stroke=INK, width=1.5)]
            # the hasp, left, with its padlock until cut
            out += [rect(-116, -24, 36, 56, 4, fill=metal(-24, 32, "#6c747d"), stroke=INK, width=1.5),
                    rect(-106, 10, 16, 12, 2, fill="#1a1410")]
            if e1 < 0.99:
                dy = 260 * max(0, e1 - 0.35) ** 1.5
                sa = alpha("#b0b6bc", 1 - max(0, e1 - 0.8) * 5)
                out += [path("M -112 %g L -112 %g Q -98 %g -84 %g L -84 %g" % (
                    40 + dy, 10 + dy - (14 * e1 if e1 > 0.3 else 0), -12 + dy, 10 + dy, 40 + dy), stroke=sa,
                    width=7),
                    rect(-124, 36 + dy, 52, 46, 6, fill=metal(36 + dy, 82 + dy, BRASS), stroke=INK, width=1.5),
                    circle(-98, 56 + dy, 5, fill=INK)]
        return out
    p = Prop(draw, (-196, -110, 196, 150), socket=(-98, 20), anchor=(0, -54), tmax=2, item_scale=1.2)
    p.socket2 = (105, 45)
    return p


def fuse_panel():
    """A grey fuse box on the wall: its cover opens on three fuse holders, one
    empty; with a fuse in, the lamp lights and the hatch below drops open."""
    def draw(t, shut=False):
        e = ease(t)
        out = [rect(-150, -160, 300, 230, 8, fill=metal(-160, 70, "#6c747d"), stroke=INK, width=3),
               rect(-132, -142, 264, 194, 4, fill="#2a2e33", stroke=INK, width=2)]
        if shut:
            out += [rect(-140, -150, 280, 212, 6, fill=metal(-150, 62, "#8a9098"), stroke=INK, width=2.5),
                    poly([-30, -120, 30, -120, 0, -70], fill="#f0c020", stroke=INK, width=2),
                    T("!", -30, -116, 60, size=30, color=INK),
                    T("FUSES", -100, -56, 200, size=24, color=INK),
                    rect(96, -70, 24, 60, 6, fill=metal(-70, -10, "#cfd4da"), stroke=INK, width=1.5)]
        else:
            for i, x in enumerate((-80, 0, 80)):
                out += [circle(x, -60, 36, fill="#e8e0cc", stroke=INK, width=2),
                        circle(x, -60, 22, fill="#3a3e45", stroke=INK, width=1.2)]
                if i != 1:
                    out += xform(picture("ws_plug_fuse"), x, -54, 1.1)
            if e > 0.01:
                out += xform(picture("ws_plug_fuse"), 0, -54 - 6 * (1 - e), 1.1)
            lamp = "#7aff6a" if e > 0.5 else "#2a4a2a"
            out += [circle(-80, 22, 14, fill=lamp, stroke=INK, width=2), T("ON", -60, 12, 50, size=16, color=CREAM)]
            if e > 0.5:
                out += glow(-80, 22, 40, "#7aff6a", 0.5)
        # the hatch below the box
        out += [rect(-100, 86, 200, 90, 6, fill=metal(86, 176, "#5d646c"), stroke=INK, width=2)]
        out += opening(-80, 100, 160, 64)
        hh = 64 * (1 - e)
        out += [rect(-80, 100 + 64 - hh, 160, hh, 2, fill=metal(100, 164, "#8a9098"), stroke=INK, width=1.5)]
        if e < 0.2:
            out += [T("spare parts", -80, 118, 160, size=16, color=INK, bold=False)]
        return out
    p = Prop(draw, (-150, -160, 150, 176), socket=(0, -60), anchor=(0, 134), item_scale=1.1,
             room=lambda t: draw(t, True))
    p.shut = lambda: draw(0, True)
    p.socket0 = (108, -40)
    return p


def gauge_manifold():
    """Steam pipes meeting at a manifold with an empty gauge socket; with the
    gauge in, the steam lets off and the access hatch below swings open."""
    def draw(t):
        e = ease(t)
        out = []
        for pth in ("M -240 -120 L -60 -120 L -60 20", "M 240 -120 L 60 -120 L 60 20", "M -60 20 L 60 20"):
            out += [path(pth, stroke="#2f3439", width=34, join="round"),
                    path(pth, stroke=lin(0, -130, 0, 30, "#b0b6bc", "#5a6068"), width=24, join="round")]
        out += [rect(-90, -20, 180, 70, 10, fill=metal(-20, 50, BRASS_D), stroke=INK, width=2.5)]
        out += rivets(-76, -8, 76, -8, 6)
        out += [rect(-14, -64, 28, 46, 3, fill=metal(-64, -18, BRASS), stroke=INK, width=1.5)]
        if e > 0.01:
            out += xform(picture("ws_gauge"), 0, -90, 2.0)
        if 0.1 < e < 0.95:
            for k in range(5):
                out.append(circle(100 + k * 22, -150 - k * 16 * e, 12 + k * 5, fill=alpha("#ffffff", 0.35 * (1 - e))))
        # the access hatch below
        out += [rect(-120, 70, 240, 110, 6, fill=metal(70, 180, "#4a5058"), stroke=INK, width=2)]
        out += opening(-100, 84, 200, 82)
        out += leaf(-100, 84, 200, 82, t, "#6c747d", hinge="left", knob="#cfd4da", panels=1)
        return out
    return Prop(draw, (-240, -150, 240, 180), socket=(0, -90), anchor=(0, 126), item_scale=1.2)


# ================================================================ room a3: the drafting office

def drafting_lamp(kind, numbers):
    """An architect's lamp over a drawing board; its bulb is gone. Lit, the
    plan on the board shows what it says."""
    def draw(t):
        e = ease(t)
        out = [poly([-250, 170, 210, 170, 180, -40, -220, -40], fill=wood(-40, 170, "#8a6a3a", True), stroke=INK,
                    width=2.5),
               poly([-230, 150, 190, 150, 166, -24, -204, -24], fill=lin(0, -24, 0, 150, "#2a4a7a", "#1a3a6a"),
                    stroke="#cfe0f0", width=1.5)]
        grid = alpha("#cfe0f0", 0.25)
        for i in range(1, 8):
            y = -24 + i * 22
            out.append(line([-204 - i * 3.5, y, 166 + i * 3, y], stroke=grid, width=1))
        # the plan's writing: faint in the dark, plain in the light
        if e > 0.3:
            k = min(1, (e - 0.3) / 0.5)
            out.append({"_group": [dict(s, **({"fill": alpha(MARKS[kind], k)} if "fill" in s else {}))
                                   for s in mark(kind, -140, 60, 34, outline=alpha("#ffffff", k))]})
            out.append(T("  ".join(str(n) for n in numbers), -90, 20, 240, size=68, color=alpha("#ffffff", k)))
            out.append(T("The moon safe", -200, 110, 340, size=20, color=alpha("#cfe0f0", k), bold=False,
                         italic=True))
        else:
            out += [rect(-150, 40, 260, 50, 4, fill=alpha("#cfe0f0", 0.08))]
        if e > 0.05:
            out.append(poly([120, -120, 220, -120, 200, 150, -230, 150], fill=alpha("#fff6c8", 0.22 * e)))
        # the lamp arm from the right
        out += [line([250, 170, 250, -70, 170, -150], stroke="#2a2e33", width=9, join="round"),
                line([250, 170, 250, -70, 170, -150], stroke="#8a9098", width=5, join="round"),
                circle(250, -70, 8, fill="#4a5058", stroke=INK, width=1.5),
                path("M 110 -170 L 210 -150 L 190 -110 L 120 -120 Z", fill=metal(-170, -110, "#3a6a5a"), stroke=INK,
                     width=2),
                ellipse(156, -116, 40, 10, fill=alpha("#fff6c8", 0.95) if e > 0.05 else "#1a1410", stroke=INK,
                        width=1.5)]
        if e > 0.01:
            out += xform(picture("ws_bulb"), 156, -122 + 4, 0.7)
        return out
    return Prop(draw, (-250, -170, 260, 170), socket=(156, -112), item_scale=0.8)


def tambour_cabinet(mark_kind="crown"):
    """A plan cabinet with a roll-up front of wooden slats and a dial plate."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 170, 320) + legs(-140, 140, 130, 170, "#3a2a1a", 16)
        out += [rect(-150, -150, 300, 290, 6, fill=wood(-150, 150, "#5a4030"), stroke=INK, width=2.5),
                rect(-160, -162, 320, 16, 4, fill=wood(-162, -146, "#6e5040", True), stroke=INK, width=2),
                rect(-130, -130, 260, 250, 2, fill="#1a120c", stroke=INK, width=1.5)]
        for sy in (-40, 50):
            out.append(rect(-130, sy, 260, 8, 1, fill="#6e5040"))
        out += [rect(-120, -100, 60, 60, 2, fill="#e8dcc0"), rect(40, -60, 70, 20, 2, fill="#4a6a9a"),
                rect(-100, 10, 200, 40, 2, fill="#d8c8a0", stroke=alpha(INK, 0.5), width=1)]
        off = 250 * e
        slats = [rect(-130, -130 - off + i * 16, 260, 16, 1, fill=wood(-130, 130, "#7a5a40"), stroke=alpha(INK, 0.7),
                      width=1) for i in range(16)]
        out += cut_top(slats, -130)
        if e < 0.15:
            out += [rect(-26, 90, 52, 18, 5, fill=metal(90, 108, BRASS), stroke=INK, width=1.2)]
            out += dial_plate(0, 10, mark_kind, 46)
        return out
    return Prop(draw, (-160, -162, 160, 170), socket=(0, 10), anchor=(0, 86), item_scale=1.2)


def counting_machine(kind, numbers):
    """A brass calculating machine with three number drums behind a shutter
    and a socket for its crank. Cranked, the shutter opens (t 0..1) and the
    drums spin and settle on its numbers (t 1..2)."""
    def draw(t):
        e1 = ease(min(1, t))
        e2 = max(0.0, t - 1)
        out = [rect(-236, 60, 472, 100, 4, fill=wood(60, 160, "#5a3a22", True), stroke=INK, width=2),
               rect(-200, -110, 400, 180, 12, fill=metal(-110, 70, BRASS), stroke=INK, width=3),
               rect(-186, -96, 372, 30, 6, fill=alpha("#000000", 0.18))]
        lit = e2 > 0.95
        out += mark(kind, -160, -82, 15, MARKS[kind] if lit else "#8a7a50")
        out += mark(kind, 160, -82, 15, MARKS[kind] if lit else "#8a7a50")
        out.append(T("The counting machine", -130, -94, 260, size=18, color=INK, bold=False, italic=True))
        for i, n in enumerate(numbers):
            cx = -110 + i * 110
            out += [rect(cx - 44, -56, 88, 100, 6, fill="#1a1410", stroke=INK, width=2)]
            if e2 > 0:
                spin = 1 - ease(min(1, e2 * (1.2 + 0.3 * i)))
                shown = (n - 1 + int(round(spin * (12 + 7 * i)))) % 10 + 1 if spin > 0.02 else n
                shown = 10 if shown == 0 else shown
                dy = 30 * (spin * 7 % 1) if spin > 0.02 else 0
                out += [rect(cx - 38, -50, 76, 88, 4, fill=lin(0, -50, 0, 38, "#bfb49a", "#fffaf0", (1, "#bfb49a")))]
                out.append(T(str(shown), cx - 38, -36 + dy - (30 if dy > 15 else 0), 76, size=56, color=INK))
            else:
                out += [rect(cx - 38, -50, 76, 88, 4, fill=lin(0, -50, 0, 38, "#bfb49a", "#fffaf0", (1, "#bfb49a")))]
            # the shutter over the windows, sliding down
            sh = 90 * (1 - e1)
            if sh > 1:
                out += [rect(cx - 42, -54, 84, sh, 3, fill=metal(-54, 36, "#8a7a50"), stroke=INK, width=1.2)]
        out += [rect(-176, 50, 352, 12, 3, fill=alpha("#000000", 0.2))]
        if lit:
            out += [T("for the diamond lock, left to right", -200, 112, 400, size=17, color=CREAM, bold=False,
                      italic=True)]
        # the crank socket on the right side, and the crank turning in it
        out += [circle(222, -10, 24, fill=metal(-34, 14, "#6a6e76"), stroke=INK, width=2),
                rect(214, -18, 16, 16, 2, fill="#1a1410")]
        if t > 0:
            a = t * math.pi * 3
            hx, hy = 222 + 60 * math.cos(a), -10 + 60 * math.sin(a)
            out += [line([222, -10, hx, hy], stroke=INK, width=9, cap="round"),
                    line([222, -10, hx, hy], stroke="#b0b6bc", width=6, cap="round"),
                    circle(hx, hy, 10, fill="#c0302a", stroke=INK, width=1.5)]
        return out
    p = Prop(draw, (-236, -110, 250, 160), socket=(222, -10), tmax=2, item_scale=1.3)
    return p


def ticker(kinds):
    """A telegraph receiver under a glass dome; with a spool of tape on, it
    prints a message of dots and dashes."""
    def draw(t):
        e = ease(t)
        out = [rect(-240, 90, 480, 80, 4, fill=wood(90, 170, "#4a2a14", True), stroke=INK, width=2)]
        out += [ellipse(-120, 90, 100, 16, fill=wood(-220, -20, "#3a2210"), stroke=INK, width=2),
                rect(-200, -20, 160, 110, 8, fill=metal(-20, 90, BRASS_D), stroke=INK, width=2),
                circle(-120, 20, 30, fill=metal(-10, 50, "#6a6e76"), stroke=INK, width=1.5),
                rect(-50, 20, 40, 20, 3, fill=metal(20, 40, BRASS), stroke=INK, width=1.2),
                path("M -220 90 L -220 -60 Q -220 -150 -120 -150 Q -20 -150 -20 -60 L -20 90",
                     fill=alpha("#cfe6f0", 0.14), stroke=alpha("#ffffff", 0.5), width=2.5),
                path("M -200 -40 Q -200 -120 -150 -130", stroke=alpha("#ffffff", 0.35), width=4)]
        out += [rect(-140, -60, 40, 40, 4, fill="#1a1410", stroke=INK, width=1.2)]
        if e > 0.01:
            out += xform(picture("ws_tape_spool"), -120, -40, 1.0)
        # the printed tape runs out to the right over the table
        L = 400 * e
        if L > 4:
            out += [rect(-20, 24, L, 44, 2, fill=lin(0, 24, 0, 68, "#fffaf0", "#efe4c8"), stroke="#8b7a5a", width=1.5)]
            for i, k in enumerate(kinds):
                x = 10 + i * 70
                if x + 40 > -20 + L:
                    break
                if k == "dot":
                    out.append(circle(x + 20, 46, 11, fill=INK))
                else:
                    out.append(rect(x - 4, 38, 52, 16, 4, fill=INK))
        if e > 0.95:
            out += [T("dot, dot, dash, dash, dash", -20, 76, 400, size=19, color=CREAM, bold=True),
                    T("for the telegraph", -20, 100, 400, size=16, color=CREAM, bold=False, italic=True)]
        return out
    return Prop(lambda t: xform_things(draw(t), -70), (-310, -150, 240, 170), socket=(-190, -40), item_scale=1.0)


def money_box():
    """A cast-iron money box shaped like a little bank, its door riveted shut
    with an iron plug. Drilled out, the door swings open."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 150, 300)
        out += [rect(-140, -60, 280, 210, 6, fill=metal(-60, 150, "#3a3e45"), stroke=INK, width=2.5),
                poly([-160, -60, 0, -150, 160, -60], fill=metal(-150, -60, "#4a4e55"), stroke=INK, width=2.5),
                rect(-40, -106, 80, 10, 3, fill="#1a1410", stroke=INK, width=1),
                T("BANK", -60, -80, 120, size=22, color=BRASS_L)]
        out += rivets(-126, -44, 126, -44, 8) + rivets(-126, 136, 126, 136, 8)
        out += opening(-80, -20, 160, 140, "#1a1008")
        out += leaf(-80, -20, 160, 140, t, "#5a5e66", hinge="left", knob=None, panels=1)
        if e < 0.2:
            out += [circle(40, 50, 16, fill=metal(34, 66, "#6a6e76"), stroke=INK, width=2),
                    circle(40, 50, 6, fill="#2a2e33")]
            if e > 0.01:
                out += [circle(40, 50, 9, fill="#0a0806")]
        return out
    return Prop(draw, (-160, -150, 160, 150), socket=(40, 50), anchor=(0, 60), item_scale=1.3)


# ================================================================ room a4: the yard hall

def letter_box():
    """A red letter box on the wall; a tap on its flap and its front drops
    open."""
    def draw(t):
        e = ease(t)
        out = [rect(-126, -150, 260, 300, 10, fill=alpha("#000000", 0.35)),
               rect(-130, -156, 260, 300, 10, fill=metal(-156, 144, "#b02a22"), stroke=INK, width=2.5),
               path("M -140 -150 Q 0 -200 140 -150 Z", fill=metal(-190, -150, "#8a1e18"), stroke=INK, width=2.5),
               rect(-80, -120, 160, 26, 6, fill="#1a0c08", stroke=INK, width=2),
               T("LETTERS", -110, -88, 220, size=32, color=BRASS_L)]
        out += opening(-104, -40, 208, 160, "#1a0c08")
        a = math.radians(100 * e)
        h = 160 * math.cos(a)
        if h > 2:
            out += [rect(-104, -40 + 160 - h, 208, h, 4, fill=metal(-40, 120, "#c83a30"), stroke=INK, width=2)]
            if h > 60:
                out += [rect(-30, 120 - h + 16, 60, 10, 4, fill=metal(0, 1, BRASS), stroke=INK, width=1.2)]
        else:
            out += [rect(-104, 120, 208, -h + 4, 3, fill=metal(120, 130, "#6a1a14"), stroke=INK, width=2)]
        return out
    return Prop(draw, (-140, -190, 140, 150), socket=(0, -34), anchor=(0, 50), item_scale=1.3)


def coin_machine():
    """A coin-in-the-slot machine: a penny in, the handle turns and the
    drawer at its foot slides out with what it sells."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 172, 240)
        out += [rect(-100, -170, 200, 342, 14, fill=lin(-100, 0, 100, 0, "#2a7a6a", "#3fa890", (1, "#1a5a4a")),
                     stroke=INK, width=2.5),
                rect(-84, -150, 168, 140, 8, fill=alpha("#cfe6f0", 0.22), stroke=BRASS_D, width=3),
                T("TOOLS", -84, -196, 168, size=22, color=BRASS_L),
                rect(-70, -140, 140, 8, 2, fill=alpha("#ffffff", 0.25))]
        for i, c in enumerate(("#b08a2e", "#9aa0a6", "#c0302a")):
            out += [rect(-64 + i * 46, -70, 36, 60, 4, fill=c, stroke=INK, width=1.2)]
        out += [rect(-60, 0, 120, 70, 6, fill=metal(0, 70, BRASS), stroke=INK, width=2),
                rect(-12, 8, 24, 36, 4, fill="#1a1410", stroke=INK, width=1.5),
                T("1 COIN", -60, 48, 120, size=16, color=INK)]
        a = math.radians(-90 + 270 * e)
        out += [circle(70, 36, 14, fill=metal(22, 50, "#cfd4da"), stroke=INK, width=1.5),
                line([70, 36, 70 + 30 * math.cos(a), 36 + 30 * math.sin(a)], stroke="#2a2e33", width=6, cap="round"),
                circle(70 + 30 * math.cos(a), 36 + 30 * math.sin(a), 7, fill="#c0302a", stroke=INK, width=1.2)]
        d, _ = drawer(-70, 96, 140, 56, t, "#6c747d", reach=1.0)
        out += d
        return out
    return Prop(draw, (-100, -196, 100, 172), socket=(0, 34), anchor=(0, 130), item_scale=1.1)


def exit_lock(colour="#5aa06a"):
    """The yard door's lock up close: an iron lock case with a keyhole the
    colour of its key; turned, three bolts draw back."""
    def draw(t):
        e = ease(t)
        out = [rect(-300, -180, 600, 360, 0, fill=wood(-300, 300, "#4a5a3a")),
               rect(-260, -150, 200, 300, 6, fill=alpha("#000000", 0.14), stroke=alpha(INK, 0.6), width=2),
               rect(60, -150, 200, 300, 6, fill=alpha("#000000", 0.14), stroke=alpha(INK, 0.6), width=2),
               rect(-90, -130, 180, 260, 10, fill=metal(-130, 130, "#3a3e45"), stroke=INK, width=3)]
        out += rivets(-74, -114, 74, -114, 4, 5) + rivets(-74, 114, 74, 114, 4, 5)
        for i, by in enumerate((-70, 20, 90)):
            bx = 60 - 120 * e
            out += [rect(bx, by - 12, 220, 24, 4, fill=metal(by - 12, by + 12, "#b0b6bc"), stroke=INK, width=2)]
        out += [rect(-90, -130, 150, 260, 10, fill=metal(-130, 130, "#3a3e45"), stroke=INK, width=3)]
        out += [T("LOCKED" if e < 0.5 else "OPEN", -90, 100, 150, size=18, color=CREAM)]
        return out
    return Prop(draw, (-300, -180, 300, 180), socket=(-15, -30), item_scale=1.4)


def watchmaker_stand(kind, numbers):
    """A watchmaker's stand over a brass plate engraved far too small to read;
    with the magnifier in its ring, the plate reads large."""
    def draw(t):
        e = ease(t)
        out = [poly([-260, 100, 260, 100, 290, 170, -290, 170], fill=wood(100, 170, "#6e4326", True), stroke=INK,
                    width=2)]
        out += [rect(-150, 70, 200, 50, 4, fill=metal(70, 120, BRASS), stroke=INK, width=2)]
        for i in range(4):
            out.append(line([-136, 84 + i * 8, -20 + (i % 2) * 40, 84 + i * 8], stroke=alpha(INK, 0.5), width=1.2))
        out += mark(kind, 20, 94, 9)
        # the stand: a post with an arm and a ring
        out += [rect(120, -120, 14, 240, 3, fill=metal(0, 1, "#6a6e76"), stroke=INK, width=1.5),
                ellipse(127, 120, 50, 10, fill=metal(110, 130, "#4a4e55"), stroke=INK, width=1.5),
                line([127, -110, 30, -110], stroke="#6a6e76", width=8),
                circle(-50, -40, 92, stroke=metal(-132, 52, BRASS), width=9)]
        if e > 0.01:
            k = e
            out += [circle(-50, -40, 88, fill=alpha("#e8f4ff", 0.85 * k + 0.1), stroke=BRASS_D, width=2)]
            out.append({"_group": [dict(s, **({"fill": alpha(MARKS[kind], k)} if "fill" in s else {}))
                                   for s in mark(kind, -50, -94, 20, outline=alpha(INK, k))]})
            out.append(T(" ".join(str(n) for n in numbers), -130, -66, 160, size=38, color=alpha(INK, k)))
            out.append(T("the sun lock", -130, -10, 160, size=16, color=alpha(INK, k), bold=False, italic=True))
        else:
            out += [circle(-50, -40, 88, fill=alpha("#000000", 0.15)),
                    T("?", -80, -70, 60, size=44, color=alpha(CREAM, 0.4))]
        return out
    return Prop(draw, (-290, -132, 290, 170), socket=(-50, -40), item_scale=1.0)


def bolt_strongbox(mark_kind="bolt"):
    """A green iron strongbox with the bolt's dial plate."""
    def draw(t):
        out = floor_shadow(0, 140, 380)
        out += lid(-180, -40, 360, t, "#3a5a3a", thick=36, depth=110, inner="#0c140c", dome=10)
        out += [rect(-180, -40, 360, 170, 8, fill=metal(-40, 130, "#3a5a3a"), stroke=INK, width=2.5)]
        for x in (-150, 150):
            out.append(rect(x - 12, -40, 24, 170, 2, fill=metal(-40, 130, "#2a2e33"), stroke=INK, width=1.2))
            out += rivets(x, -28, x, 118, 5, 3)
        out += [rect(-80, -20, 160, 126, 10, fill=metal(-20, 106, "#9aa0a6"), stroke=INK, width=2)]
        out += dial_plate(0, 40, mark_kind, 44)
        return out
    return Prop(draw, (-186, -110, 186, 140), socket=(0, 40), anchor=(0, -62), item_scale=1.2)


def stamp_desk(kind, numbers):
    """A clerk's desk with an ink pad and a blank card in a frame; stamped,
    the card shows the lock's mark and numbers."""
    def draw(t):
        e = ease(t)
        out = [poly([-270, 40, 270, 40, 300, 170, -300, 170], fill=wood(40, 170, "#5a3218", True), stroke=INK,
                    width=2.5)]
        out += [rect(150, 70, 100, 60, 6, fill=metal(70, 130, "#3a3e45"), stroke=INK, width=2),
                rect(160, 80, 80, 40, 4, fill="#5a1a2a")]
        out += paper(-240, -150, 370, 190)
        out += [T("Record card", -240, -140, 370, size=34, color="#5a4030", bold=False, italic=True)]
        k = min(1, max(0, (e - 0.45) / 0.3))
        if k > 0:
            ink = alpha("#a01c38", k)
            out.append({"_group": [dict(s, fill=ink, stroke=ink) if "fill" in s else s
                                   for s in mark(kind, -196, -52, 30, colour="#a01c38")]})
            out.append(T("  ".join(str(n) for n in numbers), -160, -92, 290, size=66, color=ink))
        # the stamp: down on the card at t 0.5, back up after
        if e > 0.01:
            dz = math.sin(math.pi * e)
            sx = 200 - 250 * min(1, e * 2) if e < 0.5 else -50 + 250 * (e - 0.5) * 2
            sy = 60 - 140 * dz
            out += xform(picture("ws_stamp"), sx, sy - 60, 2.0)
        return out
    return Prop(draw, (-300, -150, 300, 170), socket=(200, 100), item_scale=1.2)


def rope_hoist():
    """A hoist on the wall: its pulley is gone, so the rope hangs slack and the
    basket stays up under the ceiling. With a pulley on, it lowers."""
    def draw(t):
        e = ease(t)
        out = [rect(-260, -200, 520, 40, 0, fill=wood(-200, -160, "#3a2a1a", True), stroke=INK, width=2),
               rect(-40, -160, 80, 40, 4, fill=metal(-160, -120, "#4a4e55"), stroke=INK, width=2),
               rect(-8, -124, 16, 20, 2, fill=metal(0, 1, "#6a6e76"), stroke=INK, width=1.2)]
        by = -140 + 230 * e
        if e > 0.01:
            out += xform(picture("ws_pulley"), 0, -86, 1.5)
            out += [line([-30, -86, -30, by - 20], stroke="#c8a068", width=5),   # down to the basket's handle
                    line([30, -86, 150, 150], stroke="#c8a068", width=5)]
        else:
            out += [path("M -20 -104 Q -60 0 -120 130", stroke="#c8a068", width=5),
                    path("M 10 -104 Q 60 40 40 150", stroke="#c8a068", width=5)]
        # the basket, mostly hidden up by the beam until it comes down
        bas = [path("M -90 %g L 30 %g L 20 %g L -80 %g Z" % (by, by, by + 80, by + 80),
                    fill=lin(0, by, 0, by + 80, "#c8a068", "#8a6a3a"), stroke=INK, width=2)]
        for i in range(4):
            bas.append(line([-86 + i * 4, by + 20 * i + 10, 26 - i * 3, by + 20 * i + 10], stroke="#6a4a22", width=2))
        bas += [path("M -80 %g Q -30 %g 20 %g" % (by, by - 40, by), stroke="#6a4a22", width=4)]
        out += bas
        out += [rect(-260, -200, 520, 40, 0, fill=wood(-200, -160, "#3a2a1a", True), stroke=INK, width=2)]
        out += [rect(80, 130, 120, 30, 4, fill=metal(130, 160, "#6a6e76"), stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-260, -200, 260, 170), socket=(0, -86), anchor=(-30, 56 + 0), item_scale=1.1)


def wall_lantern(kind, numbers):
    """A signal lantern on a bracket; its glass is cut into a stencil. Lit,
    it throws the lock's mark and numbers on the wall."""
    def draw(t):
        e = ease(t)
        out = []
        if e > 0.05:
            k = min(1, e * 1.3)
            out += [poly([-60, -40, 270, -150, 270, 150, -60, 40], fill=alpha("#ffe9a8", 0.18 * k)),
                    rect(30, -120, 250, 230, 16, fill=alpha("#ffe9a8", 0.22 * k))]
            out.append({"_group": [dict(s, **({"fill": alpha(MARKS[kind], k)} if "fill" in s else {}))
                                   for s in mark(kind, 80, -60, 30, outline=alpha(INK, k))]})
            out.append(T("  ".join(str(n) for n in numbers), 40, -20, 230, size=64, color=alpha("#3a2a0a", k)))
            out.append(T("the crown lock", 40, 60, 230, size=16, color=alpha("#3a2a0a", k), bold=False, italic=True))
        out += [rect(-230, -20, 40, 60, 4, fill=metal(-20, 40, "#2a2e33"), stroke=INK, width=2),
                line([-190, 0, -120, 0], stroke="#2a2e33", width=8),
                poly([-160, -90, -40, -90, -60, -120, -140, -120], fill=metal(-120, -90, "#2a2e33"), stroke=INK,
                     width=2),
                path("M -120 -120 Q -100 -150 -80 -120", stroke="#2a2e33", width=5),
                rect(-150, -90, 100, 150, 6, fill=alpha("#ffe9a8", 0.85) if e > 0.05 else alpha("#cfe6f0", 0.18),
                     stroke=INK, width=2.5),
                line([-100, -90, -100, 60], stroke="#2a2e33", width=4),
                rect(-160, 60, 120, 20, 4, fill=metal(60, 80, "#2a2e33"), stroke=INK, width=2)]
        if e > 0.05:
            out += glow(-100, -10, 110, "#ffd870", 0.5 * e)
            out += [path("M -100 20 C -88 -2 -90 -20 -100 -36 C -110 -20 -112 -2 -100 20 Z",
                         fill=rad(-100, 0, 30, "#fff7c0", "#ff9a30"))]
        else:
            out += [rect(-108, 10, 16, 40, 3, fill="#f4ead0", stroke=INK, width=1), line([-100, 10, -100, 2],
                                                                                        stroke=INK, width=1.5)]
        return out
    return Prop(draw, (-230, -150, 280, 150), socket=(-100, 20), item_scale=1.0)


# ================================================================ room a5: the forge

def chopping_block():
    """A chopping block by the forge, with a tool left lying on it."""
    def draw(t):
        out = floor_shadow(0, 150, 360)
        out += [rect(-160, 0, 320, 150, 20, fill=wood(-160, 160, "#7a5232"), stroke=INK, width=2.5),
                ellipse(0, 0, 160, 40, fill=lin(0, -40, 0, 40, "#d8b080", "#b08a5a"), stroke=INK, width=2.5)]
        for r in (120, 80, 40):
            out.append(ellipse(0, 0, r, r * 0.25, stroke=alpha("#6a4a22", 0.5), width=1.5))
        out += [line([-60, -8, 20, 8], stroke=alpha("#3a2a1a", 0.5), width=2)]
        return out
    return Prop(draw, (-160, -40, 160, 150), anchor=(10, -6), item_scale=1.6)


def iron_chest(mark_kind="heart"):
    """A blacksmith's iron chest on a stool, its heart dial plate in front."""
    def draw(t):
        out = floor_shadow(0, 172, 340) + legs(-140, 140, 100, 172, "#3a2a1a", 18)
        out += [rect(-160, 90, 320, 14, 3, fill=wood(90, 104, "#5a3a22", True), stroke=INK, width=2)]
        out += lid(-150, -60, 300, t, "#4a3a3a", thick=30, depth=100, inner="#100a0a")
        out += [rect(-150, -60, 300, 150, 6, fill=metal(-60, 90, "#4a3a3a"), stroke=INK, width=2.5)]
        for y in (-40, 70):
            out.append(rect(-150, y - 6, 300, 12, 2, fill=metal(y - 6, y + 6, "#2a2e33"), stroke=INK, width=1))
        out += rivets(-140, -40, 140, -40, 10, 3) + rivets(-140, 70, 140, 70, 10, 3)
        out += dial_plate(0, 14, mark_kind, 44)
        return out
    return Prop(draw, (-160, -130, 160, 172), socket=(0, 14), anchor=(0, -80), item_scale=1.2)


def key_box(mark_kind="diamond"):
    """A small key cupboard on the wall; its door drops open on its hooks."""
    def draw(t):
        e = ease(t)
        out = [rect(-146, -140, 300, 280, 8, fill=alpha("#000000", 0.35)),
               rect(-150, -146, 300, 280, 8, fill=wood(-150, 150, "#6a4a30"), stroke=INK, width=2.5),
               rect(-130, -126, 260, 240, 3, fill="#1a120c", stroke=INK, width=1.5)]
        for i in range(4):
            x = -90 + i * 60
            out += [circle(x, -80, 5, fill=metal(-85, -75, BRASS), stroke=INK, width=1)]
            if i != 2:   # the third hook is the T-key's
                out += [circle(x, -64, 6, stroke=alpha("#9aa0a6", 0.6), width=2)]
        out += [line([-120, -80, 120, -80], stroke=alpha(BRASS_D, 0.6), width=2)]
        h = 240 * math.cos(math.radians(95 * e))
        if h > 2:
            out += [rect(-130, -126 + 240 - h, 260, h, 4, fill=wood(-130, 130, "#7a5a3a"), stroke=INK, width=2)]
            if h > 140:
                out += dial_plate(0, -126 + 240 - h + h / 2, mark_kind, 46)
                out += [T("KEYS", -80, -126 + 240 - h + 10, 160, size=30, color=BRASS_L)]
        else:
            out += [rect(-130, 114, 260, -h + 6, 3, fill=wood(-130, 130, "#4a3020"), stroke=INK, width=2)]
        return out
    return Prop(draw, (-150, -146, 150, 134), socket=(0, -6), anchor=(30, -51), item_scale=1.3)


def plaster_anvil():
    """An anvil with a plaster cast block on it; struck with a mallet, the
    block cracks and falls apart round what was cast inside."""
    def draw(t):
        e = ease(t)
        out = floor_shadow(0, 172, 360)
        out += [poly([-60, 80, 60, 80, 90, 170, -90, 170], fill=metal(80, 170, "#3a3e45"), stroke=INK, width=2),
                path("M -200 -10 Q -150 26 -110 30 L 150 30 L 150 -10 Z", fill=metal(-10, 30, "#4a4e55"),
                     stroke=INK, width=2.5),
                rect(-110, 30, 240, 50, 4, fill=metal(30, 80, "#3a3e45"), stroke=INK, width=2)]
        crack = min(1, e * 2)
        fall = max(0, e * 2 - 1)
        pieces = [(-80, -120, 80, 60, -1), (0, -120, 80, 60, 1), (-80, -60, 80, 50, -1), (0, -60, 80, 50, 1)]
        for px, py, pw, ph, d in pieces:
            dx, dy = d * 120 * fall, 160 * fall * fall
            a = 1 - fall
            if a < 0.05:
                continue
            out += [rect(px + dx, py + dy, pw, ph, 3, fill=alpha("#efeae0", a), stroke=alpha("#8a8070", a), width=2)]
        if 0 < crack and fall < 0.5:
            out += [path("M -40 -120 L -20 -80 L -44 -40 L -10 -10", stroke=alpha(INK, crack), width=2.5),
                    path("M 40 -120 L 20 -70 L 50 -30", stroke=alpha(INK, crack), width=2)]
        if 0.01 < e < 0.5:
            hx = 160 - 100 * math.sin(math.pi * min(1, e * 2))
            out += xform(picture("ws_mallet"), hx, -170 + 60 * math.sin(math.pi * min(1, e * 2)), 2.2)
        return out
    return Prop(draw, (-200, -170, 160, 172), socket=(0, -70), anchor=(0, -40), item_scale=1.3)


def forge_hearth():
    """The forge: a brick hearth of glowing coals with something red in the
    fire; with tongs it is lifted out onto the hearth's edge."""
    def draw(t, chimney=-222):
        e = ease(t)
        out = floor_shadow(0, 172, 440)
        out += [rect(-220, 0, 440, 172, 4, fill=lin(0, 0, 0, 172, "#8a3a22", "#5a2414"), stroke=INK, width=2.5)]
        for r in range(5):   # bricks in bond, cut at the hearth's sides
            for c in range(-1, 8):
                x0 = max(-218, -220 + c * 56 + (28 if r % 2 else 0) + 2)
                x1 = min(218, -220 + c * 56 + (28 if r % 2 else 0) + 54)
                if x1 - x0 > 4:
                    out.append(rect(x0, 4 + r * 34, x1 - x0, 30, 2, fill=alpha("#000000", 0.12),
                                    stroke=alpha("#2a0a04", 0.5), width=1))
        out += [rect(-230, -16, 460, 22, 4, fill=metal(-16, 6, "#4a4e55"), stroke=INK, width=2),
                ellipse(0, -20, 180, 30, fill=rad(0, -20, 180, "#ffe28a", "#ff6a1a", (1, "#5a1a0a")), stroke=INK,
                        width=2),
                # the flue: up to the ceiling in the room, to the top of the close view close up
                rect(-60, chimney, 120, -190 - chimney, 0, fill=metal(chimney, -190, "#3a3e45"), stroke=INK, width=2),
                path("M -140 -110 L -120 -190 L 120 -190 L 140 -110 Z", fill=metal(-190, -110, "#2a2e33"),
                     stroke=INK, width=2)]
        out += glow(0, -40, 200, "#ff8a2a", 0.4)
        for k in range(6):
            out.append(circle(-120 + k * 48, -24 + (k % 2) * 6, 16, fill=alpha("#3a1a0a", 0.8)))
        # the red handwheel in the coals, then lifted out by the tongs
        if e < 0.02:
            out += [{"_group": xform(picture("ws_handwheel"), 30, -30, 1.1)}]
            out += [ellipse(30, -20, 50, 14, fill=alpha("#ff8a2a", 0.6))]
        else:
            lx = 30 - 208 * e
            ly = -30 - 20 * e - 90 * math.sin(math.pi * e)
            if e < 0.95:
                out += xform(picture("ws_handwheel"), lx, ly, 1.1)
                out += xform(picture("ws_tongs"), lx + 10, ly - 46, 2.0)
        return out
    p = Prop(draw, (-230, -150, 230, 172), socket=(30, -30), anchor=(-178, -50), item_scale=1.2,
             room=lambda t: draw(t, chimney=-600))
    p.rests_on = -16   # the hearth's rim
    return p


def coal_hatch():
    """A coal bunker's steel hatch held by a big hex nut; undone, it swings
    open on the coal."""
    def draw(t):
        e = ease(t)
        out = [rect(-180, -150, 360, 310, 6, fill=lin(0, -150, 0, 160, "#5a5048", "#3a342e"), stroke=INK, width=2.5)]
        for r in range(6):
            for c in range(5):
                x = -180 + c * 72 + (36 if r % 2 else 0)
                if x < 180:
                    out.append(rect(x + 2, -146 + r * 52, min(68, 176 - x), 48, 2, fill=alpha("#000000", 0.1),
                                    stroke=alpha("#1a1410", 0.6), width=1))
        out += opening(-130, -100, 260, 220, "#0a0806")
        out += [ellipse(0, 110, 120, 30, fill="#1a1614")]
        for k in range(8):
            out.append(circle(-90 + k * 26, 96 - (k % 3) * 10, 14, fill=lin(0, 80, 0, 110, "#3a3632", "#141210"),
                              stroke="#000000", width=1))
        out += leaf(-130, -100, 260, 220, t, "#6a7078", hinge="right", knob=None, panels=1)
        if e < 0.5:
            a = e * 10
            pts = []
            for k in range(6):
                ang = a + k * math.pi / 3
                pts += [30 * math.cos(ang) - 60 * e * 2, 10 + 30 * math.sin(ang)]
            out += [poly(pts, fill=metal(-20, 40, "#b0b6bc"), stroke=INK, width=2),
                    circle(-60 * e * 2, 10, 10, fill="#3a3e45", stroke=INK, width=1.5)]
            out += [T("COAL", -130, -90, 260, size=24, color=alpha(CREAM, 0.6))]
        return out
    return Prop(draw, (-180, -150, 180, 160), socket=(0, 10), anchor=(0, 70), item_scale=1.2)
