"""Room views: walls, floor, doors and furniture, drawn in the level clip's
coordinates (the room area is x 90..800, the panel covers the rest)."""
from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS, BRASS_D, BRASS_L, INK, door_shapes, gem

X0, X1 = 90, 800
FLOOR_Y = 360


def room_shell(theme):
    """Wall, wainscot, floor and light for a room in the given colours."""
    wall, trim, floor = theme["wall"], theme["trim"], theme["floor"]
    out = [rect(X0, 0, X1 - X0, FLOOR_Y, fill=lin(0, 0, 0, FLOOR_Y, darker(wall, 0.35), wall, (1, lighter(wall, 0.05))))]
    # wallpaper stripes
    for i in range(0, X1 - X0, 36):
        out.append(rect(X0 + i, 0, 14, 270, fill=alpha(lighter(wall, 0.25), 0.12)))
    out.append(rect(X0, 0, X1 - X0, 18, fill=lin(0, 0, 0, 18, darker(trim, 0.3), trim)))
    out.append(rect(X0, 268, X1 - X0, 92, fill=lin(0, 268, 0, 360, lighter(trim, 0.1), darker(trim, 0.35))))
    for i in range(X0 + 20, X1 - 40, 90):
        out.append(rect(i, 280, 70, 66, 4, stroke=alpha(darker(trim, 0.55), 0.8), width=2,
                        fill=alpha("#000000", 0.08)))
    out.append(rect(X0, 264, X1 - X0, 8, fill=lighter(trim, 0.25), stroke=alpha(INK, 0.6), width=1))
    # floor planks in perspective
    out.append(rect(X0, FLOOR_Y, X1 - X0, 480 - FLOOR_Y, fill=lin(0, FLOOR_Y, 0, 480, lighter(floor, 0.1),
                                                                  darker(floor, 0.4))))
    for k in range(1, 5):
        y = FLOOR_Y + (480 - FLOOR_Y) * (k / 5) ** 1.4
        out.append(line([X0, y, X1, y], stroke=alpha("#000000", 0.25), width=1.2))
    for k in range(-6, 8):
        xt = 445 + k * 60
        out.append(line([xt, FLOOR_Y, 445 + k * 120, 480], stroke=alpha("#000000", 0.18), width=1.2))
    out.append(rect(X0, FLOOR_Y - 6, X1 - X0, 10, fill=darker(trim, 0.3), stroke=alpha(INK, 0.6), width=1))
    return out


def room_light(cx=445):
    return [
        rect(X0, 0, X1 - X0, 480, fill=rad(cx, 150, 520, (0, alpha("#ffe3a0", 0.16)), (0.6, alpha("#ffe3a0", 0)),
                                           (1, alpha("#000000", 0.35)))),
    ]


def floor_shadow(cx, w, y=FLOOR_Y + 4):
    return ellipse(cx, y, w / 2, 10, fill=alpha("#000000", 0.35))


# ---------------------------------------------------------------- furniture
# Each takes the x of its left edge (and sometimes a colour) and returns shapes.

def window(x, y=60, w=130, h=150, night=True):
    out = [rect(x - 10, y - 10, w + 20, h + 20, 6, fill="#4a2c18", stroke=INK, width=2),
           rect(x, y, w, h, 3, fill=lin(0, y, 0, y + h, "#1c2748", "#3d4f80", (1, "#6d5a8c")), stroke=INK,
                width=2)]
    out.append(circle(x + w * 0.72, y + h * 0.28, 14, fill=rad(x + w * 0.72, y + h * 0.28, 14, "#fffbe6", "#f0dc9a")))
    for sx, sy in ((0.2, 0.2), (0.4, 0.5), (0.15, 0.7), (0.6, 0.75)):
        out.append(circle(x + w * sx, y + h * sy, 1.4, fill="#fff6dc"))
    out.append(line([x + w / 2, y, x + w / 2, y + h], stroke="#4a2c18", width=6))
    out.append(line([x, y + h / 2, x + w, y + h / 2], stroke="#4a2c18", width=6))
    out.append(rect(x - 16, y + h + 8, w + 32, 12, 3, fill="#6b4125", stroke=INK, width=2))
    # curtains
    for cx, d in ((x - 14, 1), (x + w + 14, -1)):
        out.append(path("M %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" % (
            cx, y - 14, cx + d * 40, y + h * 0.4, cx + d * 10, y + h + 20, cx - d * 14, y + h + 20,
            cx - d * 20, y + h * 0.5, cx - d * 14, y - 14), fill=lin(cx - 20, 0, cx + 40, 0, "#7c2230", "#a8394a",
                                                                     (1, "#5e1824")), stroke=INK, width=1.5))
    out.append(rect(x - 40, y - 20, w + 80, 8, 4, fill=BRASS, stroke=INK, width=1.5))
    return out


