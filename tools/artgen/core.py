"""The art package's building blocks: symbols, placed items and shapes.

Everything here produces plain dicts in the JSON form of docs/art-format.md.
"""

STAGE_W, STAGE_H, FPS = 800, 480, 30
FONT = "DejaVu Sans"


def _num(v):
    """Keeps the files small and stable: whole numbers stay whole."""
    if isinstance(v, bool):
        return v
    if isinstance(v, float):
        r = round(v, 2)
        return int(r) if r == int(r) else r
    return v


def _clean(obj):
    if isinstance(obj, dict):
        return {k: _clean(v) for k, v in obj.items() if v is not None}
    if isinstance(obj, (list, tuple)):
        return [_clean(v) for v in obj]
    return _num(obj)


# ---------------------------------------------------------------- paints

def lin(x0, y0, x1, y1, *stops):
    """Linear gradient; stops are colours spread evenly or (offset, colour) pairs."""
    return {"linear": [x0, y0, x1, y1], "stops": _stops(stops)}


def rad(cx, cy, r, *stops, r0=0, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    return {"radial": [fx, fy, r0, cx, cy, r], "stops": _stops(stops)}


def _stops(stops):
    out = []
    n = len(stops)
    for i, s in enumerate(stops):
        if isinstance(s, (list, tuple)):
            out.append([s[0], s[1]])
        else:
            out.append([i / (n - 1) if n > 1 else 0, s])
    return out


def alpha(colour, a):
    """#rrggbb with an alpha in 0..1 -> #rrggbbaa."""
    c = colour.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return "#%s%02x" % (c[:6], max(0, min(255, int(round(a * 255)))))


def mix(c1, c2, t):
    a = [int(c1.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)]
    b = [int(c2.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def darker(c, t=0.3):
    return mix(c, "#000000", t)


def lighter(c, t=0.3):
    return mix(c, "#ffffff", t)


# ---------------------------------------------------------------- shapes

def _style(d, fill=None, stroke=None, width=None, join=None, cap=None):
    if fill is not None:
        d["fill"] = fill
    if stroke is not None:
        d["stroke"] = stroke
    if width is not None:
        d["width"] = width
    if join is not None:
        d["join"] = join
    if cap is not None:
        d["cap"] = cap
    return d


def rect(x, y, w, h, r=0, **style):
    d = {"rect": [x, y, w, h]}
    if r:
        d["r"] = r
    return _style(d, **style)


def circle(cx, cy, r, **style):
    return _style({"circle": [cx, cy, r]}, **style)


def ellipse(cx, cy, rx, ry, **style):
    return _style({"ellipse": [cx, cy, rx, ry]}, **style)


def poly(pts, **style):
    return _style({"poly": _flat(pts)}, **style)


def line(pts, **style):
    return _style({"line": _flat(pts)}, **style)


def path(d, **style):
    return _style({"path": d}, **style)


def _flat(pts):
    if pts and isinstance(pts[0], (list, tuple)):
        return [v for p in pts for v in p]
    return list(pts)


def shadow_of(shapes, colour="#00000055"):
    """The same outlines filled flat: placed a few pixels off, a drop shadow."""
    out = []
    for s in shapes:
        g = {k: v for k, v in s.items() if k in ("rect", "r", "circle", "ellipse", "poly", "line", "path")}
        if "line" in g or ("fill" not in s and "stroke" in s):
            g["stroke"] = colour
            g["width"] = s.get("width", 1)
            g["cap"] = s.get("cap")
            g["join"] = s.get("join")
            g = {k: v for k, v in g.items() if v is not None}
        else:
            g["fill"] = colour
        out.append(g)
    return out


def geometry_only(s):
    return {k: v for k, v in s.items() if k in ("rect", "r", "circle", "ellipse", "poly", "line", "path")}


# ---------------------------------------------------------------- symbols

def _key(k):
    """'scale' in a key is shorthand for scaleX and scaleY."""
    k = dict(k)
    if "scale" in k:
        k["scaleX"] = k["scaleY"] = k.pop("scale")
    return k


class Symbol:
    def __init__(self, name, frames=1, labels=None, stopped=False, stops=None):
        self.name = name
        self.frames = frames
        self.labels = dict(labels or {})
        self.stopped = stopped
        self.stops = list(stops or [])
        self.items = []

    def _span(self, item, frm, to):
        if frm is not None and frm != 1:
            item["from"] = frm
        if to is not None and to != self.frames:
            item["to"] = to
        return item

    def _place(self, item, x=0, y=0, frm=None, to=None, name=None, keys=None, tween=None,
               rotation=None, scaleX=None, scaleY=None, scale=None, alpha=None, visible=None, mask=None):
        if name:
            item["name"] = name
        if x:
            item["x"] = x
        if y:
            item["y"] = y
        if rotation:
            item["rotation"] = rotation
        if scale is not None:
            scaleX = scaleY = scale
        if scaleX is not None and scaleX != 1:
            item["scaleX"] = scaleX
        if scaleY is not None and scaleY != 1:
            item["scaleY"] = scaleY
        if alpha is not None and alpha != 1:
            item["alpha"] = alpha
        if visible is False:
            item["visible"] = False
        if tween:
            item["tween"] = True
        if keys:
            item["keys"] = [_key(k) for k in keys]
        if mask is not None:
            item["mask"] = geometry_only(mask)
        self._span(item, frm, to)
        self.items.append(item)
        return item

    def clip(self, sym, **place):
        return self._place({"clip": sym if isinstance(sym, str) else sym.name}, **place)

    def shape(self, shapes, **place):
        if isinstance(shapes, dict):
            shapes = [shapes]
        return self._place({"shape": list(shapes)}, **place)

    def shaded(self, shapes, dx=3, dy=4, colour="#00000055", **place):
        """Shapes with a drop shadow under them (two items)."""
        if isinstance(shapes, dict):
            shapes = [shapes]
        sp = dict(place)
        sp.pop("name", None)
        sp["x"] = place.get("x", 0) + dx
        sp["y"] = place.get("y", 0) + dy
        self.shape(shadow_of(shapes, colour), **sp)
        return self.shape(shapes, **place)

    def text(self, text, x, y, w, h=None, size=16, color="#f7ead0", bold=False, italic=False,
             align="left", lineHeight=None, shadow=None, **place):
        """A text field whose box's top left is at (x, y). shadow: a colour drawn 2 px below."""
        lines = text.count("\n") + 1
        if h is None:
            h = round(size * (lineHeight or 1.2) * lines + size * 0.3)
        base = {"text": text, "size": size, "color": color, "width": w, "height": h}
        if bold:
            base["bold"] = True
        if italic:
            base["italic"] = True
        if align != "left":
            base["align"] = align
        if lineHeight:
            base["lineHeight"] = lineHeight
        if shadow:
            sh = dict(base, color=shadow)
            sp = {k: v for k, v in place.items() if k != "name"}
            d = max(1, round(size / 14))
            self._place(sh, x=x + d * 0.5, y=y + d, **sp)
            base = dict(base)
        return self._place(base, x=x, y=y, **place)

    def to_json(self):
        d = {"name": self.name, "frames": self.frames}
        if self.labels:
            d["labels"] = self.labels
        if self.stopped:
            d["stopped"] = True
        if self.stops:
            d["stops"] = self.stops
        d["items"] = self.items
        return _clean(d)


class Package:
    """All symbols, by file; names are unique across the package."""

    def __init__(self):
        self.files = {}
        self.by_name = {}
        self.sounds = {}

    def symbol(self, file, name, **kw):
        if name in self.by_name:
            raise ValueError("symbol %r made twice" % name)
        s = Symbol(name, **kw)
        self.files.setdefault(file, []).append(s)
        self.by_name[name] = s
        return s

    def has(self, name):
        return name in self.by_name

    def get(self, name):
        return self.by_name[name]


# ---------------------------------------------------------------- moving shapes

_PATH_TOK = None


def _xf_paint(p, f):
    if not isinstance(p, dict):
        return p
    p = dict(p)
    if "linear" in p:
        x0, y0, x1, y1 = p["linear"]
        p["linear"] = list(f(x0, y0)) + list(f(x1, y1))
    else:
        a, b, r0, c, e, r1 = p["radial"]
        s = f.scale
        p["radial"] = list(f(a, b)) + [r0 * s] + list(f(c, e)) + [r1 * s]
    return p


class _Xf:
    def __init__(self, dx, dy, s):
        self.dx, self.dy, self.scale = dx, dy, s

    def __call__(self, x, y):
        return x * self.scale + self.dx, y * self.scale + self.dy


def xform(shapes, dx=0, dy=0, s=1.0):
    """The shapes moved by (dx, dy) after scaling by s about the origin; strokes
    and gradients follow. Works on every geometry, paths included."""
    import re
    global _PATH_TOK
    if _PATH_TOK is None:
        _PATH_TOK = re.compile(r"[MLHVCQZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
    f = _Xf(dx, dy, s)
    out = []
    for sh in shapes if isinstance(shapes, list) else [shapes]:
        d = dict(sh)
        if "rect" in d:
            x, y, w, h = d["rect"]
            d["rect"] = list(f(x, y)) + [w * s, h * s]
            if "r" in d:
                d["r"] = d["r"] * s
        elif "circle" in d:
            x, y, r = d["circle"]
            d["circle"] = list(f(x, y)) + [r * s]
        elif "ellipse" in d:
            x, y, rx, ry = d["ellipse"]
            d["ellipse"] = list(f(x, y)) + [rx * s, ry * s]
        elif "poly" in d or "line" in d:
            k = "poly" if "poly" in d else "line"
            v = d[k]
            nv = []
            for i in range(0, len(v), 2):
                nv += list(f(v[i], v[i + 1]))
            d[k] = nv
        elif "path" in d:
            toks = _PATH_TOK.findall(d["path"])
            res, cmd, i, arg = [], None, 0, []
            for t in toks:
                if t in "MLHVCQZz":
                    cmd = t
                    res.append(t)
                    arg = []
                    continue
                v = float(t)
                if cmd == "H":
                    res.append("%g" % round(v * s + dx, 2))
                elif cmd == "V":
                    res.append("%g" % round(v * s + dy, 2))
                else:
                    arg.append(v)
                    if len(arg) == 2:
                        x, y = f(arg[0], arg[1])
                        res += ["%g" % round(x, 2), "%g" % round(y, 2)]
                        arg = []
            d["path"] = " ".join(res)
        for pk in ("fill", "stroke"):
            if pk in d:
                d[pk] = _xf_paint(d[pk], f)
        if "width" in d:
            d["width"] = d["width"] * s
        elif "stroke" in d and s != 1:
            d["width"] = s
        out.append(d)
    return out
