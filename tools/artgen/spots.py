"""Zoom spots: a thing drawn in its room and, large, in its close view, with
the states its puzzle moves through.

A Prop draws the thing for an amount t (0 closed .. 1 open, or further for
things with two steps) in its own coordinates, its centre at the origin and
sized for the close view. The same drawing, scaled down, is the room view.
A drawing may hold texts (T) and placed pictures (P) among its shapes; At
puts it all on a symbol with one placement.

The instance names and labels made here are the ones the level code binds:
mK (labels a1 room view, a2 close view), mK_2 (a1/a2), mK_1 (its pattern's
labels), hitMc, clickmc, clickmc1, c1.. (dials: frame f is face f), objN_0,
door (a1 closed, a2..a3 opening, a4 open)."""
import math

import clue_mark
import pictures
import resting

from core import STAGE_W, alpha, circle, darker, lighter, lin, line, path, poly, rad, rect
from draw import BRASS_D, CREAM, INK, star_points
from font_metrics import text_width

CLOSE = (445, 228)   # where a close view puts a prop's origin
ANIM = 10            # frames of an opening animation
HOLD = 2             # frames an inserted item shows before the thing moves
PAD = "#00000001"    # a fill that draws nothing visible but takes taps


def T(text, x, y, w, size=20, color=INK, bold=True, align="center", italic=False):
    """A text in a prop's drawing; (x, y) is the top left of its box."""
    return {"_text": text, "x": x, "y": y, "w": w, "size": size, "color": color, "bold": bold, "align": align,
            "italic": italic}


def P(symbol, x, y, scale=1.0, alpha_=1.0, rotation=0):
    """A picture (a symbol, centred on its origin) in a prop's drawing, turned
    by rotation degrees clockwise."""
    p = {"_clip": symbol, "x": x, "y": y, "scale": scale, "alpha": alpha_}
    if rotation:
        p["rotation"] = rotation
    return p


class Prop:
    def __init__(self, draw, box, socket=(0, 0), anchor=(0, 0), tmax=1, item_scale=1.0, room=None):
        self.draw = draw                # t -> shapes, T and P
        self.room = room or draw        # the same for the room view, where it differs
        self.box = box                  # (x0, y0, x1, y1): its area, for the tap pad
        self.socket = socket            # where the hit or tap area goes
        self.anchor = anchor            # where the item it yields lies once open
        self.tmax = tmax
        self.item_scale = item_scale    # the item's size there, relative to its picture
        self.rests_on = None            # the top (y) of what that item lies on, where it lies on something


class At:
    """A placement: local (lx, ly) lands on (x + lx s, y + ly s)."""

    def __init__(self, x, y, s=1.0):
        self.x, self.y, self.s = x, y, s

    def pt(self, lx, ly):
        return self.x + lx * self.s, self.y + ly * self.s

    def put(self, sym, things, **span):
        run = []

        def flush():
            if run:
                sym.shape(list(run), x=self.x, y=self.y, scale=self.s, **span)
                run.clear()

        for th in things:
            if "_group" in th:
                run.extend(th["_group"])
            elif "_text" in th:
                flush()
                x, y = self.pt(th["x"], th["y"])
                sym.text(th["_text"], x, y, th["w"], size=th["size"], color=th["color"], bold=th["bold"],
                         align=th["align"], italic=th["italic"], scale=self.s if self.s != 1 else None, **span)
            elif "_clip" in th:
                flush()
                x, y = self.pt(th["x"], th["y"])
                turn = {"rotation": th["rotation"]} if th.get("rotation") else {}
                sym.clip(th["_clip"], x=x, y=y, scale=self.s * th["scale"], alpha=th["alpha"], **turn, **span)
            else:
                run.append(th)
        flush()

    def clip(self, sym, what, lx, ly, scale=1.0, **kw):
        x, y = self.pt(lx, ly)
        return sym.clip(what, x=x, y=y, scale=self.s * scale, **kw)


# ---------------------------------------------------------------- lock marks

MARKS = {
    # the mark of each combination lock, shown on the lock and on its clue
    "moon": "#a9c8ee", "sun": "#f2b632", "star": "#f2c84a", "triangle": "#4fbf6a", "heart": "#e0465a",
    "diamond": "#f08a3a", "crown": "#b07ae6", "bolt": "#ffd23a",
}