def bookshelf(x, y=90, w=150, h=270, wood="#5b3720"):
    out = [floor_shadow(x + w / 2, w + 20),
           rect(x, y, w, h, 4, fill=lin(x, 0, x + w, 0, lighter(wood, 0.15), wood, (1, darker(wood, 0.3))),
                stroke=INK, width=2)]
    shelves = 4
    colours = ["#8e2f2f", "#2f5e8e", "#3f7a3a", "#b08a2e", "#6a3f86", "#a0522d", "#2e6d6d"]
    k = 0
    for i in range(shelves):
        sy = y + 12 + i * (h - 24) / shelves
        sh = (h - 24) / shelves - 10
        out.append(rect(x + 10, sy, w - 20, sh, 2, fill=darker(wood, 0.55)))
        bx = x + 14
        while bx < x + w - 26:
            bw = 10 + (k * 7) % 9
            bh = sh - 4 - (k * 5) % 12
            c = colours[k % len(colours)]
            out.append(rect(bx, sy + sh - bh, bw, bh, 1.5, fill=lin(bx, 0, bx + bw, 0, lighter(c, 0.2), darker(c, 0.3)),
                            stroke=alpha(INK, 0.7), width=1))
            out.append(line([bx + 2, sy + sh - bh + 6, bx + bw - 2, sy + sh - bh + 6], stroke=alpha(BRASS_L, 0.6),
                            width=1))
            bx += bw + 2
            k += 1
        out.append(rect(x + 6, sy + sh, w - 12, 8, 1, fill=lighter(wood, 0.1), stroke=alpha(INK, 0.7), width=1))
    return out


def desk(x, y=250, w=220, wood="#6e4326"):
    h = FLOOR_Y - y
    out = [floor_shadow(x + w / 2, w + 10),
           rect(x, y, w, 18, 3, fill=lin(0, y, 0, y + 18, lighter(wood, 0.2), wood), stroke=INK, width=2),
           rect(x + 10, y + 18, 70, h - 18, 2, fill=lin(x + 10, 0, x + 80, 0, wood, darker(wood, 0.3)), stroke=INK,
                width=2),
           rect(x + w - 24, y + 18, 14, h - 18, 2, fill=darker(wood, 0.2), stroke=INK, width=2)]
    for i in range(3):
        dy = y + 24 + i * (h - 24) / 3
        out.append(rect(x + 16, dy, 58, (h - 24) / 3 - 6, 2, fill=lighter(wood, 0.05), stroke=alpha(INK, 0.8),
                        width=1.5))
        out.append(rect(x + 38, dy + (h - 24) / 6 - 5, 14, 4, 2, fill=BRASS, stroke=INK, width=1))
    # lamp and papers
    out += [rect(x + 120, y - 6, 50, 8, 1, fill="#efe3c8", stroke=alpha(INK, 0.6), width=1, ),
            poly([x + 170, y, x + 176, y - 60, x + 182, y], fill=BRASS_D, stroke=INK, width=1.5),
            poly([x + 150, y - 60, x + 202, y - 60, x + 192, y - 86, x + 160, y - 86], fill=lin(0, y - 86, 0, y - 60,
                                                                                          "#3c7a4a", "#1f4a2a"),
                 stroke=INK, width=1.5),
            ellipse(x + 176, y - 40, 50, 26, fill=rad(x + 176, y - 50, 50, alpha("#ffe9a8", 0.45),
                                                      alpha("#ffe9a8", 0)))]
    return out


