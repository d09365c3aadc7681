"""Level 3's spot patterns: zoom spots with a second room view (label "a3"),
in-room clips that act in the room itself, dial and switch boards, the
tile-swap board, the wheel and the close-up puzzles.

Instance names and labels made here are the ones the level's code binds:
mK (a1 room view, a2 close view, a3 room view once done), mK_1 (the inner
clip), mK_2 and door (a3 m6), hitMc, clickmc, c1.. (dials and switches:
frame f is face f; buttons: frame 1 up, frame 2 pressed), btn_clk, m1..m9
(tiles: frames 1..3 are the three faces), wheel and WWheel, s1 and s2,
leaf, objN_0 and in_1..in_4 (labels a1..a3)."""
import math

from core import STAGE_W, alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect, xform
from draw import CREAM, INK, star_points
from pictures import recess
from spots import ANIM, CLOSE, HOLD, PAD, At, P, T, mark, tap_pad

from level3 import items as items3
import pictures
import resting
import slots

ROOM_ITEM = 0.72   # an item lying in a room view, relative to its picture (a tap target of about 40 px)


# ---------------------------------------------------------------- pieces placed as hitMc / clickmc

def pad_sym(kit, name, shapes, w=80, h=80, r=None):
    """A tap or use area: an all but invisible pad (w x h, or a disc of
    radius r) centred on the origin under the given shapes."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return kit.pkg.get(full)
    s = kit.sym(name)
    if r:
        s.shape([circle(0, 0, r, fill=PAD)])
    else:
        s.shape([rect(-w / 2, -h / 2, w, h, 8, fill=PAD)])
    if shapes:
        s.shape(shapes)
    return s


def hit_sym(kit, name, item, w=80, h=80, scale=1.0, hint=True):
    """Where item is used: a slot with its outline (slots.py), on a pad."""
    kind = items3.ITEM_ART[item]
    return pad_sym(kit, name, slots.slot_shapes(kind, w, h, scale) if hint else [], w, h)


# ---------------------------------------------------------------- close views

def backdrop3(theme):
    """Behind a close view: the room's masonry up close, a stone ledge and a
    dark edge; covers the whole room area."""
    wall = theme["wall"]
    out = [rect(90, 0, STAGE_W - 90, 480, fill=lin(0, 0, 0, 480, darker(wall, 0.5), darker(wall, 0.15),
                                                    (1, darker(wall, 0.4))))]
    seg = []
    for row, y in enumerate(range(0, 372, 46)):
        seg.append("M 90 %d L 800 %d" % (y, y))
        for x in range(90 + (45 if row % 2 else 0), 800, 90):
            seg.append("M %d %d L %d %d" % (x, y, x, min(372, y + 46)))
    out.append(path(" ".join(seg), stroke=alpha("#000000", 0.35), width=3))
    out.append(rect(90, 372, 710, 108, fill=lin(0, 372, 0, 480, lighter(theme["floor"], 0.05),
                                                 darker(theme["floor"], 0.5))))
    out.append(rect(90, 366, 710, 12, fill=lin(0, 366, 0, 378, lighter(theme["floor"], 0.25),
                                                darker(theme["floor"], 0.2)), stroke=alpha(INK, 0.6), width=1))
    out.append(rect(90, 0, 710, 480, fill=rad(445, 220, 470, (0.45, alpha("#000000", 0)), (1, alpha("#000000", 0.6)))))
    return out


def closer_look(sym, frm, to):
    """The dim laid over a close view when a panel opens on it."""
    sym.shape([rect(90, 0, 710, 480, fill=alpha("#05070c", 0.6))], frm=frm, to=to)


def iron_board(w, h, kind=None, title=None, hint=None, colour="#4a4e55"):
    """A riveted iron plate for dials, switches and buttons, centred on the origin."""
    x, y = -w / 2, -h / 2
    out = [rect(x + 7, y + 9, w, h, 16, fill=alpha("#000000", 0.5)),
           rect(x, y, w, h, 16, fill=lin(0, y, 0, y + h, lighter(colour, 0.2), darker(colour, 0.35)), stroke=INK,
                width=3),
           rect(x + 10, y + 10, w - 20, h - 20, 10, stroke=alpha("#ffffff", 0.2), width=2)]
    for cx in (x + 20, x + w - 20):
        for cy in (y + 20, y + h - 20):
            out.append(circle(cx, cy, 6, fill=lin(0, cy - 6, 0, cy + 6, "#c9ced4", "#5c646d"), stroke=INK, width=1))
    if kind:
        out += mark(kind, 0, y + 34, 20)
    if title:
        out.append(T(title, x, y + 58, w, size=16, color=alpha(CREAM, 0.85), bold=False, italic=True))
    if hint:
        out.append(T(hint, x, y + h - 32, w, size=14, color=alpha(CREAM, 0.7), bold=False))
    return out


# ---------------------------------------------------------------- spots

def spot3(kit, base, k, theme, prop, at, inner, t_after=None, items_after=(), before=(), after=(),
          room_before=None, room_after=None, frames=3):
    """A level 3 zoom spot: a1 the room view, a2 the close view holding
    inner (mK_1), a3 the room view once its step is done. items_after: (item,
    lx, ly) pictures lying in the a3 view, in the prop's coordinates."""
    labels = {"a1": 1, "a2": 2}
    if frames >= 3:
        labels["a3"] = 3
    s = kit.sym(base, frames=frames, labels=labels, stopped=True)
    box = getattr(prop, "rbox", prop.box)  # the room view may take taps over less than the close view shows
    at.put(s, tap_pad(box), frm=1, to=1)
    at.put(s, list(room_before if room_before is not None else prop.room(0)) + list(before), frm=1, to=1)
    s.shape(backdrop3(theme), frm=2, to=2)
    s.clip(inner, name="m%d_1" % k, frm=2, to=2)
    if frames >= 3:
        t = prop.tmax if t_after is None else t_after
        at.put(s, tap_pad(box), frm=3, to=3)
        at.put(s, list(room_after if room_after is not None else prop.room(t)) + list(after), frm=3, to=3)
        for n, lx, ly in items_after:
            x, y = at.pt(lx, ly)
            s.clip(kit.item_icon(n), name="obj%d_0" % n, x=x, y=y, scale=ROOM_ITEM, frm=3, to=3)
    return s


