"""Item pictures: small drawings centred on their origin, about 56 px across,
used for a slot, the flying item and the item lying in a view. Each level's
items module registers its pictures here by name; picture() draws one, and
what every level's pictures share lives here: keys, keyholes, the recess a
thing leaves in a surface."""
import math

from core import alpha, circle, darker, ellipse, lighter, lin, path, poly, rad, rect
from draw import BRASS, star_points

SILVER, SILVER_D = "#dfe4ea", "#7d868f"

# picture name -> function returning its shapes, filled by the levels' items modules
ITEMS = {}


def register(pictures):
    """Adds a level's pictures; a name taken twice stops the build."""
    for name, fn in pictures.items():
        if ITEMS.get(name, fn) is not fn:
            raise ValueError("item picture %r is already taken" % name)
        ITEMS[name] = fn


def item_metal(c, y0=-10, y1=10):
    return lin(0, y0, 0, y1, lighter(c, 0.45), c, (1, darker(c, 0.35)))


def key(colour=BRASS, bow="round", length=50, teeth=(1, 0, 1), y=0):
    """A key lying left to right, bow on the left, centred on the origin."""
    x0 = -length / 2
    ol = darker(colour, 0.6)
    out = [rect(x0 + 14, y - 3.5, length - 14, 7, 3, fill=item_metal(colour, y - 4, y + 4), stroke=ol, width=1.3)]
    # the bit: teeth hanging under the tip
    tx = length / 2 - 17
    pts = [tx, y + 3]
    for i, tth in enumerate(teeth):
        d = 11 if tth else 6
        pts += [tx + i * 5, y + d, tx + i * 5 + 5, y + d]
    pts += [tx + len(teeth) * 5, y + 3]
    out.append(poly(pts, fill=item_metal(colour, y, y + 12), stroke=ol, width=1.2))
    bx = x0 + 8
    g = rad(bx - 3, y - 4, 16, lighter(colour, 0.5), colour, (1, darker(colour, 0.3)))
    if bow == "round":
        out += [circle(bx, y, 11, fill=g, stroke=ol, width=1.5), circle(bx, y, 4.5, fill="#1a1410", stroke=ol, width=1)]
    elif bow == "square":
        out += [rect(bx - 10, y - 10, 20, 20, 3, fill=g, stroke=ol, width=1.5),
                rect(bx - 4, y - 4, 8, 8, 1, fill="#1a1410")]
    elif bow == "clover":
        for dx, dy in ((0, -6), (-6, 2), (6, 2)):
            out.append(circle(bx + dx, y + dy, 6.5, fill=g, stroke=ol, width=1.3))
        out.append(circle(bx, y, 3, fill="#1a1410"))
    elif bow == "triangle":
        out += [poly([bx - 11, y - 11, bx - 11, y + 11, bx + 9, y], fill=g, stroke=ol, width=1.5, join="round"),
                circle(bx - 4, y, 3.5, fill="#1a1410")]
    elif bow == "diamond":
        out += [poly([bx, y - 13, bx + 11, y, bx, y + 13, bx - 11, y], fill=g, stroke=ol, width=1.5, join="round"),
                poly([bx, y - 5, bx + 4, y, bx, y + 5, bx - 4, y], fill="#1a1410")]
    elif bow == "ornate":
        out += [circle(bx, y, 13, fill=g, stroke=ol, width=1.6)]
        for a in range(0, 360, 45):
            out.append(circle(bx + 13 * math.cos(math.radians(a)), y + 13 * math.sin(math.radians(a)), 3.2, fill=g,
                              stroke=ol, width=1))
        out += [poly(star_points(bx, y, 7, 3), fill="#1a1410")]
    elif bow == "butterfly":
        out = [rect(x0 + 14, y - 3.5, length - 14, 7, 3, fill=item_metal(colour, y - 4, y + 4), stroke=ol, width=1.3),
               rect(length / 2 - 10, y - 6, 10, 12, 2, fill=item_metal(colour, y - 6, y + 6), stroke=ol, width=1.2)]
        out += [path("M %g %g C %g %g %g %g %g %g Z" % (bx + 6, y, bx - 8, y - 22, bx - 16, y - 8, bx + 6, y),
                     fill=g, stroke=ol, width=1.4),
                path("M %g %g C %g %g %g %g %g %g Z" % (bx + 6, y, bx - 8, y + 22, bx - 16, y + 8, bx + 6, y),
                     fill=g, stroke=ol, width=1.4),
                circle(bx + 6, y, 4, fill=colour, stroke=ol, width=1)]
    return out


def gear(r=24, colour=BRASS, teeth=10, hole=True):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4))
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts += [rr * math.cos(a), rr * math.sin(a)]
    out = [poly(pts, fill=rad(-6, -6, r * 1.3, lighter(colour, 0.45), colour, (1, darker(colour, 0.35))),
                stroke=darker(colour, 0.65), width=1.5, join="round"),
           circle(0, 0, r * 0.55, stroke=alpha(darker(colour, 0.5), 0.8), width=1.5)]
    if hole:
        out.append(circle(0, 0, r * 0.22, fill="#1a1410", stroke=darker(colour, 0.6), width=1))
    return out


def keyhole(cx, cy, s=1.0, colour=BRASS):
    """A keyhole escutcheon in the colour of its key."""
    return [ellipse(cx, cy, 16 * s, 22 * s, fill=item_metal(colour, cy - 22 * s, cy + 22 * s), stroke=darker(colour, 0.6),
                    width=1.6 * s),
            ellipse(cx, cy, 12 * s, 18 * s, stroke=alpha("#ffffff", 0.35), width=1 * s),
            circle(cx, cy - 5 * s, 5 * s, fill="#120c08"),
            poly([cx - 3 * s, cy - 3 * s, cx + 3 * s, cy - 3 * s, cx + 5 * s, cy + 11 * s, cx - 5 * s, cy + 11 * s],
                 fill="#120c08")]


def picture(kind):
    return ITEMS[kind]()


def recess(kind, colour="#120c08"):
    """Where a thing goes: its outline cut into a surface, a little larger."""
    from core import shadow_of, xform
    sh = xform(picture(kind), 0, 0, 1.08)
    return (xform(shadow_of(sh, alpha("#ffffff", 0.25)), 1, 1.5) + shadow_of(sh, colour))