def painting(x, y=70, w=110, h=84, scene="#4a6a8a"):
    return [rect(x + 4, y + 6, w, h, 3, fill=alpha("#000000", 0.35)),
            rect(x, y, w, h, 3, fill=lin(0, y, 0, y + h, BRASS_L, BRASS_D), stroke=INK, width=2),
            rect(x + 9, y + 9, w - 18, h - 18, 1, fill=lin(0, y, 0, y + h, lighter(scene, 0.3), scene), stroke=INK,
                 width=1),
            poly([x + 9, y + h - 9, x + w * 0.4, y + h * 0.4, x + w * 0.6, y + h * 0.65, x + w * 0.75, y + h * 0.5,
                  x + w - 9, y + h - 9], fill=darker(scene, 0.35)),
            circle(x + w * 0.72, y + h * 0.32, 7, fill="#f4e3a1")]


def clock(x, y=60):
    cx, cy = x + 40, y + 40
    return [floor_shadow(cx, 60),
            rect(x + 10, y + 70, 60, FLOOR_Y - y - 70, 4, fill=lin(x + 10, 0, x + 70, 0, "#7a4a26", "#4a2a14"),
                 stroke=INK, width=2),
            rect(x + 24, y + 110, 32, 120, 14, fill="#2a1709", stroke=BRASS_D, width=2),
            circle(x + 40, y + 200, 12, fill=lin(0, y + 188, 0, y + 212, BRASS_L, BRASS_D), stroke=INK, width=1.5),
            line([x + 40, y + 110, x + 40, y + 188], stroke=BRASS_D, width=2),
            rect(x, y, 80, 80, 10, fill=lin(0, y, 0, y + 80, "#8a5a32", "#4a2a14"), stroke=INK, width=2),
            circle(cx, cy, 30, fill=rad(cx - 6, cy - 8, 34, "#fffaf0", "#e8dcc0"), stroke=BRASS_D, width=3),
            line([cx, cy, cx, cy - 20], stroke=INK, width=3),
            line([cx, cy, cx + 14, cy + 6], stroke=INK, width=2.5),
            circle(cx, cy, 3, fill=INK)] + [
        circle(cx + 24 * c, cy + 24 * s, 1.8, fill=INK) for c, s in
        ((1, 0), (0, 1), (-1, 0), (0, -1), (0.71, 0.71), (-0.71, 0.71), (0.71, -0.71), (-0.71, -0.71))]


def cabinet(x, y=200, w=140, wood="#6b3f22"):
    h = FLOOR_Y - y
    return [floor_shadow(x + w / 2, w + 10),
            rect(x, y, w, h, 4, fill=lin(x, 0, x + w, 0, lighter(wood, 0.15), darker(wood, 0.25)), stroke=INK,
                 width=2),
            rect(x - 6, y - 10, w + 12, 12, 3, fill=lighter(wood, 0.2), stroke=INK, width=2),
            rect(x + 10, y + 12, w / 2 - 15, h - 30, 3, fill=alpha("#000000", 0.12), stroke=alpha(INK, 0.8), width=1.5),
            rect(x + w / 2 + 5, y + 12, w / 2 - 15, h - 30, 3, fill=alpha("#000000", 0.12), stroke=alpha(INK, 0.8),
                 width=1.5),
            circle(x + w / 2 - 10, y + h / 2, 4, fill=BRASS, stroke=INK, width=1),
            circle(x + w / 2 + 10, y + h / 2, 4, fill=BRASS, stroke=INK, width=1),
            # a vase on top
            path("M %g %g C %g %g %g %g %g %g L %g %g C %g %g %g %g %g %g Z" % (
                x + w / 2 - 10, y - 10, x + w / 2 - 26, y - 30, x + w / 2 - 10, y - 50, x + w / 2 - 6, y - 56,
                x + w / 2 + 6, y - 56, x + w / 2 + 10, y - 50, x + w / 2 + 26, y - 30, x + w / 2 + 10, y - 10),
                fill=lin(x + w / 2 - 20, 0, x + w / 2 + 20, 0, "#6fa3b8", "#2d5f74"), stroke=INK, width=1.5)]


def rug(cx, colour="#7c2230"):
    return [ellipse(cx, 420, 190, 34, fill=lin(0, 386, 0, 454, lighter(colour, 0.15), darker(colour, 0.25)),
                    stroke=INK, width=2),
            ellipse(cx, 420, 160, 24, stroke=alpha(BRASS_L, 0.6), width=2),
            ellipse(cx, 420, 60, 9, fill=alpha(BRASS, 0.5))]


