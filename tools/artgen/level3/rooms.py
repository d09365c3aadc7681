"""The cellar's rooms: stone and brick under the house, each with its own
masonry and light, drawn in the level clip's coordinates (x 90..800). The
things a player works with are the spots' own drawings; these are the walls,
floors and the furniture that only sets the scene."""
import math

from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS_D, BRASS_L, INK

X0, X1 = 90, 800
FLOOR_Y = 360


def _rng(seed):
    state = [seed * 2654435761 % 4294967296 or 1]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) % 2147483648
        return state[0] / 2147483648
    return nxt


def bricks(x0, y0, x1, y1, colour, bw=46, bh=19, seed=1, mortar=None):
    """A brick wall: its colour, mortar lines in two paths and a scatter of
    lighter and darker bricks."""
    r = _rng(seed)
    mortar = mortar or darker(colour, 0.55)
    out = [rect(x0, y0, x1 - x0, y1 - y0, fill=colour)]
    shade = []
    hor, ver = [], []
    row = 0
    y = y0
    while y < y1:
        off = (bw / 2) * (row % 2)
        hor.append("M %g %g L %g %g" % (x0, y, x1, y))
        x = x0 - off
        while x < x1:
            if x > x0:
                ver.append("M %g %g L %g %g" % (x, y, x, min(y1, y + bh)))
            k = r()
            if k < 0.28:
                xa, xb = max(x0, x), min(x1, x + bw)
                if xb - xa > 4:
                    c = lighter(colour, 0.12) if k < 0.14 else darker(colour, 0.18)
                    shade.append(rect(xa + 1, y + 1, xb - xa - 2, min(bh, y1 - y) - 2, 1, fill=c))
            x += bw
        y += bh
        row += 1
    out += shade
    out.append(path(" ".join(hor), stroke=mortar, width=2.2))
    out.append(path(" ".join(ver), stroke=mortar, width=2.2))
    return out


def ashlar(x0, y0, x1, y1, colour, bw=88, bh=44, seed=3):
    """Big dressed stone blocks with bevelled edges."""
    r = _rng(seed)
    out = [rect(x0, y0, x1 - x0, y1 - y0, fill=darker(colour, 0.45))]
    row = 0
    y = y0
    while y < y1:
        off = (bw / 2) * (row % 2)
        x = x0 - off
        h = min(bh, y1 - y)
        while x < x1:
            xa, xb = max(x0, x), min(x1, x + bw)
            c = mix3(colour, r())
            if xb - xa > 6 and h > 6:
                out.append(rect(xa + 2, y + 2, xb - xa - 4, h - 4, 3, fill=lin(0, y, 0, y + h, lighter(c, 0.12), c,
                                                                                 (1, darker(c, 0.18)))))
            x += bw
        y += bh
        row += 1
    return out


def mix3(c, k):
    if k < 0.33:
        return lighter(c, 0.08)
    if k < 0.66:
        return c
    return darker(c, 0.1)


def rubble(x0, y0, x1, y1, colour, seed=5):
    """Rough fieldstone set in mortar: rounded stones of all sizes."""
    r = _rng(seed)
    out = [rect(x0, y0, x1 - x0, y1 - y0, fill=darker(colour, 0.35))]
    y = y0 + 10
    while y < y1 + 10:
        x = x0 + r() * 20 - 20
        h = 22 + r() * 16
        while x < x1 + 10:
            w = 30 + r() * 40
            c = mix3(colour, r())
            cx, cy = x + w / 2, y + (r() - 0.5) * 6
            if cy - h / 2 < y1:
                out.append(ellipse(cx, cy, w / 2 - 2, h / 2 - 2, fill=rad(cx - w * 0.15, cy - h * 0.2, w * 0.6,
                                                                          lighter(c, 0.15), c, (1, darker(c, 0.2)))))
            x += w
        y += 26
    out.append(rect(x0, y1 - 1, x1 - x0, 1, fill=darker(colour, 0.35)))
    return out


