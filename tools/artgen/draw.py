"""Drawing helpers shared by every screen: the palette, backdrops, wood and
brass panels, pressable buttons, dialogs and small icons."""
import math

from core import (STAGE_H, STAGE_W, alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad,
                  rect, shadow_of)

# Warm wood and brass on a dusk-blue night.
NIGHT0 = "#0f1426"
NIGHT1 = "#1f2c50"
NIGHT2 = "#34497a"
DUSK = "#6d5a8c"
WOOD_D = "#3a2213"
WOOD = "#6e4326"
WOOD_L = "#98633a"
BRASS_D = "#7d5212"
BRASS = "#d5a443"
BRASS_L = "#f6dc93"
CREAM = "#f8ecd2"
INK = "#2b1809"
GREEN = "#3f8a4c"
RED = "#a5402f"
TEAL = "#2d6f78"
DIM = "#070a14b8"

BUTTON_STYLES = {
    # face top, face bottom, lip, outline, text, text shadow
    "brass": (BRASS_L, BRASS, BRASS_D, INK, INK, alpha("#fff4cf", 0.55)),
    "wood": ("#a86e42", WOOD, WOOD_D, "#1e1008", CREAM, alpha("#000000", 0.6)),
    "green": ("#8fd27a", GREEN, "#22502b", "#12301a", "#ffffff", alpha("#0b2410", 0.7)),
    "red": ("#e5846b", RED, "#5e2016", "#3a110b", "#ffffff", alpha("#2a0a05", 0.7)),
    "grey": ("#a7a39b", "#77736c", "#4a4742", "#2d2b28", "#dedad2", alpha("#000000", 0.4)),
    "teal": ("#79c2c6", TEAL, "#183e44", "#0f2a2e", "#ffffff", alpha("#06191b", 0.7)),
}


# ---------------------------------------------------------------- backdrops

def night_sky(sym, frm=None, to=None, seed=1, horizon=480, clear=()):
    """The dusk-blue backdrop with a few stars and a soft glow. No star falls
    in the boxes (x0, y0, x1, y1) of clear: beside a line of text a star
    reads as a full stop."""
    sym.shape([rect(0, 0, STAGE_W, STAGE_H, fill=lin(0, 0, 0, horizon, NIGHT0, NIGHT1, (1, NIGHT2)))],
              frm=frm, to=to)
    sym.shape([ellipse(400, horizon + 40, 520, 220, fill=rad(400, horizon + 40, 520, (0, alpha(DUSK, 0.55)),
                                                                (1, alpha(DUSK, 0))))], frm=frm, to=to)
    stars = []
    s = seed * 7919
    for i in range(46):
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        x = s % STAGE_W
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        y = s % int(horizon * 0.7)
        r = 0.8 + (i % 3) * 0.5
        if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in clear):
            continue
        stars.append(circle(x, y, r, fill=alpha("#fff6dc", 0.35 + (i % 4) * 0.15)))
    sym.shape(stars, frm=frm, to=to)


def vignette(sym, frm=None, to=None, strength=0.55):
    sym.shape([rect(0, 0, STAGE_W, STAGE_H, fill=rad(400, 240, 520, (0.55, alpha("#000000", 0)),
                                                     (1, alpha("#000000", strength))))], frm=frm, to=to)


def floorboards(x, y, w, h, base=WOOD, n=6):
    out = [rect(x, y, w, h, fill=lin(0, y, 0, y + h, lighter(base, 0.08), darker(base, 0.35)))]
    for i in range(1, n):
        yy = y + h * (i / n) ** 1.3
        out.append(line([x, yy, x + w, yy], stroke=alpha("#000000", 0.25), width=1.5))
    return out


# ---------------------------------------------------------------- panels