def plant(x, y=FLOOR_Y):
    out = [floor_shadow(x + 25, 50),
           poly([x + 4, y - 50, x + 46, y - 50, x + 40, y, x + 10, y], fill=lin(x, 0, x + 50, 0, "#b8643a", "#7a3a1c"),
                stroke=INK, width=2)]
    for i, (dx, dy, r) in enumerate(((25, -100, 0), (5, -80, -30), (45, -84, 30), (15, -120, -15), (36, -118, 15))):
        out.append(ellipse(x + dx, y + dy, 12, 30, fill=lin(0, y + dy - 30, 0, y + dy + 30, "#6fb05a", "#2f6a2a"),
                           stroke=alpha(INK, 0.8), width=1.2))
    return out


def safe(x, y=250, w=110):
    h = FLOOR_Y - y
    cx, cy = x + w / 2, y + h / 2
    return [floor_shadow(cx, w + 10),
            rect(x, y, w, h, 6, fill=lin(x, 0, x + w, 0, "#5d646c", "#2f3439"), stroke=INK, width=2),
            rect(x + 8, y + 8, w - 16, h - 16, 4, fill=lin(0, y, 0, y + h, "#6c747d", "#3d434a"), stroke=alpha(INK, 0.8),
                 width=1.5),
            circle(cx, cy, 22, fill=rad(cx - 5, cy - 5, 24, "#dfe3e8", "#8d949c"), stroke=INK, width=2),
            circle(cx, cy, 6, fill="#3d434a"),
            line([cx, cy - 22, cx, cy - 14], stroke=INK, width=2),
            rect(x + w - 22, cy - 16, 8, 32, 3, fill=BRASS, stroke=INK, width=1.2)]


def fireplace(x, y=170, w=220):
    h = FLOOR_Y - y
    return [rect(x, y, w, h, 4, fill=lin(0, y, 0, y + h, "#9a8f86", "#5f5751"), stroke=INK, width=2),
            rect(x - 12, y - 14, w + 24, 16, 3, fill="#6e4326", stroke=INK, width=2),
            path("M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
                x + 40, FLOOR_Y, x + 40, y + 80, x + 40, y + 40, x + w - 40, y + 40, x + w - 40, y + 80, x + w - 40,
                FLOOR_Y), fill="#1a120c", stroke=INK, width=2),
            ellipse(x + w / 2, FLOOR_Y - 24, 56, 34, fill=rad(x + w / 2, FLOOR_Y - 10, 60, "#ffe28a", "#ff8a2a",
                                                               (1, alpha("#c2321a", 0)))),
            poly([x + w / 2 - 30, FLOOR_Y - 8, x + w / 2 - 10, FLOOR_Y - 60, x + w / 2, FLOOR_Y - 20, x + w / 2 + 14,
                  FLOOR_Y - 70, x + w / 2 + 32, FLOOR_Y - 8], fill=lin(0, FLOOR_Y - 70, 0, FLOOR_Y, "#fff1a8",
                                                                       "#ff9a30")),
            rect(x + w / 2 - 50, FLOOR_Y - 10, 100, 10, 4, fill="#3a2213", stroke=INK, width=1.5)] + [
        rect(x + 10 + i * 40, y + 10 + (i % 2) * 6, 34, 18, 2, fill=alpha("#000000", 0.1),
             stroke=alpha("#000000", 0.25), width=1) for i in range(5)]


def chest(x, y=300, w=120, wood="#7a4a26"):
    h = FLOOR_Y - y
    return [floor_shadow(x + w / 2, w + 10),
            rect(x, y, w, h, 4, fill=lin(0, y, 0, y + h, lighter(wood, 0.1), darker(wood, 0.3)), stroke=INK, width=2),
            path("M %g %g L %g %g C %g %g %g %g %g %g Z" % (x, y, x, y - 8, x + 10, y - 34, x + w - 10, y - 34, x + w,
                                                            y - 8), fill=lin(0, y - 34, 0, y, lighter(wood, 0.2), wood),
                 stroke=INK, width=2),
            rect(x + 16, y - 30, 10, h + 30, 1, fill=alpha(BRASS_D, 0.9)),
            rect(x + w - 26, y - 30, 10, h + 30, 1, fill=alpha(BRASS_D, 0.9)),
            rect(x + w / 2 - 10, y - 6, 20, 22, 3, fill=BRASS, stroke=INK, width=1.5),
            circle(x + w / 2, y + 4, 3, fill=INK)]