def flagstones(colour, seed=7, y0=FLOOR_Y):
    """A stone-flagged floor in perspective."""
    r = _rng(seed)
    out = [rect(X0, y0, X1 - X0, 480 - y0, fill=lin(0, y0, 0, 480, darker(colour, 0.15), lighter(colour, 0.05)))]
    rows = [y0, y0 + 18, y0 + 42, y0 + 74, y0 + 116, 480]
    for i in range(len(rows) - 1):
        ya, yb = rows[i], rows[i + 1]
        n = 6 + i
        for j in range(n + 1):
            k = r()
            if k < 0.35:
                xa = 445 + (j - n / 2 - 0.5) * (710 / n) * (0.8 + 0.5 * i / 5)
                xb = xa + (710 / n) * (0.8 + 0.5 * i / 5)
                out.append(rect(xa, ya + 1, xb - xa, yb - ya - 1, 0, fill=alpha(darker(colour, 0.2) if k < 0.18 else
                                                                                    lighter(colour, 0.1), 0.6)))
    seg = []
    for y in rows[1:-1]:
        seg.append("M %g %g L %g %g" % (X0, y, X1, y))
    for i in range(len(rows) - 1):
        ya, yb = rows[i], rows[i + 1]
        n = 6 + i
        for j in range(n + 1):
            xa = 445 + (j - n / 2 - 0.5 + (0.5 if i % 2 else 0)) * (710 / n) * (0.8 + 0.5 * i / 5)
            seg.append("M %g %g L %g %g" % (xa, ya, xa + (xa - 445) * 0.12, yb))
    out.append(path(" ".join(seg), stroke=alpha("#000000", 0.35), width=1.6))
    out.append(rect(X0, y0 - 3, X1 - X0, 6, fill=alpha("#000000", 0.35)))
    return out


def vault_ceiling(colour, depth=70, arches=3):
    """The ceiling seen as a row of shallow brick arches springing from piers."""
    out = []
    w = (X1 - X0) / arches
    for i in range(arches):
        xa = X0 + i * w
        d = "M %g 0 L %g %g Q %g %g %g %g L %g 0 Z" % (xa, xa, depth, xa + w / 2, depth - 60, xa + w, depth, xa + w)
        out.append(path(d, fill=lin(0, 0, 0, depth, darker(colour, 0.55), darker(colour, 0.25))))
        # the arch's brick ring
        out.append(path("M %g %g Q %g %g %g %g" % (xa, depth, xa + w / 2, depth - 60, xa + w, depth),
                        stroke=lighter(colour, 0.1), width=12))
        out.append(path("M %g %g Q %g %g %g %g" % (xa, depth, xa + w / 2, depth - 60, xa + w, depth),
                        stroke=alpha(INK, 0.6), width=1.5))
        for k in range(1, 12):
            t = k / 12
            x = (1 - t) ** 2 * xa + 2 * (1 - t) * t * (xa + w / 2) + t * t * (xa + w)
            y = (1 - t) ** 2 * depth + 2 * (1 - t) * t * (depth - 60) + t * t * depth
            out.append(line([x, y - 6, x, y + 6], stroke=alpha(INK, 0.45), width=1.2))
    return out


def pier(x, colour, top=40, w=34):
    return [rect(x - w / 2, top, w, FLOOR_Y - top, 0, fill=lin(x - w / 2, 0, x + w / 2, 0, lighter(colour, 0.1),
                                                               darker(colour, 0.3))),
            line([x - w / 2, top, x - w / 2, FLOOR_Y], stroke=alpha(INK, 0.6), width=1.5),
            line([x + w / 2, top, x + w / 2, FLOOR_Y], stroke=alpha(INK, 0.6), width=1.5)] + [
        line([x - w / 2, y, x + w / 2, y], stroke=alpha(INK, 0.35), width=1.2) for y in range(top + 20, FLOOR_Y, 20)]


def light_pool(cx, cy, r, colour="#ffd890", a=0.22):
    return [ellipse(cx, cy, r, r * 0.75, fill=rad(cx, cy, r, alpha(colour, a), alpha(colour, 0)))]


def darkness(strength=0.5, cx=445, cy=220):
    return [rect(X0, 0, X1 - X0, 480, fill=rad(cx, cy, 560, (0.35, alpha("#000000", 0)),
                                                (1, alpha("#000000", strength))))]


