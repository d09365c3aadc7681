"""What the art's SVG sources and the package have in common: namespaces,
numbers, colours and the fields of a placement (docs/art-authoring.md)."""
import math
import re

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
INK = "http://www.inkscape.org/namespaces/inkscape"
SODI = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
LK = "https://latchkey.games/ns/art/1"
NSMAP = {None: SVG, "xlink": XLINK, "inkscape": INK, "sodipodi": SODI, "lk": LK}


def q(ns, name):
    return "{%s}%s" % (ns, name)


LABEL = q(INK, "label")
GROUPMODE = q(INK, "groupmode")
HREF = q(XLINK, "href")

# a placement's fields, in the order the package writes them, and their defaults
PLACE = ("x", "y", "rotation", "scaleX", "scaleY", "alpha", "visible")
DEFAULT = {"x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "alpha": 1, "visible": True}


def num(v):
    """A package number as SVG text that reads back as the same number (and
    the same kind: whole numbers stay whole)."""
    if isinstance(v, bool):
        raise TypeError(v)
    if isinstance(v, int):
        return str(v)
    if v == int(v) and abs(v) < 1e15:
        return "%d" % v
    return repr(v)


_INT = re.compile(r"^[-+]?\d+$")


def parse_num(s):
    s = s.strip()
    if _INT.match(s):
        return int(s)
    v = float(s)
    if not math.isfinite(v):
        raise ValueError(s)
    return round(v, 6)


def split_colour(c):
    """'#rrggbbaa' -> ('#rrggbb', '0.3333'); other forms keep their text and
    have no opacity of their own."""
    h = c.lstrip("#")
    if len(h) == 8:
        return "#" + h[:6], repr(round(int(h[6:8], 16) / 255, 4))
    if len(h) == 4:
        return "#" + h[:3], repr(round(int(h[3], 16) / 15, 4))
    return c, None


def join_colour(c, opacity):
    if opacity is None:
        return c
    a = float(opacity)
    if not 0 <= a <= 1:
        raise ValueError("opacity %s" % opacity)
    h = c.lstrip("#")
    if len(h) == 3:
        h = "".join(ch * 2 for ch in h)
    if len(h) != 6:
        raise ValueError("colour %s" % c)
    return "#%s%02x" % (h.lower(), int(round(a * 255)))


def transform_text(p):
    """translate(x,y) rotate(r) scale(sx,sy), the parts that are not the defaults."""
    out = []
    if p.get("x", 0) or p.get("y", 0):
        out.append("translate(%s,%s)" % (num(p.get("x", 0)), num(p.get("y", 0))))
    if p.get("rotation", 0):
        out.append("rotate(%s)" % num(p["rotation"]))
    if p.get("scaleX", 1) != 1 or p.get("scaleY", 1) != 1:
        out.append("scale(%s,%s)" % (num(p.get("scaleX", 1)), num(p.get("scaleY", 1))))
    return " ".join(out)


_TF = re.compile(r"\s*(translate|rotate|scale|matrix|skewX|skewY)\s*\(([^)]*)\)\s*,?")


def parse_transform(s):
    """A placement from an SVG transform: the exporter's own form is read back
    number for number; anything else Inkscape writes (a matrix, a rotation
    about a point) is taken apart into x, y, rotation and scale, in
    hundredths. Raises ValueError for a skew."""
    s = (s or "").strip()
    p = {}
    if not s:
        return p
    parts = []
    pos = 0
    while pos < len(s):
        m = _TF.match(s, pos)
        if not m:
            raise ValueError("unreadable transform %r" % s)
        args = [a for a in re.split(r"[\s,]+", m.group(2).strip()) if a]
        parts.append((m.group(1), [parse_num(a) for a in args]))
        pos = m.end()
    names = [n for n, _ in parts]
    simple = all(n in ("translate", "rotate", "scale") for n in names) and \
        names == sorted(names, key=["translate", "rotate", "scale"].index)
    if simple and len(set(names)) == len(names) and all(
            (n == "rotate" and len(a) == 1) or (n != "rotate" and len(a) in (1, 2)) for n, a in parts):
        for n, a in parts:
            if n == "translate":
                p["x"], p["y"] = a[0], a[1] if len(a) > 1 else 0
            elif n == "rotate":
                p["rotation"] = a[0]
            else:
                p["scaleX"], p["scaleY"] = a[0], a[1] if len(a) > 1 else a[0]
        return {k: v for k, v in p.items() if v != DEFAULT[k]}
    # compose, then take apart
    m = _compose(parts, s)
    a, b, c, d, e, f = m
    sx = math.hypot(a, b)
    rot = math.degrees(math.atan2(b, a))
    det = a * d - b * c
    sy = det / sx if sx else math.hypot(c, d)
    # a skew leaves the second column off the first's perpendicular
    if sx and abs(a * c + b * d) > 1e-6 * max(1.0, sx * abs(sy)):
        raise ValueError("a skewed transform %r (the game places by x, y, rotation and scale)" % s)
    out = {"x": _h(e), "y": _h(f), "rotation": _h(rot), "scaleX": _h(sx), "scaleY": _h(sy)}
    return {k: v for k, v in out.items() if v != DEFAULT[k]}


def _compose(parts, s):
    m = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]
    for n, a in parts:
        if n == "translate":
            t = [1, 0, 0, 1, a[0], a[1] if len(a) > 1 else 0]
        elif n == "scale":
            t = [a[0], 0, 0, a[1] if len(a) > 1 else a[0], 0, 0]
        elif n == "rotate":
            r = math.radians(a[0])
            c, si = math.cos(r), math.sin(r)
            t = [c, si, -si, c, 0, 0]
            if len(a) == 3:
                t = _mul(_mul([1, 0, 0, 1, a[1], a[2]], t), [1, 0, 0, 1, -a[1], -a[2]])
        elif n in ("skewX", "skewY"):
            k = math.tan(math.radians(a[0]))
            t = [1, 0, k, 1, 0, 0] if n == "skewX" else [1, k, 0, 1, 0, 0]
        else:
            if len(a) != 6:
                raise ValueError("unreadable transform %r" % s)
            t = a
        m = _mul(m, t)
    return m


def matrix_of(s):
    """Any SVG transform as the matrix [a, b, c, d, e, f]."""
    s = (s or "").strip()
    parts, pos = [], 0
    while pos < len(s):
        m = _TF.match(s, pos)
        if not m:
            raise ValueError("unreadable transform %r" % s)
        args = [a for a in re.split(r"[\s,]+", m.group(2).strip()) if a]
        parts.append((m.group(1), [float(a) for a in args]))
        pos = m.end()
    return _compose(parts, s)


def _h(v):
    r = round(v, 2)
    return int(r) if r == int(r) else r


def _mul(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return [a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f]


def style_of(el):
    """An element's presentation attributes with its style attribute over them."""
    d = {}
    for k, v in el.attrib.items():
        if "}" not in k:
            d[k] = v
    st = el.get("style")
    if st:
        for part in st.split(";"):
            if ":" in part:
                k, v = part.split(":", 1)
                d[k.strip()] = v.strip()
    return d