def table(x, y=290, w=170, top="#7a4a26", cloth=None):
    out = [floor_shadow(x + w / 2, w)]
    out.append(rect(x + 12, y + 10, 10, FLOOR_Y - y - 6, 2, fill=darker(top, 0.3), stroke=INK, width=1.5))
    out.append(rect(x + w - 22, y + 10, 10, FLOOR_Y - y - 6, 2, fill=darker(top, 0.3), stroke=INK, width=1.5))
    out.append(rect(x, y, w, 14, 3, fill=lin(0, y, 0, y + 14, lighter(top, 0.2), top), stroke=INK, width=2))
    if cloth:
        out.append(path("M %g %g L %g %g L %g %g Q %g %g %g %g Z" % (x - 4, y, x + w + 4, y, x + w + 8, y + 34,
                                                                    x + w / 2, y + 46, x - 8, y + 34),
                        fill=lin(0, y, 0, y + 46, lighter(cloth, 0.2), cloth), stroke=INK, width=1.5))
    return out


def chair(x, y=270, wood="#5b3720"):
    return [floor_shadow(x + 30, 60),
            rect(x + 4, y, 10, FLOOR_Y - y, 2, fill=wood, stroke=INK, width=1.5),
            rect(x + 46, y + 40, 10, FLOOR_Y - y - 40, 2, fill=wood, stroke=INK, width=1.5),
            rect(x + 4, y, 52, 12, 3, fill=lighter(wood, 0.2), stroke=INK, width=1.5),
            rect(x + 8, y + 14, 44, 8, 2, fill=lighter(wood, 0.1), stroke=INK, width=1),
            rect(x, y + 40, 62, 12, 3, fill=lin(0, y + 40, 0, y + 52, "#a8394a", "#6d1f2b"), stroke=INK, width=1.5)]


def workbench(x, y=280, w=260):
    out = table(x, y, w, top="#8a6a3a")
    for i, c in enumerate(("#9aa0a6", "#b08a2e", "#6c747d")):
        tx = x + 30 + i * 70
        out.append(rect(tx, y - 30 + i * 6, 10, 30 - i * 6, 2, fill=c, stroke=INK, width=1))
    out.append(rect(x + 10, 150, w - 20, 100, 4, fill="#5a4632", stroke=INK, width=2))
    for i in range(8):
        for j in range(3):
            out.append(circle(x + 30 + i * 28, 170 + j * 30, 2.5, fill=alpha("#000000", 0.4)))
    out += [line([x + 40, 160, x + 40, 210], stroke="#9aa0a6", width=5, cap="round"),
            rect(x + 32, 206, 16, 28, 3, fill="#a8394a", stroke=INK, width=1),
            line([x + 100, 170, x + 130, 220], stroke="#9aa0a6", width=4, cap="round"),
            circle(x + 180, 190, 18, stroke="#b08a2e", width=5)]
    return out


def pipes(x, y=20, w=200):
    return [path("M %g %g L %g %g L %g %g" % (x, y + 10, x + w * 0.6, y + 10, x + w * 0.6, y + 200), stroke="#2f3439",
                 width=16, join="round", cap="butt"),
            path("M %g %g L %g %g L %g %g" % (x, y + 10, x + w * 0.6, y + 10, x + w * 0.6, y + 200),
                 stroke=lin(0, 0, 0, 1, "#9aa0a6", "#6c747d"), width=10, join="round", cap="butt"),
            circle(x + w * 0.6, y + 90, 18, fill="#a8394a", stroke=INK, width=2),
            circle(x + w * 0.6, y + 90, 6, fill="#6d1f2b"),
            rect(x + w * 0.6 - 22, y + 150, 44, 30, 4, fill=lin(0, y + 150, 0, y + 180, BRASS_L, BRASS_D), stroke=INK,
                 width=1.5)]