def mark(kind, cx, cy, r, colour=None, outline=INK):
    """A lock's mark, about 2r across."""
    c = colour or MARKS[kind]
    g = rad(cx - r * 0.3, cy - r * 0.35, r * 1.3, lighter(c, 0.45), c, (1, darker(c, 0.25)))
    w = max(1.0, r * 0.1)
    if kind == "moon":
        return [path("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" % (
            cx + r * 0.2, cy - r, cx - r * 1.25, cy - r * 0.85, cx - r * 1.25, cy + r * 0.85, cx + r * 0.2, cy + r,
            cx - r * 0.45, cy + r * 0.45, cx - r * 0.45, cy - r * 0.45, cx + r * 0.2, cy - r),
            fill=g, stroke=outline, width=w, join="round")]
    if kind == "sun":
        out = []
        for i in range(12):
            a = math.radians(i * 30)
            out.append(poly([cx + r * 0.55 * math.cos(a - 0.22), cy + r * 0.55 * math.sin(a - 0.22),
                             cx + r * math.cos(a), cy + r * math.sin(a),
                             cx + r * 0.55 * math.cos(a + 0.22), cy + r * 0.55 * math.sin(a + 0.22)],
                            fill=c, stroke=outline, width=w * 0.7, join="round"))
        return out + [circle(cx, cy, r * 0.58, fill=g, stroke=outline, width=w)]
    if kind == "star":
        return [poly(star_points(cx, cy, r, r * 0.45), fill=g, stroke=outline, width=w, join="round")]
    if kind == "triangle":
        return [poly([cx, cy - r, cx + r * 0.95, cy + r * 0.75, cx - r * 0.95, cy + r * 0.75], fill=g, stroke=outline,
                     width=w, join="round")]
    if kind == "heart":
        return [path("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" % (
            cx, cy + r * 0.9, cx - r * 0.6, cy + r * 0.4, cx - r * 1.05, cy, cx - r, cy - r * 0.4,
            cx - r * 0.95, cy - r * 0.95, cx - r * 0.2, cy - r * 1.05, cx, cy - r * 0.45,
            cx + r * 0.2, cy - r * 1.05, cx + r * 0.95, cy - r * 0.95, cx + r, cy - r * 0.4,
            cx + r * 1.05, cy, cx + r * 0.6, cy + r * 0.4, cx, cy + r * 0.9),
            fill=g, stroke=outline, width=w, join="round")]
    if kind == "diamond":
        return [poly([cx, cy - r, cx + r * 0.8, cy, cx, cy + r, cx - r * 0.8, cy], fill=g, stroke=outline, width=w,
                     join="round")]
    if kind == "crown":
        return [poly([cx - r, cy + r * 0.6, cx - r, cy - r * 0.5, cx - r * 0.5, cy, cx, cy - r * 0.8, cx + r * 0.5, cy,
                      cx + r, cy - r * 0.5, cx + r, cy + r * 0.6], fill=g, stroke=outline, width=w, join="round")] + [
            circle(cx + dx * r, cy + dy * r, r * 0.14, fill=lighter(c, 0.6), stroke=outline, width=w * 0.6)
            for dx, dy in ((-1, -0.5), (0, -0.8), (1, -0.5))]
    if kind == "bolt":
        return [poly([cx + r * 0.2, cy - r, cx - r * 0.6, cy + r * 0.15, cx - r * 0.05, cy + r * 0.15, cx - r * 0.25,
                      cy + r, cx + r * 0.6, cy - r * 0.2, cx + r * 0.05, cy - r * 0.2], fill=g, stroke=outline,
                     width=w, join="round")]
    raise KeyError(kind)


# Between two numbers of a clue: a gap of this many ems with a dot in its middle.
CLUE_GAP = 0.8


