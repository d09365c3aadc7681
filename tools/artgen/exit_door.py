"""A level's way out, the exit door pattern as every level with a door in a
room draws it: close up, its lock (a1 the keyhole with hitMc, a2 the key
turns and the bolt draws back, a3 open); in the room, the door under its
WAY OUT plate (a1 shut, a2 the door clip: a1 shut, a2..a3 swinging open, a4
open)."""
import math

from core import alpha, ellipse, lin, rect
from draw import BRASS_D, BRASS_L, INK
from furniture import ease
from rooms import FLOOR_Y
from spots import ANIM, CLOSE, HOLD, At, backdrop, tap_pad

DOOR_FRAMES = 16


def inner(kit, name, prop, make_hit, key):
    """The lock close up: prop draws it (0 locked, 1 open), make_hit() makes
    the keyhole's hitMc (after the clip itself, so the package keeps its
    order), key is the item that turns in it."""
    a3 = 2 + HOLD + ANIM
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    sx, sy = prop.socket
    at.clip(s, make_hit(), sx, sy, name="hitMc", frm=1, to=1)
    for i in range(HOLD + ANIM - 1):
        f = 2 + i
        if f > 1 + HOLD:
            at.put(s, prop.draw((i - HOLD + 1) / ANIM), frm=f, to=f)
        turn = min(1, i / (HOLD + 3))
        s.clip(kit.item_icon(key), x=at.pt(sx - 30, sy)[0], y=at.pt(sx, sy)[1],
               scaleX=1.4 * max(0.25, abs(math.cos(turn * math.pi / 2))), scaleY=1.4, frm=f, to=f)
    at.put(s, prop.draw(1), frm=a3, to=a3)
    s.clip(kit.item_icon(key), x=at.pt(sx - 30, sy)[0], y=at.pt(sx, sy)[1], scaleX=0.35, scaleY=1.4, frm=a3, to=a3)
    return s


def door(kit, name, door_at):
    """The door clip: door_at(frac) draws it open by frac (0 shut, 0.92 as
    wide as it goes), eased over its frames."""
    n = DOOR_FRAMES
    s = kit.sym(name, frames=n, labels={"a1": 1, "a2": 2, "a3": n - 1, "a4": n}, stopped=True, stops=[n])
    for f in range(1, n + 1):
        frac = 0 if f == 1 else 1 if f >= n - 1 else (f - 1) / (n - 2)
        s.shape(door_at(ease(frac) * 0.92), frm=f, to=f)
    return s


def room_view(kit, name, x, w, h, shut, door_clip, plate_margin, plate_rise):
    """The door standing on the floor at x (w by h): its shadow, shut it
    draws `shut`, open the door clip; the WAY OUT plate plate_rise above
    its top, plate_margin wider on each side."""
    y = FLOOR_Y - h
    m, r = plate_margin, plate_rise
    rv = kit.sym(name, frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    rv.shape([ellipse(x + w / 2, FLOOR_Y + 4, w / 2 + 15, 10, fill=alpha("#000000", 0.35))])
    rv.shape(shut, frm=1, to=1)
    rv.shape([rect(x - m, y - r, w + 2 * m, 22, 4, fill=lin(0, y - r, 0, y - r + 22, BRASS_L, BRASS_D), stroke=INK,
                   width=1.5)])
    rv.text("WAY OUT", x - m, y - r + 2, w + 2 * m, 18, size=14, bold=True, color=INK, align="center")
    rv.clip(door_clip, name="door", frm=2, to=2)
    return rv


def spot(kit, name, k, theme, view, inner_clip, pad):
    """The spot m<k>: in the room the door's view over a tap pad (x0, y0, x1, y1), close up its lock."""
    s = kit.sym(name, frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    s.shape(tap_pad(pad), frm=1, to=1)
    s.clip(view, name="m%d_2" % k, frm=1, to=1)
    s.shape(backdrop(theme), frm=2, to=2)
    s.clip(inner_clip, name="m%d_1" % k, frm=2, to=2)
    return s