def shelf_jars(x, y=140, w=170):
    out = [rect(x, y, w, 10, 2, fill="#6e4326", stroke=INK, width=1.5),
           poly([x + 10, y + 10, x + 20, y + 10, x + 14, y + 30], fill="#4a2c18"),
           poly([x + w - 20, y + 10, x + w - 10, y + 10, x + w - 14, y + 30], fill="#4a2c18")]
    for i, c in enumerate(("#6fa3b8", "#b8643a", "#7cc36e", "#d5a443")):
        jx = x + 14 + i * 40
        out += [rect(jx, y - 44 + (i % 2) * 8, 28, 44 - (i % 2) * 8, 6, fill=lin(jx, 0, jx + 28, 0, lighter(c, 0.3),
                                                                                   darker(c, 0.2)),
                     stroke=INK, width=1.2),
                rect(jx - 2, y - 50 + (i % 2) * 8, 32, 8, 2, fill="#8a5a32", stroke=INK, width=1)]
    return out


def barrel(x, y=270, w=80):
    h = FLOOR_Y - y
    return [floor_shadow(x + w / 2, w),
            path("M %g %g C %g %g %g %g %g %g L %g %g C %g %g %g %g %g %g Z" % (
                x + 6, y, x - 6, y + h * 0.3, x - 6, y + h * 0.7, x + 6, y + h, x + w - 6, y + h, x + w + 6,
                y + h * 0.7, x + w + 6, y + h * 0.3, x + w - 6, y),
                fill=lin(x, 0, x + w, 0, "#6b4125", "#a0673c", (1, "#4a2c18")), stroke=INK, width=2),
            line([x - 3, y + h * 0.28, x + w + 3, y + h * 0.28], stroke="#3d434a", width=4),
            line([x - 3, y + h * 0.72, x + w + 3, y + h * 0.72], stroke="#3d434a", width=4)]


def crate(x, y=290, w=90):
    h = FLOOR_Y - y
    return [floor_shadow(x + w / 2, w),
            rect(x, y, w, h, 2, fill=lin(0, y, 0, y + h, "#b08a5a", "#7a5a32"), stroke=INK, width=2),
            line([x, y, x + w, y + h], stroke="#5a4022", width=5),
            rect(x + 3, y + 3, w - 6, h - 6, 1, stroke="#5a4022", width=4)]


def lantern(cx, y=40):
    return [line([cx, 0, cx, y], stroke=INK, width=2),
            ellipse(cx, y + 40, 60, 60, fill=rad(cx, y + 40, 60, alpha("#ffe9a8", 0.5), alpha("#ffe9a8", 0))),
            rect(cx - 14, y, 28, 8, 2, fill=BRASS_D, stroke=INK, width=1),
            rect(cx - 12, y + 8, 24, 36, 4, fill=lin(0, y + 8, 0, y + 44, "#fff3c0", "#f0a94c"), stroke=INK, width=1.5),
            rect(cx - 15, y + 42, 30, 6, 2, fill=BRASS_D, stroke=INK, width=1)]


def stairs(x, y=140, w=150):
    out = []
    steps = 6
    for i in range(steps):
        sy = y + i * (FLOOR_Y - y) / steps
        out.append(rect(x + (steps - 1 - i) * 0, sy, w - i * 0, (FLOOR_Y - y) / steps, 1,
                        fill=lin(0, sy, 0, sy + 30, "#8a6a4a", "#5a4030"), stroke=INK, width=1.5))
    out.append(path("M %g %g L %g %g" % (x - 6, y - 30, x - 6, FLOOR_Y), stroke="#3a2213", width=6))
    out.append(path("M %g %g L %g %g" % (x - 10, y - 30, x + w, FLOOR_Y - 120), stroke=BRASS_D, width=4))
    return out


def room_door(x, w=100, h=200, colour="#7a4524"):
    return [floor_shadow(x + w / 2, w + 30)] + door_shapes(x, FLOOR_Y - h, w, h, colour)


def number_plate(cx, y, text_sym, n):
    """A brass plate with the room number, so rooms are told apart."""
    text_sym.shape([rect(cx - 18, y, 36, 26, 5, fill=lin(0, y, 0, y + 26, BRASS_L, BRASS_D), stroke=INK, width=1.5)])
    text_sym.text(str(n), cx - 18, y + 4, 36, 20, size=16, bold=True, color=INK, align="center")