def clue_card(x, y, w, h, kind, numbers, colours=None, size=40, caption=None):
    """A card with a lock's mark and its numbers, left to right, readable: each
    number as wide as its figures are drawn, a dot centred in the gap between
    two, and the type made smaller where the row would not fit."""
    out = [rect(x + 4, y + 5, w, h, 8, fill=alpha("#000000", 0.35)),
           rect(x, y, w, h, 8, fill=lin(0, y, 0, y + h, "#fbf4de", "#e8d6aa"), stroke="#6a4a22", width=2.5),
           rect(x + 6, y + 6, w - 12, h - 12, 5, stroke=alpha("#6a4a22", 0.5), width=1.2)]
    mr = min(h * 0.28, 24)
    out += mark(kind, x + 14 + mr, y + h / 2, mr)
    x0, x1 = x + 28 + 2 * mr, x + w - 14
    texts = [str(n) for n in numbers]

    def row(sz):
        return sum(text_width(t, sz, bold=True) for t in texts) + (len(texts) - 1) * CLUE_GAP * sz

    size = min(size, size * (x1 - x0) / row(size), h * 0.6)
    at = x0 + (x1 - x0 - row(size)) / 2
    mid = y + h / 2 - size * 0.18   # half way up the figures
    for i, t in enumerate(texts):
        if i:
            out.append(circle(at + CLUE_GAP * size / 2, mid, max(2.5, size * 0.08), fill=alpha("#6a4a22", 0.75)))
            at += CLUE_GAP * size
        tw = text_width(t, size, bold=True)
        col = colours[i] if colours else "#2b1809"
        out.append(T(t, at, y + h / 2 - size * 0.62, tw, size=size, color=col))
        at += tw
    if caption:
        out.append(T(caption, x, y + h + 4, w, size=14, color=CREAM, bold=False, italic=True))
    return out


# ---------------------------------------------------------------- dials

def dial_symbol(pkg, file, prefix, faces, colour, r=40):
    """A dial whose frame f shows face f, stopped."""
    name = "%sDial%d_%s" % (prefix, faces, colour.lstrip("#"))
    if pkg.has(name):
        return name
    s = pkg.symbol(file, name, frames=faces, stopped=True)
    s.shape([circle(3, 5, r + 4, fill=alpha("#000000", 0.4)),
             circle(0, 0, r + 4, fill=lin(0, -r, 0, r, lighter(colour, 0.35), darker(colour, 0.35)), stroke=INK,
                    width=2.5)])
    for i in range(24):
        a = math.radians(i * 15)
        s.shape([line([(r + 1) * math.cos(a), (r + 1) * math.sin(a), (r - 4) * math.cos(a), (r - 4) * math.sin(a)],
                      stroke=alpha(INK, 0.55), width=1.5)])
    s.shape([circle(0, 0, r - 6, fill=rad(-8, -10, r, "#fffaf0", "#eadfc4", (1, "#c9b68e")), stroke=BRASS_D,
                    width=2),
             poly([-7, -r - 2, 7, -r - 2, 0, -r + 9], fill=INK)])
    size = 38 if faces < 10 else 32
    for f in range(1, faces + 1):
        s.text(str(f), -r, -size * 0.62, 2 * r, size=size, bold=True, color=INK, align="center", frm=f, to=f)
    return name


def clue_mark_spot(at, controls, reach, below=False):
    """Where the lamp goes for controls on the thing itself (prop coordinates):
    centred above the row (or below it), clear of the controls' reach."""
    xs = [c[0] for c in controls]
    if below:
        return at.pt((min(xs) + max(xs)) / 2, max(c[1] for c in controls) + reach + 10 + clue_mark.H / 2)
    return at.pt((min(xs) + max(xs)) / 2, min(c[1] for c in controls) - reach - 14 - clue_mark.H / 2)


def dial_board(at, sym, pkg, file, prefix, kind, faces, n, span, title, colours=None, gated=True):
    """The closer look at a lock: a board with its mark and n dials c1..cn;
    gated, the lamp of the clues it waits on."""
    w = 130 + n * 108
    h = 250
    x, y = -w / 2, -h / 2 + 6
    things = [rect(x + 6, y + 8, w, h, 18, fill=alpha("#000000", 0.45)),
              rect(x, y, w, h, 18, fill=lin(0, y, 0, y + h, "#5d646c", "#2f3439"), stroke=INK, width=3),
              rect(x + 10, y + 10, w - 20, h - 20, 12, stroke=alpha("#ffffff", 0.25), width=2)]
    for cx in (x + 22, x + w - 22):
        for cy in (y + 22, y + h - 22):
            things += [circle(cx, cy, 6, fill=lin(0, cy - 6, 0, cy + 6, "#c9ced4", "#6c747d"), stroke=INK, width=1)]
    things += mark(kind, 0, y + 40, 24)
    things.append(T(title, x, y + 68, w, size=17, color=alpha(CREAM, 0.85), bold=False, italic=True))
    things.append(T("Tap a dial to turn it", x, y + h - 36, w, size=14, color=alpha(CREAM, 0.7), bold=False))
    at.put(sym, things, **span)
    if gated:   # the lamp of the clues the lock waits on, in the board's top left corner
        clue_mark.place(sym, pkg, *at.pt(x + 36 + clue_mark.W / 2, y + 28), **span)
    for i in range(n):
        cx = (i - (n - 1) / 2) * 108
        col = colours[i] if colours else MARKS[kind]
        at.clip(sym, dial_symbol(pkg, file, prefix, faces, col), cx, y + 150, name="c%d" % (i + 1), **span)


