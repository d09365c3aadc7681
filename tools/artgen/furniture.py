"""Moving furniture shared by every level's zoom spots: doors that swing,
drawers that slide, lids that lift, drawn for an amount t in a thing's own
coordinates (its centre at the origin, sized for the close view); the wood
and metal they are made of, their legs, studs, shadows and glows, and the
socket where an item is used."""
import math

from core import alpha, circle, darker, ellipse, lighter, lin, poly, rad, rect, xform, path
from draw import BRASS, INK
from pictures import keyhole, recess


def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def wood(x0, x1, c, vertical=False):
    if vertical:
        return lin(0, x0, 0, x1, lighter(c, 0.18), c, (1, darker(c, 0.3)))
    return lin(x0, 0, x1, 0, lighter(c, 0.18), c, (1, darker(c, 0.3)))


def metal(y0, y1, c="#6c747d"):
    return lin(0, y0, 0, y1, lighter(c, 0.35), c, (1, darker(c, 0.35)))


def lerp(a, b, t):
    return a + (b - a) * t


def leaf(x, y, w, h, t, colour, hinge="left", glass=False, knob=BRASS, panels=2, back=None):
    """A door leaf on its hinge, swung towards the viewer by t (0 shut, 1 wide
    open). The free edge comes closer (taller) as it turns."""
    a = math.radians(108 * ease(t))
    c, s = math.cos(a), math.sin(a)
    grow = h * 0.07 * s
    if hinge == "left":
        hx, fx = x, x + w * c
    else:
        hx, fx = x + w, x + w - w * c
    pts = [hx, y, fx, y - grow, fx, y + h + grow, hx, y + h]
    front = c > 0.02
    face = colour if front else darker(colour, 0.35)
    out = [poly(pts, fill=lin(min(hx, fx), 0, max(hx, fx) + 1, 0, lighter(face, 0.15), face,
                              (1, darker(face, 0.3))), stroke=INK, width=2, join="round")]
    if front and abs(fx - hx) > 8:
        def p(u, v):  # u across from the hinge, v down
            xx = lerp(hx, fx, u)
            g = grow * u
            return xx, lerp(y - g, y + h + g, v)

        if glass:
            # a frame round a pane: the inside shows through
            out.pop()
            o = [p(0, 0), p(1, 0), p(1, 1), p(0, 1)]
            i_ = [p(0.12, 0.06), p(0.88, 0.06), p(0.88, 0.94), p(0.12, 0.94)]
            fill = lin(min(hx, fx), 0, max(hx, fx) + 1, 0, lighter(face, 0.15), face, (1, darker(face, 0.3)))
            for a_, b_ in ((0, 1), (1, 2), (2, 3), (3, 0)):
                q = [o[a_], o[b_], i_[b_], i_[a_]]
                out.append(poly([v for pt in q for v in pt], fill=fill, stroke=INK, width=1.5, join="round"))
            out.append(poly([v for pt in i_ for v in pt], fill=alpha("#cfe6f0", 0.16), stroke=darker(colour, 0.5),
                            width=1.5))
            q = [p(0.2, 0.1), p(0.35, 0.1), p(0.2, 0.4)]
            out.append(poly([v for pt in q for v in pt], fill=alpha("#ffffff", 0.25)))
        else:
            for i in range(panels):
                v0 = 0.06 + i * 0.9 / panels
                v1 = v0 + 0.9 / panels - 0.05
                q = [p(0.14, v0), p(0.86, v0), p(0.86, v1), p(0.14, v1)]
                out.append(poly([v for pt in q for v in pt], fill=alpha("#000000", 0.12),
                                stroke=alpha(darker(colour, 0.5), 0.9), width=1.5))
        if knob:
            kx, ky = p(0.86, 0.5)
            out.append(circle(kx, ky, max(3, w * 0.045), fill=metal(ky - 6, ky + 6, knob), stroke=INK, width=1.2))
    return out


def opening(x, y, w, h, inner="#1a110b"):
    return [rect(x, y, w, h, 2, fill=lin(0, y, 0, y + h, darker(inner, 0.3), inner), stroke=INK, width=2)]


def drawer(x, y, w, h, t, colour, knob=BRASS, reach=0.9, label=None):
    """A drawer in an opening (x, y, w, h), pulled out by t. Returns the shapes
    and where the inside of the drawer is (for what lies in it)."""
    e = ease(t)
    g = 1 + 0.18 * e
    dy = h * reach * e
    fw, fh = w * g, h * g
    fx, fy = x + w / 2 - fw / 2, y + dy + h * (1 - g) / 2
    out = opening(x, y, w, h)
    if e > 0.02:
        # the drawer's floor and sides between the opening and its front
        out.append(poly([x + 4, y + 4, x + w - 4, y + 4, fx + fw - 6, fy + 4, fx + 6, fy + 4],
                        fill=lin(0, y, 0, fy, darker(colour, 0.55), darker(colour, 0.2)), stroke=INK, width=1.5))
        out.append(poly([x + 4, y + 4, fx + 6, fy + 4, fx + 6, fy + 14, x + 4, y + 12], fill=darker(colour, 0.1)))
        out.append(poly([x + w - 4, y + 4, fx + fw - 6, fy + 4, fx + fw - 6, fy + 14, x + w - 4, y + 12],
                        fill=darker(colour, 0.1)))
    out.append(rect(fx, fy, fw, fh, 3, fill=lin(0, fy, 0, fy + fh, lighter(colour, 0.15), darker(colour, 0.15)),
                    stroke=INK, width=2))
    out.append(rect(fx + 6, fy + 5, fw - 12, fh - 10, 2, stroke=alpha(darker(colour, 0.5), 0.8), width=1.2))
    if knob:
        out.append(rect(fx + fw / 2 - 14, fy + fh / 2 - 4, 28, 8, 3, fill=metal(fy, fy + fh, knob), stroke=INK,
                        width=1.2))
    inside = (x + w / 2, (y + fy) / 2 + 4)
    return out, inside