def wood_panel(x, y, w, h, r=18, base=WOOD, trim=BRASS):
    """A framed wooden board with a brass inlay line."""
    shapes = [
        rect(x, y, w, h, r, fill=lin(0, y, 0, y + h, lighter(base, 0.15), darker(base, 0.25)),
             stroke=WOOD_D, width=3),
    ]
    # grain
    for i in range(1, 7):
        yy = y + h * i / 7
        shapes.append(path("M %g %g Q %g %g %g %g Q %g %g %g %g" % (
            x + 10, yy, x + w * 0.3, yy - 5, x + w * 0.55, yy + 1, x + w * 0.8, yy + 6, x + w - 10, yy - 2),
            stroke=alpha(darker(base, 0.5), 0.35), width=1.2))
    shapes.append(rect(x + 8, y + 8, w - 16, h - 16, max(4, r - 8), stroke=alpha(trim, 0.85), width=2))
    shapes.append(rect(x + 3, y + 3, w - 6, h * 0.3, max(3, r - 3), fill=lin(0, y, 0, y + h * 0.3,
                                                                          alpha("#ffffff", 0.16),
                                                                          alpha("#ffffff", 0))))
    return shapes


def parchment(x, y, w, h, r=10):
    return [
        rect(x, y, w, h, r, fill=lin(0, y, 0, y + h, "#f7ead0", "#e6d1a6"), stroke="#8b6a3a", width=2),
        rect(x + 6, y + 6, w - 12, h - 12, max(2, r - 4), stroke=alpha("#8b6a3a", 0.45), width=1),
    ]


def brass_plate(x, y, w, h, r=8):
    return [
        rect(x, y, w, h, r, fill=lin(0, y, 0, y + h, BRASS_L, BRASS, (1, BRASS_D)), stroke=INK, width=2),
        rect(x + 3, y + 3, w - 6, h * 0.4, max(2, r - 3), fill=alpha("#ffffff", 0.22)),
        circle(x + 8, y + h / 2, 2.2, fill=BRASS_D),
        circle(x + w - 8, y + h / 2, 2.2, fill=BRASS_D),
    ]


def dark_plaque(x, y, w, h, r=10):
    return [
        rect(x, y, w, h, r, fill=lin(0, y, 0, y + h, "#2a2018", "#14100c"), stroke=BRASS, width=2),
        rect(x + 3, y + 3, w - 6, h * 0.45, max(2, r - 3), fill=alpha("#ffffff", 0.07)),
    ]


# ---------------------------------------------------------------- buttons

def button_shapes(w, h, style="brass", r=None):
    top, bottom, lip, outline, _, _ = BUTTON_STYLES[style]
    r = h / 2 if r is None else r
    return [
        rect(0, 4, w, h, r, fill=lip, stroke=outline, width=2),
        rect(0, 0, w, h, r, fill=lin(0, 0, 0, h, top, bottom), stroke=outline, width=2),
        rect(4, 3, w - 8, h * 0.42, max(2, r - 4), fill=lin(0, 3, 0, 3 + h * 0.42, alpha("#ffffff", 0.5),
                                                         alpha("#ffffff", 0.05))),
    ]


def make_button(pkg, file, name, label, w, h, style="brass", size=None, icon=None, r=None, sub=None):
    """A pill button with a lip, a gloss and a shadow; origin at its top left.
    icon: a function (cx, cy, s, colour) -> shapes drawn left of the label."""
    if pkg.has(name):
        return pkg.get(name)
    s = pkg.symbol(file, name)
    _, _, _, _, tc, ts = BUTTON_STYLES[style]
    s.shape(shadow_of([rect(0, 0, w, h + 4, h / 2 if r is None else r)], alpha("#000000", 0.35)), x=3, y=5)
    s.shape(button_shapes(w, h, style, r))
    size = size or max(14, min(30, int(h * 0.45)))
    tx, tw = 6, w - 12
    if icon:
        ic = h * 0.5
        cx = w / 2 - (len(label) * size * 0.3) - ic * 0.4 if label else w / 2
        s.shape(icon(cx, h / 2, ic, tc))
        if label:
            tx = cx + ic * 0.6
            tw = w - tx - 6
    if label:
        ty = (h - size * 1.05) / 2 - (size * 0.25 if sub else 0)
        s.text(label, tx, ty, tw, round(size * 1.2), size=size, color=tc, bold=True,
               align="center" if not icon else "left", shadow=ts)
        if sub:
            s.text(sub, tx, ty + size * 1.1, tw, 18, size=13, color=tc, align="center")
    return s