def _anim(sym, at, prop, t0, t1, f0, n, reveal=None, kit=None, extra=None):
    """Frames f0..f0+n-1 show prop at t rising from t0 towards t1; what it
    yields fades in over the last of them."""
    for i in range(n):
        t = t0 + (t1 - t0) * (i + 1) / (n + 1)
        things = list(prop.draw(t))
        if extra:
            things += extra(i, n)
        if reveal:
            for r in (reveal if isinstance(reveal, (list, tuple)) else [reveal]):
                k = (i + 1) / (n + 1)
                if k > 0.55:
                    ax, ay = prop.anchors.get(r, prop.anchor) if hasattr(prop, "anchors") else prop.anchor
                    things.append(P(kit.item_icon(r), ax, ay, prop.item_scale, min(1.0, (k - 0.55) / 0.4)))
        at.put(sym, things, frm=f0 + i, to=f0 + i)


def _place_items(at, sym, kit, prop, reveal, frm, to=None):
    for r in (reveal if isinstance(reveal, (list, tuple)) else [reveal]):
        ax, ay = prop.anchors.get(r, prop.anchor) if hasattr(prop, "anchors") else prop.anchor
        if kit.spec.item_art:
            resting.check(prop, pictures.picture(kit.spec.item_art[r]), sym.name, (ax, ay))
        at.clip(sym, kit.item_icon(r), ax, ay, prop.item_scale, name="obj%d_0" % r, frm=frm, to=to or frm)


def _inserted(kit, prop, item, socket=None):
    """The used item as it goes in: at the socket, or where and turned as the
    prop's insert (x, y, degrees) says, when it goes in elsewhere than it is tapped."""
    x, y = socket or prop.socket
    turn = 0
    if socket is None and getattr(prop, "insert", None):
        x, y, turn = prop.insert
    return [P(kit.item_icon(item), x, y, prop.item_scale, rotation=turn)]