def star_window(x, y=40, w=150, h=0):
    """A tall arched window on a starry sky, as in a map room."""
    h = h or 0
    out = [path("M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
        x - 12, 262, x - 12, y + w / 2, x - 12, y - 16, x + w + 12, y - 16, x + w + 12, y + w / 2, x + w + 12, 262),
        fill="#3a2a20", stroke=INK, width=2),
        path("M %g %g L %g %g C %g %g %g %g %g %g L %g %g Z" % (
            x, 250, x, y + w / 2, x, y, x + w, y, x + w, y + w / 2, x + w, 250),
            fill=lin(0, y, 0, 250, "#0c1430", "#2a3a6a"), stroke=INK, width=1.5)]
    for i, (sx, sy) in enumerate(((0.2, 0.3), (0.5, 0.15), (0.8, 0.35), (0.3, 0.6), (0.7, 0.7), (0.55, 0.45))):
        out.append(circle(x + w * sx, y + (250 - y) * sy, 1.5 + i % 2, fill="#fff6dc"))
    out.append(circle(x + w * 0.7, y + 60, 12, fill="#f4ecd0"))
    out.append(line([x + w / 2, y, x + w / 2, 250], stroke="#3a2a20", width=5))
    return out


def rafters():
    """Sloping roof beams for an attic."""
    out = [poly([X0, 0, 300, 0, X0, 170], fill=alpha("#2a1a0a", 0.55)),
           poly([X1, 0, 590, 0, X1, 170], fill=alpha("#2a1a0a", 0.55))]
    for x0, x1 in ((X0, 300), (X1, 590)):
        out.append(line([x0, 170, x1, 0], stroke="#4a3018", width=18))
        out.append(line([x0, 170, x1, 0], stroke=alpha("#8a6a3a", 0.5), width=4))
    out.append(rect(X0, 0, X1 - X0, 16, fill="#4a3018"))
    return out


def round_window(x, y=70, r=46):
    return [circle(x, y, r + 10, fill="#4a3018", stroke=INK, width=2),
            circle(x, y, r, fill=lin(0, y - r, 0, y + r, "#6a8ab0", "#c8a870"), stroke=INK, width=1.5),
            line([x - r, y, x + r, y], stroke="#4a3018", width=5), line([x, y - r, x, y + r], stroke="#4a3018", width=5)]


def high_shelf(x0, x1, y=84):
    """A long shelf high on the wall, full of books."""
    out = []
    x = x0 + 4
    k = 0
    cols = ["#8e2f2f", "#2f5e8e", "#3f7a3a", "#b08a2e", "#6a3f86", "#a0522d", "#2e6d6d"]
    while x < x1 - 16:
        bw = 10 + (k * 7) % 9
        bh = 40 - (k * 5) % 12
        c = cols[k % len(cols)]
        out.append(rect(x, y - bh, bw, bh, 1.5, fill=lin(x, 0, x + bw, 0, lighter(c, 0.2), darker(c, 0.3)),
                        stroke=alpha(INK, 0.7), width=1))
        x += bw + 2
        k += 1
    out.append(rect(x0, y, x1 - x0, 10, 2, fill="#5b3720", stroke=INK, width=1.5))
    return out


FURNITURE = {
    "window": window, "bookshelf": bookshelf, "desk": desk, "painting": painting, "clock": clock,
    "cabinet": cabinet, "plant": plant, "safe": safe, "fireplace": fireplace, "chest": chest, "table": table,
    "chair": chair, "workbench": workbench, "pipes": pipes, "shelf_jars": shelf_jars, "barrel": barrel,
    "crate": crate, "lantern": lantern, "stairs": stairs, "door": room_door, "rug": rug,
    "star_window": star_window, "rafters": rafters, "round_window": round_window, "high_shelf": high_shelf,
}


def draw_room_view(sym, theme, furniture, number):
    """furniture: list of (kind, args...) in back-to-front order."""
    sym.shape(room_shell(theme))
    for f in furniture:
        kind, args = f[0], f[1:]
        kw = {}
        if args and isinstance(args[-1], dict):
            kw = args[-1]
            args = args[:-1]
        sym.shape(FURNITURE[kind](*args, **kw))
    sym.shape(room_light())
    number_plate(598, 17, sym, number)