def make_round_button(pkg, file, name, icon, d=48, style="brass"):
    """A round button with an icon; origin at its top left."""
    if pkg.has(name):
        return pkg.get(name)
    s = pkg.symbol(file, name)
    top, bottom, lip, outline, tc, _ = BUTTON_STYLES[style]
    r = d / 2
    s.shape([circle(r + 3, r + 6, r, fill=alpha("#000000", 0.35))])
    s.shape([
        circle(r, r + 3, r, fill=lip, stroke=outline, width=2),
        circle(r, r, r, fill=lin(0, 0, 0, d, top, bottom), stroke=outline, width=2),
        ellipse(r, r * 0.6, r * 0.68, r * 0.38, fill=lin(0, 0, 0, r, alpha("#ffffff", 0.5), alpha("#ffffff", 0.04))),
    ])
    s.shape(icon(r, r, d * 0.55, tc))
    return s


def make_dialog(pkg, file, name, title, body, buttons, w=440, h=250, icon=None, body_name=None):
    """A modal: a dim layer over the whole stage (so taps stop there) and a
    board with a title, a text (a field a line named body_name1, body_name2,
    ... when body_name is given) and buttons given as (instance, label, style)."""
    s = pkg.symbol(file, name)
    s.shape([rect(0, 0, STAGE_W, STAGE_H, fill=DIM)])
    x, y = (STAGE_W - w) / 2, (STAGE_H - h) / 2
    s.shaded(wood_panel(x, y, w, h, 22), dx=6, dy=8, colour=alpha("#000000", 0.45))
    ty = y + 26
    if icon:
        s.shape(icon(x + w / 2, y + 2, 56, CREAM))
        ty += 18
    s.text(title, x + 20, ty, w - 40, size=28, bold=True, color=CREAM, align="center", shadow=alpha("#000000", 0.6))
    if body:
        s.shape(parchment(x + 30, ty + 44, w - 60, h - (ty - y) - 44 - 86, 8))
        if body_name:
            # a field a line, body_name1, body_name2, ..., so each line can be read by name
            for i, ln in enumerate(body.split("\n")):
                s.text(ln, x + 40, ty + 56 + i * 17 * 1.3, w - 80, size=17, color=INK, align="center",
                       lineHeight=1.3, name="%s%d" % (body_name, i + 1))
        else:
            s.text(body, x + 40, ty + 56, w - 80, size=17, color=INK, align="center", lineHeight=1.3)
    n = len(buttons)
    bw, bh, gap = 150, 50, 30
    total = n * bw + (n - 1) * gap
    bx = x + (w - total) / 2
    for i, (inst, label, style) in enumerate(buttons):
        b = make_button(pkg, file, name + "_" + inst, label, bw, bh, style)
        s.clip(b, name=inst, x=bx + i * (bw + gap), y=y + h - bh - 26)
    return s


# ---------------------------------------------------------------- icons
# Each takes a centre, a size (about the icon's height) and the ink colour.

def icon_padlock(cx, cy, s, colour=BRASS, open_=False):
    """A padlock about s high centred on (cx, cy); open_ lifts the shackle."""
    w, h = s * 0.8, s * 0.58
    x, y = cx - w / 2, cy + s * 0.5 - h
    sr = w * 0.3
    lift = s * 0.16 if open_ else 0
    top = y - s * 0.36 - lift
    right_end = y - lift - (s * 0.1 if open_ else -2)
    shackle_d = "M %g %g L %g %g C %g %g %g %g %g %g L %g %g" % (
        cx - sr, y + 2 - lift, cx - sr, top + sr, cx - sr, top - sr * 0.3, cx + sr, top - sr * 0.3,
        cx + sr, top + sr, cx + sr, right_end)
    return [
        path(shackle_d, stroke="#4b4f55", width=s * 0.15, cap="butt"),
        path(shackle_d, stroke=lin(cx - sr, 0, cx + sr, 0, "#e9edf1", "#9aa1a9"), width=s * 0.09, cap="butt"),
        rect(x, y, w, h, s * 0.1, fill=lin(0, y, 0, y + h, lighter(colour, 0.35), colour, (1, darker(colour, 0.3))),
             stroke=darker(colour, 0.65), width=max(1.5, s * 0.04)),
        rect(x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.22, s * 0.05, fill=alpha("#ffffff", 0.25)),
        circle(cx, y + h * 0.45, s * 0.075, fill=darker(colour, 0.75)),
        poly([cx - s * 0.035, y + h * 0.48, cx + s * 0.035, y + h * 0.48, cx + s * 0.055, y + h * 0.8,
              cx - s * 0.055, y + h * 0.8], fill=darker(colour, 0.75)),
    ]