# ---------------------------------------------------------------- close views

def backdrop(theme, style="wall"):
    """What lies behind a close view: the room's wall seen up close, a ledge
    under the thing, and a dark edge. Covers the whole room area."""
    wall = theme["wall"]
    trim = theme["trim"]
    out = [rect(90, 0, STAGE_W - 90, 480, fill=lin(0, 0, 0, 480, darker(wall, 0.45), darker(wall, 0.1),
                                                    (1, darker(wall, 0.3))))]
    for i in range(0, 710, 60):
        out.append(rect(90 + i, 0, 26, 380, fill=alpha(lighter(wall, 0.25), 0.08)))
    out.append(rect(90, 372, 710, 108, fill=lin(0, 372, 0, 480, lighter(trim, 0.15), darker(trim, 0.45))))
    out.append(rect(90, 368, 710, 10, fill=lighter(trim, 0.25), stroke=alpha(INK, 0.6), width=1))
    out.append(rect(90, 0, 710, 480, fill=rad(445, 220, 470, (0.5, alpha("#000000", 0)), (1, alpha("#000000", 0.5)))))
    return out


def tap_pad(box, margin=6):
    x0, y0, x1, y1 = box
    return [rect(x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin, 8, fill=PAD)]


FINGER = 56   # stage units a finger needs, with a little to spare (tools/artgen/touch.py)


def finger_pad(box, scale=1.0, margin=6):
    """A pad that draws nothing (hitOnly) round a small thing's tap pad, grown
    about its centre to a finger's size on the stage; none for a big one."""
    x0, y0, x1, y1 = box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin
    need = FINGER / scale
    if x1 - x0 >= need and y1 - y0 >= need:
        return []
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w, h = max(x1 - x0, need), max(y1 - y0, need)
    return [{"rect": [cx - w / 2, cy - h / 2, w, h], "hitOnly": True}]


class Kit:
    """What a level gives the spot builders: its package, file, name prefix,
    item pictures and room themes."""

    def __init__(self, pkg, spec, item_icon):
        self.pkg = pkg
        self.spec = spec
        self.file = spec.file
        self.item_icon = item_icon      # item number -> symbol name

    def sym(self, name, **kw):
        return self.pkg.symbol(self.file, self.spec.sym(name), **kw)


def pad_sym(kit, name, shapes, r=40):
    """The level's symbol NAME: a round pad of radius r that takes taps, with
    the shapes over it; made once, then shared by every spot that places it."""
    if kit.pkg.has(kit.spec.sym(name)):
        return kit.pkg.get(kit.spec.sym(name))
    s = kit.sym(name)
    s.shape([circle(0, 0, r, fill=PAD)])
    s.shape(shapes)
    return s


def _clip_sym(kit, name, shapes):
    s = kit.sym(name)
    s.shape(shapes)
    return s


def _anim(sym, at, prop, t0, t1, f0, n, reveal=None, kit=None, extra=None):
    """Frames f0..f0+n-1 show prop at t rising from t0 towards t1 (t1 reached at
    the frame after). The item it yields fades in over the last frames."""
    for i in range(n):
        t = t0 + (t1 - t0) * (i + 1) / (n + 1)
        things = list(prop.draw(t))
        if extra:
            things += extra(i, n)
        if reveal and (t - t0) / (t1 - t0) > 0.55:
            a = min(1.0, ((t - t0) / (t1 - t0) - 0.55) / 0.4)
            things.append(P(kit.item_icon(reveal), prop.anchor[0], prop.anchor[1], prop.item_scale, a))
        at.put(sym, things, frm=f0 + i, to=f0 + i)