def lid(x, y, w, t, colour, thick=22, depth=60, inner="#1a110b", dome=0):
    """A lid hinged along the back of a box whose top front edge runs from
    (x, y) to (x + w, y); t lifts it. Drawn behind the box's front."""
    e = ease(t)
    a = math.radians(100 * e)
    back = y - depth * 0.35 * e
    out = []
    if e > 0.02:
        out.append(poly([x + 4, y, x + w - 4, y, x + w - 12, back, x + 12, back], fill=lin(0, back, 0, y, "#000000",
                                                                                         inner)))
    # the lid, seen from the front: its near edge rises as it turns
    top = back - depth * math.sin(a) - thick * math.cos(a) - dome * math.cos(a)
    near = back - depth * math.sin(a)
    if e < 0.5:
        # still mostly shut: its front face shows
        ft = y - thick - dome * (1 - e * 2)
        out.append(path("M %g %g L %g %g Q %g %g %g %g L %g %g Z" % (
            x - 6, y + 2 - e * 30, x - 6, ft + 8 - e * 30, x + w / 2, ft - 8 - dome - e * 30, x + w + 6,
            ft + 8 - e * 30, x + w + 6, y + 2 - e * 30),
            fill=lin(0, ft - e * 30, 0, y, lighter(colour, 0.2), darker(colour, 0.1)), stroke=INK, width=2))
    else:
        out.append(poly([x - 2, back, x + w + 2, back, x + w + 8, top, x - 8, top],
                        fill=lin(0, top, 0, back, darker(colour, 0.45), darker(colour, 0.2)), stroke=INK, width=2))
        out.append(poly([x + 10, back - 4, x + w - 10, back - 4, x + w - 4, near + 4, x + 4, near + 4],
                        fill=alpha("#000000", 0.2)))
    return out


def legs(x0, x1, y0, y1, colour, w=14):
    return [rect(x0, y0, w, y1 - y0, 3, fill=wood(x0, x0 + w, colour), stroke=INK, width=1.5),
            rect(x1 - w, y0, w, y1 - y0, 3, fill=wood(x1 - w, x1, colour), stroke=INK, width=1.5)]


def floor_shadow(cx, y, w):
    return [ellipse(cx, y, w / 2, max(6, w * 0.06), fill=alpha("#000000", 0.35))]


def studs(x0, x1, y, n, r=4):
    return [circle(x0 + (x1 - x0) * i / (n - 1), y, r, fill=metal(y - r, y + r, BRASS), stroke=INK, width=1)
            for i in range(n)]


def glow(cx, cy, r, colour="#ffe9a8", a=0.55):
    return [ellipse(cx, cy, r, r * 0.8, fill=rad(cx, cy, r, alpha(colour, a), alpha(colour, 0)))]


# Where the patterns place hitMc: a socket centred on the origin.
def socket_shapes(kind, key_colour=None, scale=1.0):
    """Where an item is used: a keyhole in its key's colour, or its outline."""
    if key_colour:
        return xform(keyhole(0, 0, 1.0, key_colour), 0, 0, scale) + [
            circle(0, 0, 30 * scale, stroke=alpha("#fff1b0", 0.35), width=2)]
    return xform(recess(kind), 0, 0, scale) + [circle(0, 0, 34 * scale, fill=alpha("#000000", 0.01),
                                                      stroke=alpha("#fff1b0", 0.3), width=2)]


def _cut(shapes, lo, axis):
    """Shapes slid behind a frame along an axis (0 x, 1 y): what has passed lo is cut off."""
    out = []
    for sh in shapes:
        if "rect" in sh:
            r = list(sh["rect"])
            if r[axis] + r[axis + 2] <= lo:
                continue
            if r[axis] < lo:
                r[axis + 2] = r[axis] + r[axis + 2] - lo
                r[axis] = lo
                sh = dict(sh, rect=r)
        elif "line" in sh and sh["line"][axis] < lo:
            continue
        out.append(sh)
    return out


def cut_left(shapes, lo):
    """Shapes slid sideways behind a frame: what has passed x = lo is cut off."""
    return _cut(shapes, lo, 0)


def cut_top(shapes, lo):
    """Shapes slid up behind a lintel: what has passed y = lo is cut off."""
    return _cut(shapes, lo, 1)