def key_shapes(s=1.0, colour=BRASS):
    """A key lying along +x with its tip at the origin (bow to the left)."""
    L = 90 * s
    bow = -L
    sh = []
    sh.append(rect(bow + 20 * s, -5 * s, L - 20 * s, 10 * s, 4 * s,
                   fill=lin(0, -5 * s, 0, 5 * s, lighter(colour, 0.4), darker(colour, 0.3)),
                   stroke=darker(colour, 0.6), width=1.5))
    sh.append(poly([-22 * s, 5 * s, -22 * s, 20 * s, -14 * s, 20 * s, -14 * s, 13 * s, -8 * s, 13 * s,
                    -8 * s, 20 * s, -2 * s, 20 * s, -2 * s, 5 * s],
                   fill=lin(0, 5 * s, 0, 20 * s, colour, darker(colour, 0.35)), stroke=darker(colour, 0.6), width=1.5))
    sh.append(circle(bow + 12 * s, 0, 17 * s, fill=rad(bow + 8 * s, -5 * s, 22 * s, lighter(colour, 0.45),
                                                        darker(colour, 0.3)),
                     stroke=darker(colour, 0.6), width=2))
    sh.append(circle(bow + 12 * s, 0, 7 * s, fill=NIGHT1, stroke=darker(colour, 0.6), width=1.5))
    return sh


def icon_key(cx, cy, s, colour=BRASS):
    k = key_shapes(s / 75, colour)
    return [_offset(sh, cx + s * 0.52, cy - s * 0.1) for sh in k]


def _offset(shape, dx, dy):
    """Moves a shape built by core's helpers (rect/circle/ellipse/poly/line)."""
    d = dict(shape)
    if "rect" in d:
        x, y, w, h = d["rect"]
        d["rect"] = [x + dx, y + dy, w, h]
    elif "circle" in d:
        x, y, r = d["circle"]
        d["circle"] = [x + dx, y + dy, r]
    elif "ellipse" in d:
        x, y, rx, ry = d["ellipse"]
        d["ellipse"] = [x + dx, y + dy, rx, ry]
    elif "poly" in d or "line" in d:
        k = "poly" if "poly" in d else "line"
        v = d[k]
        d[k] = [v[i] + (dx if i % 2 == 0 else dy) for i in range(len(v))]
    for pk in ("fill", "stroke"):
        p = d.get(pk)
        if isinstance(p, dict):
            p = dict(p)
            if "linear" in p:
                x0, y0, x1, y1 = p["linear"]
                p["linear"] = [x0 + dx, y0 + dy, x1 + dx, y1 + dy]
            else:
                a, b, r0, c, e, r1 = p["radial"]
                p["radial"] = [a + dx, b + dy, r0, c + dx, e + dy, r1]
            d[pk] = p
    return d


def offset_all(shapes, dx, dy):
    return [_offset(s, dx, dy) for s in shapes]