def _inserted(kit, prop, item, is_key):
    """The used item in its place, as it goes in."""
    x, y = prop.socket
    if is_key:
        return [P(kit.item_icon(item), x - 22 * prop.item_scale, y, prop.item_scale)]
    return [P(kit.item_icon(item), x, y, prop.item_scale)]


def _item(at, sym, kit, prop, n, frm, to=None, room=False):
    x, y = prop.anchor
    if kit.spec.item_art:
        resting.check(prop, pictures.picture(kit.spec.item_art[n]), sym.name)
    at.clip(sym, kit.item_icon(n), x, y, prop.item_scale, name="obj%d_0" % n, frm=frm, to=to if to else frm)


def inner_item_lock(kit, name, prop, item, reveal, socket_sym, is_key):
    """a1 waiting (hitMc), a2 the item goes in and the thing opens, a3 open."""
    a3 = 2 + HOLD + ANIM
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    at.clip(s, socket_sym, prop.socket[0], prop.socket[1], name="hitMc", frm=1, to=1)
    at.put(s, _inserted(kit, prop, item, is_key), frm=2, to=1 + HOLD)
    _anim(s, at, prop, 0, 1, 2 + HOLD, ANIM - 1, reveal, kit)
    at.put(s, prop.draw(1), frm=a3 - 1, to=a3)
    if reveal:
        at.put(s, [P(kit.item_icon(reveal), prop.anchor[0], prop.anchor[1], prop.item_scale)], frm=a3 - 1, to=a3 - 1)
        _item(at, s, kit, prop, reveal, a3)
    return s


def inner_replay_lock(kit, name, prop, item, socket_sym, is_key, turn=5, n1=8, n2=8):
    """a1 waiting (hitMc), a2 the item goes in and turns, a3.. a first movement,
    a4.. a second one, a5 its end. Later visits replay from a3."""
    a3 = 2 + turn
    a4 = a3 + n1
    a5 = a4 + n2
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True, stops=[a5])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=a3 - 1)
    at.clip(s, socket_sym, prop.socket[0], prop.socket[1], name="hitMc", frm=1, to=1)
    x, y = prop.socket
    for i in range(turn):
        # the key turns: seen end on it narrows and widens
        sx = abs(math.cos(i * math.pi / 2.5)) * 0.8 + 0.2
        s.clip(kit.item_icon(item), x=at.pt(x - 22 * prop.item_scale, y)[0], y=at.pt(x, y)[1],
               scaleX=at.s * prop.item_scale * sx, scaleY=at.s * prop.item_scale, frm=2 + i, to=2 + i)
    for i in range(n1):
        at.put(s, prop.draw(i / n1), frm=a3 + i, to=a3 + i)
    for i in range(n2):
        at.put(s, prop.draw(1 + i / n2), frm=a4 + i, to=a4 + i)
    at.put(s, prop.draw(2), frm=a5, to=a5)
    return s