def wine_rack(x, y, w, h, seed=2):
    r = _rng(seed)
    out = [rect(x + 5, y + 6, w, h, 2, fill=alpha("#000000", 0.35)),
           rect(x, y, w, h, 2, fill="#2a160c", stroke=INK, width=2)]
    cols, rows = int(w // 22), int(h // 22)
    for i in range(cols):
        for j in range(rows):
            cx, cy = x + 11 + i * 22, y + 11 + j * 22
            if r() < 0.72:
                g = ["#1e3a22", "#3a1420", "#2a2a14"][int(r() * 3)]
                out.append(circle(cx, cy, 8, fill=rad(cx - 2, cy - 2, 9, lighter(g, 0.3), g), stroke="#0a0604",
                                  width=1))
                out.append(circle(cx - 2, cy - 2, 2, fill=alpha("#ffffff", 0.3)))
    grid = []
    for i in range(cols + 1):
        grid.append("M %g %g L %g %g" % (x + i * 22, y, x + i * 22, y + h))
    for j in range(rows + 1):
        grid.append("M %g %g L %g %g" % (x, y + j * 22, x + w, y + j * 22))
    out.append(path(" ".join(grid), stroke="#5a3a22", width=2.5))
    return out


def barrel_side(cx, cy, r, wood="#7a4a26"):
    """A barrel lying on its side, seen end on."""
    out = [ellipse(cx + 4, cy + 6, r, r, fill=alpha("#000000", 0.35)),
           circle(cx, cy, r, fill=rad(cx - r * 0.3, cy - r * 0.3, r * 1.3, lighter(wood, 0.25), wood,
                                      (1, darker(wood, 0.4))), stroke=INK, width=2),
           circle(cx, cy, r - 6, stroke="#3a3e45", width=4),
           circle(cx, cy, r * 0.55, stroke=alpha(darker(wood, 0.4), 0.8), width=1.5),
           circle(cx, cy + r * 0.45, 4, fill="#2a160c")]
    for k in range(-2, 3):
        out.append(line([cx + k * r * 0.3, cy - r * 0.85, cx + k * r * 0.3, cy + r * 0.85],
                        stroke=alpha(darker(wood, 0.45), 0.6), width=1))
    return out


def barrel_up(x, y, w=80, h=100, wood="#7a4a26"):
    out = [ellipse(x + w / 2, y + h + 2, w / 2 + 8, 8, fill=alpha("#000000", 0.35)),
           path("M %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" % (
               x + 6, y, x - 6, y + h / 2, x + 6, y + h, x + w - 6, y + h, x + w + 6, y + h / 2, x + w - 6, y),
               fill=lin(x, 0, x + w, 0, darker(wood, 0.25), lighter(wood, 0.15), (1, darker(wood, 0.4))),
               stroke=INK, width=2)]
    for yy in (y + 14, y + h - 14):
        out.append(path("M %g %g Q %g %g %g %g" % (x + 1, yy, x + w / 2, yy + 6, x + w - 1, yy), stroke="#3a3e45",
                        width=5))
    out.append(ellipse(x + w / 2, y, w / 2 - 6, 8, fill=darker(wood, 0.2), stroke=INK, width=1.5))
    return out


def pipe_run(pts, r=9, colour="#8a5a3a"):
    d = "M %g %g" % pts[0] + "".join(" L %g %g" % p for p in pts[1:])
    out = [path(d, stroke="#1a0e08", width=r * 2 + 3, join="round"),
           path(d, stroke=colour, width=r * 2, join="round"),
           path(d, stroke=alpha("#ffffff", 0.18), width=r * 0.6, join="round")]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        n = int(math.hypot(xb - xa, yb - ya) // 70)
        for k in range(1, n + 1):
            t = k / (n + 1)
            x, y = xa + (xb - xa) * t, ya + (yb - ya) * t
            if xa == xb:
                out.append(rect(x - r - 3, y - 4, 2 * r + 6, 8, 2, fill=darker(colour, 0.2), stroke=INK, width=1))
            else:
                out.append(rect(x - 4, y - r - 3, 8, 2 * r + 6, 2, fill=darker(colour, 0.2), stroke=INK, width=1))
    return out


def coal_heap(cx, y, w):
    r = _rng(11)
    out = [ellipse(cx, y, w / 2, 26, fill="#141414")]
    for k in range(40):
        x = cx + (r() - 0.5) * w * 0.9
        yy = y - r() * 22 * (1 - abs(x - cx) / (w / 2))
        out.append(poly([x - 6, yy, x, yy - 5, x + 7, yy - 1, x + 3, yy + 5, x - 4, yy + 4],
                        fill="#2a2a2e" if k % 3 else "#3a3a40"))
    return out


def shelf(x, y, w, wood="#5a3a22"):
    return [rect(x, y, w, 10, 2, fill=lin(0, y, 0, y + 10, lighter(wood, 0.2), wood), stroke=INK, width=1.5),
            poly([x + 12, y + 10, x + 12, y + 30, x + 32, y + 10], fill=darker(wood, 0.2), stroke=INK, width=1),
            poly([x + w - 12, y + 10, x + w - 12, y + 30, x + w - 32, y + 10], fill=darker(wood, 0.2), stroke=INK,
                 width=1)]


def jars(x, y, n, seed=4):
    r = _rng(seed)
    out = []
    cols = ["#c8a040", "#8a3a2a", "#5a8a3a", "#d0d0c0", "#a06a2a"]
    for i in range(n):
        w = 18 + r() * 10
        h = 24 + r() * 14
        c = cols[int(r() * len(cols))]
        out += [rect(x, y - h, w, h, 4, fill=lin(x, 0, x + w, 0, alpha(lighter(c, 0.3), 0.9), alpha(c, 0.9)),
                     stroke=INK, width=1.2),
                rect(x - 1, y - h - 6, w + 2, 7, 2, fill="#6a4a2a", stroke=INK, width=1)]
        x += w + 6
    return out


def cobweb(cx, cy, r, corner="tl"):
    sx = 1 if corner in ("tl", "bl") else -1
    sy = 1 if corner in ("tl", "tr") else -1
    out = []
    for k in range(5):
        a = math.radians(k * 22.5)
        out.append(line([cx, cy, cx + sx * r * math.cos(a), cy + sy * r * math.sin(a)],
                        stroke=alpha("#e8e8e8", 0.35), width=1))
    for rr in (r * 0.35, r * 0.6, r * 0.85):
        pts = []
        for k in range(5):
            a = math.radians(k * 22.5)
            pts += [cx + sx * rr * math.cos(a), cy + sy * rr * math.sin(a)]
        out.append(line(pts, stroke=alpha("#e8e8e8", 0.3), width=1))
    return out


def stairs_up(x, w=130):
    """Stone steps climbing to a boarded-up opening."""
    out = []
    for i in range(7):
        y = FLOOR_Y - (i + 1) * 24
        out.append(rect(x + i * 12, y, w - i * 12, 24, 1, fill=lin(0, y, 0, y + 24, "#8a857a", "#5a564e"),
                        stroke=INK, width=1.5))
    return out


def hanging_lamp(cx, y, lit=True):
    out = [line([cx, 0, cx, y - 18], stroke="#1a1a1a", width=2),
           path("M %g %g L %g %g L %g %g L %g %g Z" % (cx - 8, y - 18, cx + 8, y - 18, cx + 20, y, cx - 20, y),
                fill="#2a2e34", stroke=INK, width=1.5)]
    if lit:
        out += [ellipse(cx, y + 4, 9, 7, fill=rad(cx, y + 4, 10, "#fffbe0", "#ffd070")),
                poly([cx - 20, y, cx + 20, y, cx + 90, FLOOR_Y, cx - 90, FLOOR_Y], fill=alpha("#ffe8a0", 0.06))]
        out += light_pool(cx, y + 10, 90, a=0.3)
    return out


def number_plate(sym, n, x=598, y=17):
    sym.shape([rect(x - 26, y - 4, 52, 24, 4, fill=lin(0, y - 4, 0, y + 20, BRASS_L, BRASS_D), stroke=INK,
                    width=1.5)])
    sym.text("%d" % n, x - 26, y - 2, 52, 22, size=16, bold=True, color=INK, align="center")


# ---------------------------------------------------------------- the four rooms

def wine_cellar(sym):
    """Room 1: a barrel-vaulted wine cellar in old red brick."""
    c = "#7a3a2a"
    sym.shape(bricks(X0, 0, X1, FLOOR_Y, c, seed=1))
    sym.shape(vault_ceiling(c, 76, 3))
    for x in (327, 563):
        sym.shape(pier(x, darker(c, 0.1), 60))
    sym.shape(flagstones("#5e5650", seed=7))
    sym.shape(wine_rack(96, 150, 66, 200, seed=2))
    sym.shape(barrel_side(138, 318, 40, "#7a4a26"))
    sym.shape(hanging_lamp(445, 90))
    sym.shape(cobweb(X0, 0, 80, "tl") + cobweb(X1, 0, 70, "tr"))
    sym.shape(darkness(0.55))


def boiler_room(sym):
    """Room 2: grey block walls, pipes along the ceiling, a coal heap."""
    c = "#5e6268"
    sym.shape(ashlar(X0, 0, X1, FLOOR_Y, c, 70, 34, seed=4))
    sym.shape([rect(X0, 250, X1 - X0, 110, fill=lin(0, 250, 0, 360, alpha("#000000", 0.0), alpha("#000000", 0.35)))])
    sym.shape(pipe_run([(X0, 30), (520, 30), (520, 60), (X1, 60)], 10, "#8a5a3a"))
    sym.shape(pipe_run([(X0, 60), (300, 60)], 7, "#6a7078"))
    sym.shape(flagstones("#4a4846", seed=8))
    sym.shape(coal_heap(620, 372, 190))
    sym.shape(light_pool(230, 320, 170, "#ff9a40", 0.18))
    sym.shape(cobweb(X1, 0, 60, "tr"))
    sym.shape(darkness(0.5))


def storeroom(sym):
    """Room 3: damp fieldstone walls, shelves of jars, a drain in the floor."""
    c = "#5a6452"
    sym.shape(rubble(X0, 0, X1, FLOOR_Y, c, seed=5))
    sym.shape([rect(X0, 0, X1 - X0, 40, fill=lin(0, 0, 0, 40, "#101410", alpha("#101410", 0)))])
    for x in (210, 430, 650):
        sym.shape([rect(x - 10, 0, 20, 40, 0, fill="#3a2a1a", stroke=INK, width=1)])
    sym.shape([rect(X0, 32, X1 - X0, 14, 0, fill=lin(0, 32, 0, 46, "#5a3a22", "#2a1a0e"), stroke=INK, width=1.5)])
    sym.shape(flagstones("#52564a", seed=9))
    sym.shape(shelf(360, 110, 150) + jars(372, 110, 5, seed=6))
    sym.shape(hanging_lamp(300, 70))
    sym.shape(cobweb(X0, 46, 70, "tl"))
    sym.shape(darkness(0.55))


def vault(sym):
    """Room 4: a vault of dressed blue-grey stone and its great round door."""
    c = "#5a6478"
    sym.shape(ashlar(X0, 0, X1, FLOOR_Y, c, 96, 48, seed=12))
    sym.shape([path("M 300 %g L 300 120 Q 300 30 445 30 Q 590 30 590 120 L 590 %g Z" % (FLOOR_Y, FLOOR_Y),
                    fill=lin(0, 30, 0, FLOOR_Y, "#2a2e38", "#1a1c24")),
               path("M 290 %g L 290 120 Q 290 20 445 20 Q 600 20 600 120 L 600 %g" % (FLOOR_Y, FLOOR_Y),
                    stroke="#8a94a8", width=14),
               path("M 290 %g L 290 120 Q 290 20 445 20 Q 600 20 600 120 L 600 %g" % (FLOOR_Y, FLOOR_Y),
                    stroke=alpha(INK, 0.7), width=2)])
    sym.shape(flagstones("#50545e", seed=10))
    sym.shape(hanging_lamp(200, 80) + hanging_lamp(690, 80))
    sym.shape(darkness(0.45))


ROOMS = {1: wine_cellar, 2: boiler_room, 3: storeroom, 4: vault}


def draw_room(sym, k):
    ROOMS[k](sym)
    number_plate(sym, k)