def icon_speaker(cx, cy, s, colour=INK, muted=False):
    u = s / 10
    out = [poly([cx - 4.5 * u, cy - 1.8 * u, cx - 2 * u, cy - 1.8 * u, cx + 1.2 * u, cy - 4.5 * u,
                 cx + 1.2 * u, cy + 4.5 * u, cx - 2 * u, cy + 1.8 * u, cx - 4.5 * u, cy + 1.8 * u], fill=colour)]
    if muted:
        out.append(line([cx + 2.6 * u, cy - 2.2 * u, cx + 6.4 * u, cy + 2.2 * u], stroke=colour, width=1.3 * u))
        out.append(line([cx + 6.4 * u, cy - 2.2 * u, cx + 2.6 * u, cy + 2.2 * u], stroke=colour, width=1.3 * u))
    else:
        out.append(path("M %g %g Q %g %g %g %g" % (cx + 2.8 * u, cy - 2 * u, cx + 4.6 * u, cy, cx + 2.8 * u, cy + 2 * u),
                        stroke=colour, width=1.1 * u))
        out.append(path("M %g %g Q %g %g %g %g" % (cx + 4.4 * u, cy - 3.6 * u, cx + 7.6 * u, cy, cx + 4.4 * u,
                                                   cy + 3.6 * u), stroke=colour, width=1.1 * u))
    return out


def icon_note(cx, cy, s, colour=INK):
    u = s / 10
    return [
        ellipse(cx - 2.6 * u, cy + 3 * u, 2.2 * u, 1.6 * u, fill=colour),
        ellipse(cx + 3.2 * u, cy + 2 * u, 2.2 * u, 1.6 * u, fill=colour),
        poly([cx - 0.8 * u, cy + 3 * u, cx - 0.8 * u, cy - 4 * u, cx + 5 * u, cy - 5.2 * u, cx + 5 * u, cy + 2 * u,
              cx + 3.8 * u, cy + 2 * u, cx + 3.8 * u, cy - 3 * u, cx + 0.4 * u, cy - 2.3 * u, cx + 0.4 * u,
              cy + 3 * u], fill=colour),
    ]


def icon_house(cx, cy, s, colour=INK):
    u = s / 10
    return [
        poly([cx, cy - 5 * u, cx + 5.2 * u, cy - 0.4 * u, cx + 3.6 * u, cy - 0.4 * u, cx + 3.6 * u, cy + 4.4 * u,
              cx + 1.2 * u, cy + 4.4 * u, cx + 1.2 * u, cy + 1.2 * u, cx - 1.2 * u, cy + 1.2 * u, cx - 1.2 * u,
              cy + 4.4 * u, cx - 3.6 * u, cy + 4.4 * u, cx - 3.6 * u, cy - 0.4 * u, cx - 5.2 * u, cy - 0.4 * u],
             fill=colour),
    ]


def icon_question(cx, cy, s, colour=INK):
    u = s / 10
    return [
        path("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g L %g %g" % (
            cx - 2.6 * u, cy - 2 * u, cx - 2.6 * u, cy - 5.4 * u, cx + 3 * u, cy - 5.4 * u, cx + 3 * u, cy - 2 * u,
            cx + 3 * u, cy, cx, cy - 0.2 * u, cx, cy + 1.6 * u, cx, cy + 2 * u),
            stroke=colour, width=1.8 * u, cap="round", join="round"),
        circle(cx, cy + 4.2 * u, 1.1 * u, fill=colour),
    ]


def icon_cross(cx, cy, s, colour=INK):
    u = s / 10
    return [line([cx - 3.4 * u, cy - 3.4 * u, cx + 3.4 * u, cy + 3.4 * u], stroke=colour, width=2 * u),
            line([cx + 3.4 * u, cy - 3.4 * u, cx - 3.4 * u, cy + 3.4 * u], stroke=colour, width=2 * u)]


def icon_play(cx, cy, s, colour=INK):
    u = s / 10
    return [poly([cx - 3 * u, cy - 4.5 * u, cx + 4.5 * u, cy, cx - 3 * u, cy + 4.5 * u], fill=colour,
                  stroke=colour, width=u, join="round")]