def inner_tap_trigger(kit, name, prop, reveal, click_sym):
    a3 = 2 + ANIM
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1)
    at.clip(s, click_sym, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
    _anim(s, at, prop, 0, 1, 2, ANIM, reveal, kit)
    at.put(s, prop.draw(1), frm=a3, to=a3)
    if reveal:
        _item(at, s, kit, prop, reveal, a3)
    return s


def inner_view(kit, name, prop):
    s = kit.sym(name, labels={"a1": 1}, stopped=True)
    At(*CLOSE).put(s, prop.draw(prop.tmax))
    return s


def inner_dial_lock(kit, name, prop, lock, reveal, click_sym, panel=True):
    """Behind a panel: a1 the lock (clickmc), a2 the dials, a3 it opens, a4 open.
    Open: a1 the dials on the thing, a2 it opens, a3 open. A lock with a
    gate (the flags its clues set) shows their lamp by its dials."""
    kind, faces, n, title = lock["mark"], lock["faces"], len(lock["solution"]), lock["title"]
    gated = bool(lock["gate"])
    first = 3 if panel else 2
    fin = first + ANIM
    labels = {"a1": 1, "a2": 2, "a3": 3, "a4": fin} if panel else {"a1": 1, "a2": 2, "a3": fin}
    s = kit.sym(name, frames=fin, labels=labels, stopped=True, stops=[fin])
    at = At(*CLOSE)
    if panel:
        at.put(s, prop.draw(0), frm=1, to=2)
        at.clip(s, click_sym, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
        # the closer look covers the thing
        s.shape([rect(90, 0, 710, 480, fill=alpha("#05070c", 0.55))], frm=2, to=2)
        dial_board(At(445, 220), s, kit.pkg, kit.file, kit.spec.sym(""), kind, faces, n, {"frm": 2, "to": 2}, title,
                   lock.get("colours"), gated)
    else:
        at.put(s, prop.draw(0), frm=1, to=1)
        for i in range(n):
            dx, dy = prop.dials[i]
            col = lock["colours"][i] if lock.get("colours") else MARKS[kind]
            at.clip(s, dial_symbol(kit.pkg, kit.file, kit.spec.sym(""), faces, col), dx, dy, prop.dial_scale,
                    name="c%d" % (i + 1), frm=1, to=1)
        if gated:   # below the dials: the lock's own title and mark are above them
            clue_mark.place(s, kit.pkg, *clue_mark_spot(at, prop.dials, 44 * prop.dial_scale, below=True), frm=1,
                            to=1)
    _anim(s, at, prop, 0, 1, first, ANIM, reveal, kit)
    at.put(s, prop.draw(1), frm=fin, to=fin)
    if reveal:
        _item(at, s, kit, prop, reveal, fin)
    return s


def inner_two_step(kit, name, prop, reveal, first_sym, second, second_sym, second_item=None, is_key=False,
                   gated=False):
    """a1 the first tap (clickmc), a2 the first movement, a3 the second trigger
    (clickmc1, or hitMc for an item), a4 the second movement, a5 the end.
    gated: the first tap waits on a flag, and a1 shows the clue lamp above it."""
    a3 = 2 + ANIM
    a4 = a3 + 1
    a5 = a4 + ANIM + (HOLD if second_item else 0)
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True, stops=[a5])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1)
    at.clip(s, first_sym, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
    if gated:
        # below the thing that is tapped: a button's panel carries its own marks above it
        clue_mark.place(s, kit.pkg, *at.pt(prop.socket[0], prop.socket[1] + 84), frm=1, to=1)
    _anim(s, at, prop, 0, 1, 2, ANIM)
    at.put(s, prop.draw(1), frm=a3, to=a3)
    sx, sy = prop.socket2
    at.clip(s, second_sym, sx, sy, name=second, frm=a3, to=a3)
    f = a4
    if second_item:
        ins = Prop(prop.draw, prop.box, prop.socket2, prop.anchor, item_scale=prop.item_scale)
        at.put(s, prop.draw(1) + _inserted(kit, ins, second_item, is_key), frm=a4, to=a4 + HOLD - 1)
        f = a4 + HOLD
    _anim(s, at, prop, 1, 2, f, a5 - f, reveal, kit)
    at.put(s, prop.draw(2), frm=a5, to=a5)
    if reveal:
        _item(at, s, kit, prop, reveal, a5)
    return s


def room_clip(kit, name, prop, at, done_t=1, reveal=None, socket=None):
    """mK_2: a1 the thing before its step (with where its item goes), a2
    after it (with the item it yields)."""
    s = kit.sym(name, frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    at.put(s, prop.room(0), frm=1, to=1)
    if socket is not None:
        at.clip(s, socket, prop.socket[0], prop.socket[1], frm=1, to=1)
    at.put(s, prop.room(done_t), frm=2, to=2)
    if reveal:
        _item(at, s, kit, prop, reveal, 2)
    return s


def spot(kit, name, theme, prop, at, inner, inner_inst, room_view=None, room_inst=None, done_t=None):
    """mK: a1 the room view (room_view, or the prop drawn as done_t), a2 the
    close view holding inner. The room view takes taps over all its area."""
    s = kit.sym(name, frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    at.put(s, tap_pad(prop.box) + finger_pad(prop.box, at.s), frm=1, to=1)
    if room_view is not None:
        s.clip(room_view, name=room_inst, frm=1, to=1)
    else:
        at.put(s, prop.room(prop.tmax if done_t is None else done_t), frm=1, to=1)
    s.shape(backdrop(theme), frm=2, to=2)
    s.clip(inner, name=inner_inst, frm=2, to=2)
    return s