def inner_lock(kit, name, prop, item, reveal, hit, at=None, n=ANIM):
    """Item lock: a1 waiting (hitMc), a2 the item goes in and the thing moves,
    a3 done (the revealed items lie there)."""
    a3 = 2 + HOLD + n
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = at or At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    at.clip(s, hit, prop.socket[0], prop.socket[1], name="hitMc", frm=1, to=1)
    at.put(s, _inserted(kit, prop, item), frm=2, to=1 + HOLD)
    _anim(s, at, prop, 0, 1, 2 + HOLD, n - 1, reveal, kit)
    at.put(s, prop.draw(1), frm=a3 - 1, to=a3)
    if reveal:
        _place_items(at, s, kit, prop, reveal, a3)
    return s


def inner_tap(kit, name, prop, reveal, click, at=None, n=ANIM):
    """Tap trigger: a1 waiting (clickmc), a2 the movement, a3 done."""
    a3 = 2 + n
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = at or At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1)
    at.clip(s, click, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
    _anim(s, at, prop, 0, 1, 2, n, reveal, kit)
    at.put(s, prop.draw(1), frm=a3, to=a3)
    if reveal:
        _place_items(at, s, kit, prop, reveal, a3)
    return s


def inner_still(kit, name, prop, t=None, reveal=None):
    """One label "a1": a view clue, or a pickup spot with its item."""
    s = kit.sym(name, labels={"a1": 1}, stopped=True)
    at = At(*CLOSE)
    at.put(s, prop.draw(prop.tmax if t is None else t))
    if reveal:
        _place_items(at, s, kit, prop, reveal, 1)
    return s


def inner_board(kit, name, prop, board, reveal, click, n=ANIM):
    """Behind a panel tap: a1 the thing (clickmc), a2 the closer look
    (board(sym, frame) places the dials, switches or tiles), a3 the success
    label, the thing opens, a4 open."""
    fin = 3 + n
    s = kit.sym(name, frames=fin, labels={"a1": 1, "a2": 2, "a3": 3, "a4": fin}, stopped=True, stops=[fin])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=2)
    at.clip(s, click, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
    closer_look(s, 2, 2)
    board(s, 2)
    _anim(s, at, prop, 0, 1, 3, n, reveal, kit)
    at.put(s, prop.draw(1), frm=fin, to=fin)
    if reveal:
        _place_items(at, s, kit, prop, reveal, fin)
    return s


# ---------------------------------------------------------------- in-room clips

def room_lock(kit, name, prop, at, item, hit, reveal=None, four=False, n=ANIM):
    """An in-room item lock: a1 waiting (hitMc), a2 the movement, a3 done (or,
    with four labels, a3 where input comes back and a4 done)."""
    last = 2 + HOLD + n + (1 if four else 0)
    labels = {"a1": 1, "a2": 2, "a3": last - 1 if four else last}
    if four:
        labels["a4"] = last
    s = kit.sym(name, frames=last, labels=labels, stopped=True, stops=[last])
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    x, y = at.pt(*prop.socket)
    s.clip(hit, name="hitMc", x=x, y=y, frm=1, to=1)
    ix, iy = at.pt(*prop.socket)
    s.clip(kit.item_icon(item), x=ix, y=iy, scale=ROOM_ITEM, frm=2, to=1 + HOLD)
    _anim(s, at, prop, 0, 1, 2 + HOLD, n - 1)
    at.put(s, prop.draw(1), frm=last - (2 if four else 1), to=last)
    if reveal:
        ax, ay = at.pt(*prop.anchor)
        s.clip(kit.item_icon(reveal), name="obj%d_0" % reveal, x=ax, y=ay, scale=ROOM_ITEM, frm=last, to=last)
    return s


def room_anim(kit, name, prop, at, n=14, reveal=None):
    """A flag-started animation: a1 before, a2..a3 the movement (input comes
    back at a3, one frame before the end), a4 its end."""
    a4 = 2 + n + 1
    s = kit.sym(name, frames=a4, labels={"a1": 1, "a2": 2, "a3": a4 - 1, "a4": a4}, stopped=True, stops=[a4])
    at.put(s, prop.draw(0), frm=1, to=1)
    for i in range(n):
        at.put(s, prop.draw((i + 1) / (n + 1)), frm=2 + i, to=2 + i)
    at.put(s, prop.draw(1), frm=a4 - 1, to=a4)
    if reveal:
        ax, ay = at.pt(*prop.anchor)
        s.clip(kit.item_icon(reveal), name="obj%d_0" % reveal, x=ax, y=ay, scale=ROOM_ITEM, frm=a4, to=a4)
    return s


# ---------------------------------------------------------------- dials, switches, buttons, tiles, wheel

def switch_symbol(kit):
    """A lever switch: frame 1 down, frame 2 up; told apart by where the lever
    points, and by its colour."""
    name = kit.spec.sym("Switch")
    if kit.pkg.has(name):
        return name
    s = kit.pkg.symbol(kit.file, name, frames=2, stopped=True)
    s.shape([rect(-20, -44, 40, 88, 8, fill=PAD),
             rect(-17, -40, 34, 80, 6, fill=lin(0, -40, 0, 40, "#2a2e34", "#15171b"), stroke=INK, width=2),
             rect(-5, -30, 10, 60, 4, fill="#07080a"),
             circle(0, 0, 9, fill=lin(0, -9, 0, 9, "#c9ced4", "#5c646d"), stroke=INK, width=1.5)])
    # the label says where the lever is now
    s.text("DOWN", -24, -58, 48, 14, size=11, bold=True, color=alpha(CREAM, 0.55), align="center", frm=1, to=1)
    s.text("UP", -20, -58, 40, 14, size=11, bold=True, color="#f0c040", align="center", frm=2, to=2)
    for f, d, col in ((1, 1, "#6a7078"), (2, -1, "#e8b030")):
        s.shape([line([0, 0, 0, d * 30], stroke=INK, width=8, cap="round"),
                 line([0, 0, 0, d * 30], stroke=col, width=5, cap="round"),
                 circle(0, d * 32, 8, fill=rad(-2, d * 32 - 3, 10, lighter(col, 0.5), col), stroke=INK, width=1.5)],
                frm=f, to=f)
    return name


def button_symbol(kit, name, label, colour="#c0392b"):
    """A push button: frame 1 up, frame 2 pressed in."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return full
    s = kit.pkg.symbol(kit.file, full, frames=2, stopped=True)
    s.shape([circle(0, 0, 40, fill=PAD),
             circle(2, 4, 36, fill=alpha("#000000", 0.45)),
             circle(0, 0, 36, fill=lin(0, -36, 0, 36, "#c9ced4", "#4a4e55"), stroke=INK, width=2.5)])
    s.shape([circle(0, -4, 26, fill=rad(-8, -14, 30, lighter(colour, 0.45), colour, (1, darker(colour, 0.3))),
                    stroke=INK, width=2),
             ellipse(-8, -14, 9, 5, fill=alpha("#ffffff", 0.4))], to=1)
    s.shape([circle(0, 1, 24, fill=rad(-6, -6, 28, colour, darker(colour, 0.35)), stroke=INK, width=2)], frm=2)
    if isinstance(label, str):
        s.text(label, -30, -14, 60, 20, size=15, bold=True, color="#ffffff", align="center", to=1)
        s.text(label, -30, -8, 60, 20, size=15, bold=True, color=alpha("#ffffff", 0.75), align="center", frm=2)
    else:
        s.shape(label(0, -4), to=1)
        s.shape(label(0, 1), frm=2)
    return full


def tile_faces():
    """The three faces of a tile, as (name, drawing at (cx, cy) with radius r)."""
    def sun(cx, cy, r):
        out = []
        for i in range(8):
            a = math.radians(i * 45)
            out.append(poly([cx + r * 0.5 * math.cos(a - 0.3), cy + r * 0.5 * math.sin(a - 0.3),
                             cx + r * math.cos(a), cy + r * math.sin(a),
                             cx + r * 0.5 * math.cos(a + 0.3), cy + r * 0.5 * math.sin(a + 0.3)],
                            fill="#f2b632", stroke=INK, width=1.5, join="round"))
        return out + [circle(cx, cy, r * 0.55, fill=rad(cx - 4, cy - 4, r * 0.7, "#fff0a0", "#e8a020"), stroke=INK,
                             width=2)]

    def moon(cx, cy, r):
        return [path("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" % (
            cx + r * 0.25, cy - r, cx - r * 1.3, cy - r * 0.9, cx - r * 1.3, cy + r * 0.9, cx + r * 0.25, cy + r,
            cx - r * 0.35, cy + r * 0.5, cx - r * 0.35, cy - r * 0.5, cx + r * 0.25, cy - r),
            fill=rad(cx - r * 0.5, cy - r * 0.3, r * 1.2, "#f4f8ff", "#9ab8e0"), stroke=INK, width=2, join="round")]

    def star(cx, cy, r):
        return [poly(star_points(cx, cy, r, r * 0.42), fill=rad(cx - 3, cy - 4, r, "#ff9a8a", "#c8302a"), stroke=INK,
                     width=2, join="round")]
    return [("sun", sun), ("moon", moon), ("star", star)]


TILE = 76          # tile pitch on the board
TILE_FACE_BG = ["#3a2a14", "#1a2436", "#361818"]


def tile_symbol(kit):
    """A tile of the chest's lid: frames 1..3 show the sun, the moon and the star."""
    name = kit.spec.sym("Tile")
    if kit.pkg.has(name):
        return name
    s = kit.pkg.symbol(kit.file, name, frames=3, stopped=True)
    h = TILE / 2 - 3
    for f, (fname, fn) in enumerate(tile_faces(), 1):
        bg = TILE_FACE_BG[f - 1]
        s.shape([rect(-h + 2, -h + 3, 2 * h, 2 * h, 8, fill=alpha("#000000", 0.5)),
                 rect(-h, -h, 2 * h, 2 * h, 8, fill=lin(0, -h, 0, h, lighter(bg, 0.25), bg), stroke="#c9a050",
                      width=2.5)] + fn(0, 0, h * 0.7), frm=f, to=f)
    return name


def wheel_symbol(kit, name, r=84):
    """The hand wheel, centred on its axle so that it turns about its origin;
    its red grip shows how far it has turned."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return full
    s = kit.pkg.symbol(kit.file, full)
    s.shape(xform(items3.hand_wheel(), 0, 0, r / 26))
    s.shape([circle(0, -r - 10, 14, fill=rad(-4, -r - 14, 16, "#ffd0a0", "#c8783a"), stroke=INK, width=2)])
    return full


def leaf_symbol(kit):
    name = kit.spec.sym("Leaf")
    if kit.pkg.has(name):
        return name
    s = kit.pkg.symbol(kit.file, name)
    s.shape([path("M 0 0 C 8 -14 26 -18 34 -10 C 26 2 10 6 0 0 Z", fill=lin(0, -16, 34, 0, "#8ae070", "#2f8a2a"),
                  stroke="#1a4a14", width=1.5),
             path("M 2 -1 Q 16 -8 30 -10", stroke="#1a4a14", width=1)])
    return name


def sign_symbol(kit, name, item, fitted=None):
    """A lamp over one socket of the ticker: frame 1 dark (the item's outline
    on it), frame 2 lit green with a tick and, with fitted = (dx, dy, scale),
    the item itself in its socket there."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return full
    s = kit.pkg.symbol(kit.file, full, frames=2, stopped=True)
    if fitted:
        s.clip(kit.item_icon(item), x=fitted[0], y=fitted[1], scale=fitted[2], frm=2)
    s.shape([circle(1, 2, 22, fill=alpha("#000000", 0.45)),
             circle(0, 0, 22, fill=lin(0, -22, 0, 22, "#c9ced4", "#4a4e55"), stroke=INK, width=2)])
    s.shape([circle(0, 0, 16, fill="#1f2a22", stroke=INK, width=1.5)] +
            xform(recess(items3.ITEM_ART[item], "#0a0e0b"), 0, 0, 0.42), to=1)
    s.shape([circle(0, 0, 26, fill=rad(0, 0, 26, alpha("#a0ffa0", 0.6), alpha("#a0ffa0", 0))),
             circle(0, 0, 16, fill=rad(-4, -5, 18, "#d8ffd0", "#3ac04a"), stroke=INK, width=1.5),
             line([-7, 0, -2, 6, 8, -6], stroke="#0a3a10", width=3.5, cap="round", join="round")], frm=2)
    return full