def icon_film(cx, cy, s, colour=INK):
    u = s / 10
    return [rect(cx - 5 * u, cy - 3.5 * u, 7 * u, 7 * u, 1.2 * u, fill=colour),
            poly([cx + 2.6 * u, cy - 1 * u, cx + 5.6 * u, cy - 3 * u, cx + 5.6 * u, cy + 3 * u, cx + 2.6 * u,
                  cy + 1 * u], fill=colour)]


def icon_next(cx, cy, s, colour=INK):
    u = s / 10
    return [poly([cx - 4 * u, cy - 1.4 * u, cx + 0.5 * u, cy - 1.4 * u, cx + 0.5 * u, cy - 4 * u, cx + 5 * u, cy,
                   cx + 0.5 * u, cy + 4 * u, cx + 0.5 * u, cy + 1.4 * u, cx - 4 * u, cy + 1.4 * u], fill=colour)]


def icon_again(cx, cy, s, colour=INK):
    u = s / 10
    return [path("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g" % (
        cx + 3.6 * u, cy - 2 * u, cx + 2 * u, cy - 5 * u, cx - 3.6 * u, cy - 4.6 * u, cx - 3.8 * u, cy,
        cx - 3.8 * u, cy + 4.4 * u, cx + 2.6 * u, cy + 5 * u, cx + 3.8 * u, cy + 1.4 * u),
        stroke=colour, width=1.6 * u, cap="round"),
        poly([cx + 1.2 * u, cy - 3.2 * u, cx + 4.8 * u, cy - 4.6 * u, cx + 4.4 * u, cy - 0.6 * u], fill=colour)]


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return pts


def icon_star(cx, cy, s, colour=BRASS_L, stroke=INK):
    return [poly(star_points(cx, cy, s * 0.55, s * 0.24), fill=colour, stroke=stroke, width=max(1, s * 0.05),
                 join="round")]


def big_star(cx, cy, r):
    return [
        poly(star_points(cx + 3, cy + 4, r, r * 0.45), fill=alpha("#000000", 0.35)),
        poly(star_points(cx, cy, r, r * 0.45), fill=rad(cx - r * 0.2, cy - r * 0.3, r * 1.1, "#fff3b8", BRASS,
                                                         (1, BRASS_D)),
             stroke=INK, width=2.5, join="round"),
        poly(star_points(cx, cy - r * 0.06, r * 0.5, r * 0.22), fill=alpha("#ffffff", 0.35)),
    ]


def arrow_shapes(direction, s=1.0, colour=BRASS):
    """A chunky arrow pointing `direction` centred on the origin, about 56*s across."""
    pts = [(-22, -10), (4, -10), (4, -24), (28, 0), (4, 24), (4, 10), (-22, 10)]
    ang = {"right": 0, "down": 90, "left": 180, "up": 270}[direction]
    c, si = math.cos(math.radians(ang)), math.sin(math.radians(ang))
    flat = []
    for x, y in pts:
        flat += [(x * c - y * si) * s, (x * si + y * c) * s]
    body = poly(flat, fill=lin(0, -24 * s, 0, 24 * s, lighter(colour, 0.45), colour, (1, darker(colour, 0.35))),
                stroke=INK, width=2.5, join="round")
    return [poly([v + (3 if i % 2 == 0 else 4) for i, v in enumerate(flat)], fill=alpha("#000000", 0.4)), body]


def chevron(cx, cy, s, direction="up", colour=INK):
    d = -1 if direction == "up" else 1
    return [line([cx - s, cy - d * s * 0.5, cx, cy + d * s * 0.5, cx + s, cy - d * s * 0.5], stroke=colour,
                 width=s * 0.45, cap="round", join="round")]


def gem(cx, cy, s, colour):
    """A cut gem, used for item pictures until the levels draw real ones."""
    u = s / 10
    top = [cx - 4 * u, cy - 3 * u, cx + 4 * u, cy - 3 * u, cx + 5.5 * u, cy - 0.6 * u, cx, cy + 5 * u,
           cx - 5.5 * u, cy - 0.6 * u]
    return [
        poly([v + (0.6 * u if i % 2 == 0 else 0.9 * u) for i, v in enumerate(top)], fill=alpha("#000000", 0.35)),
        poly(top, fill=lin(cx - 5 * u, cy - 3 * u, cx + 5 * u, cy + 5 * u, lighter(colour, 0.5), colour,
                           (1, darker(colour, 0.45))), stroke=darker(colour, 0.65), width=1.2, join="round"),
        poly([cx - 4 * u, cy - 3 * u, cx + 4 * u, cy - 3 * u, cx + 2.4 * u, cy - 0.6 * u, cx - 2.4 * u, cy - 0.6 * u],
             fill=alpha("#ffffff", 0.35)),
        line([cx - 5.5 * u, cy - 0.6 * u, cx + 5.5 * u, cy - 0.6 * u], stroke=alpha(darker(colour, 0.6), 0.7),
             width=0.8),
        line([cx - 2.4 * u, cy - 0.6 * u, cx, cy + 5 * u, cx + 2.4 * u, cy - 0.6 * u],
             stroke=alpha(darker(colour, 0.6), 0.6), width=0.8),
    ]


def door_shapes(x, y, w, h, colour="#7a4524", open_frac=0.0, knob=BRASS, arch=True):
    """A panelled wooden door in its frame, top-left at (x, y)."""
    out = []
    fr = 10
    top = y + (w / 2 if arch else 0)
    if arch:
        frame_d = "M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
            x - fr, y + h, x - fr, top, x - fr, y - fr - w * 0.1, x + w + fr, y - fr - w * 0.1, x + w + fr, top,
            x + w + fr, y + h)
        hole_d = "M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
            x, y + h, x, top, x, y - w * 0.06, x + w, y - w * 0.06, x + w, top, x + w, y + h)
    else:
        frame_d = "M %g %g L %g %g L %g %g L %g %g Z" % (x - fr, y + h, x - fr, y - fr, x + w + fr, y - fr,
                                                         x + w + fr, y + h)
        hole_d = "M %g %g L %g %g L %g %g L %g %g Z" % (x, y + h, x, y, x + w, y, x + w, y + h)
    out.append(path(frame_d, fill=lin(0, y, 0, y + h, "#5a3520", "#3a2213"), stroke=INK, width=2))
    out.append(path(hole_d, fill=lin(0, y, 0, y + h, "#fff2c0", "#f2b85a"), stroke=INK, width=1.5))
    dw = w * (1 - open_frac)
    if dw > 1:
        out.append(path(hole_d.replace("%g" % (x + w), "%g" % (x + dw)) if not arch else _door_leaf(x, y, dw, h, w),
                        fill=lin(x, 0, x + dw, 0, lighter(colour, 0.15), colour, (1, darker(colour, 0.3))),
                        stroke=INK, width=2))
        if dw > w * 0.4:
            px, pw = x + dw * 0.14, dw * 0.72
            out.append(rect(px, top + h * 0.06, pw, (y + h - top) * 0.36, 5, fill=alpha("#000000", 0.14),
                            stroke=alpha(darker(colour, 0.5), 0.8), width=1.5))
            out.append(rect(px, top + (y + h - top) * 0.5, pw, (y + h - top) * 0.42, 5, fill=alpha("#000000", 0.14),
                            stroke=alpha(darker(colour, 0.5), 0.8), width=1.5))
            out.append(circle(x + dw * 0.84, top + (y + h - top) * 0.47, max(3, w * 0.05), fill=rad(
                x + dw * 0.82, top + (y + h - top) * 0.45, w * 0.07, BRASS_L, knob, (1, BRASS_D)), stroke=INK,
                width=1.2))
    return out


def _door_leaf(x, y, dw, h, w):
    top = y + w / 2
    if dw >= w - 0.5:
        return "M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
            x, y + h, x, top, x, y - w * 0.06, x + w, y - w * 0.06, x + w, top, x + w, y + h)
    # a door swung away: its arch narrows with it
    return "M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
        x, y + h, x, top, x, y - w * 0.06, x + dw, y - w * 0.02, x + dw, top + w * 0.1, x + dw, y + h - 4)
