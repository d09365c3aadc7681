"""Spot patterns that level 2 adds to spots.py's: the press-order puzzle
(buttons on the thing, or behind a panel tap), the item lock behind a panel
tap, the double item lock, the loose item, and the small symbols they place
(tap pads, sockets, buttons with an up and a pressed frame).

Labels and names are the ones the level code binds: press-order buttons
c1.. (frame 1 up, frame 2 pressed), hitMc, hitMc1, clickmc, objN_0."""
from core import alpha, circle, line, rect, xform
from furniture import socket_shapes
import clue_mark
import slots
from spots import ANIM, CLOSE, HOLD, PAD, At, P, _anim, _inserted, _item, clue_mark_spot


def pad_sym(kit, name, shapes, r=40):
    """A tap or hit area: a pad that takes taps, the shapes over it."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return kit.pkg.get(full)
    s = kit.sym(name)
    s.shape([circle(0, 0, r, fill=PAD)])
    if shapes:
        s.shape(shapes)
    return s


def tap_sym(kit, name, r=40):
    """A tap area over a latch or a handle the thing draws itself: a faint
    ring shows where."""
    return pad_sym(kit, name, [circle(0, 0, r - 6, stroke=alpha("#fff1b0", 0.35), width=2)], r)


def hit_sym(kit, name, kind, key_colour=None):
    """Where an item is used: a keyhole in its key's colour, or a slot with its outline (slots.py)."""
    if key_colour:
        return pad_sym(kit, name, socket_shapes(kind, key_colour), 36)
    return pad_sym(kit, name, slots.slot_shapes(kind, 64, 64, 0.9), 36)


def two_frame_sym(kit, name, up, down, r=40):
    """A press-order button: frame 1 up, frame 2 pressed, stopped."""
    full = kit.spec.sym(name)
    if kit.pkg.has(full):
        return kit.pkg.get(full)
    s = kit.sym(name, frames=2, stopped=True)
    s.shape([circle(0, 0, r, fill=PAD)])
    s.shape(up, frm=1, to=1)
    s.shape(down, frm=2, to=2)
    return s


def _clue_mark(kit, s, at, prop, f):
    """The lamp of the puzzle's clue, above its buttons (or where prop.clue_mark says, in prop coordinates)."""
    spot = at.pt(*prop.clue_mark) if getattr(prop, "clue_mark", None) else clue_mark_spot(at, prop.buttons,
                                                                                           40 * prop.button_scale)
    clue_mark.place(s, kit.pkg, *spot, frm=f, to=f)


def echo_labels(buttons, length):
    """The echo's labels, as the code names them: "p" and the buttons pressed so far, and "over"."""
    out = ["p"]
    for sent in out:
        if len(sent) - 1 < length:
            out += [sent + str(k) for k in range(1, buttons + 1)]
    return out + ["over"]


def echo_symbol(kit, name, kinds, length):
    """A strip of paper tape that shows what the keys have sent: a dot or a
    dash per press, in order; past the order's length, struck out (the keys
    must be shown afresh)."""
    labels = echo_labels(len(kinds), length)
    s = kit.sym(name, frames=len(labels), labels={lb: i + 1 for i, lb in enumerate(labels)}, stopped=True)
    w = 34 + 26 * length
    s.shape([rect(-w / 2 + 2, -11, w, 24, 3, fill=alpha("#000000", 0.35)),
             rect(-w / 2, -13, w, 24, 3, fill="#f4ecd6", stroke="#6a5a3a", width=1.5)])
    for f, lb in enumerate(labels, start=1):
        sent = lb[1:] if lb != "over" else ""
        col = "#2a1a0e"
        for i, ch in enumerate(sent):
            x = -w / 2 + 17 + 26 * i
            if kinds[int(ch) - 1] == "dot":
                s.shape([circle(x + 4, -1, 5, fill=col)], frm=f, to=f)
            else:
                s.shape([rect(x - 6, -4, 20, 7, 3, fill=col)], frm=f, to=f)
        if lb == "over":
            s.shape([line([-w / 2 + 8, -1, w / 2 - 8, -1], stroke="#c0282a", width=3, cap="round")], frm=f, to=f)
            s.text("too many: step back and try again", -w / 2 - 40, 13, w + 80, 16, size=11, italic=True,
                   color="#f4ecd6", align="center", frm=f, to=f)
    return s


def inner_press_open(kit, name, prop, button_syms, reveal, gated=True):
    """Buttons on the thing: a1 the buttons c1.., a2 solved and it opens, a3
    open with what it yields. prop.bare draws it without the buttons; gated,
    the lamp of the clues the order waits on shows by them."""
    a3 = 2 + ANIM
    s = kit.sym(name, frames=a3, labels={"a1": 1, "a2": 2, "a3": a3}, stopped=True, stops=[a3])
    at = At(*CLOSE)
    at.put(s, prop.bare(0), frm=1, to=1)
    for i, b in enumerate(button_syms):
        bx, by = prop.buttons[i]
        at.clip(s, b, bx, by, prop.button_scale, name="c%d" % (i + 1), frm=1, to=1)
    if gated:
        _clue_mark(kit, s, at, prop, 1)
    _anim(s, at, prop, 0, 1, 2, ANIM - 1, reveal, kit)
    at.put(s, prop.draw(1), frm=a3, to=a3)
    if reveal:
        _item(at, s, kit, prop, reveal, a3)
    return s


def inner_press_panel(kit, name, prop, click_sym, button_syms, reveal, gated=True):
    """Behind a panel tap: a1 the thing shut (clickmc), a2 open on its buttons
    c1.., a3 solved, a4 open with what it yields; gated, with the clues' lamp."""
    a4 = 3 + ANIM
    s = kit.sym(name, frames=a4, labels={"a1": 1, "a2": 2, "a3": 3, "a4": a4}, stopped=True, stops=[a4])
    at = At(*CLOSE)
    at.put(s, prop.shut(), frm=1, to=1)
    at.clip(s, click_sym, prop.socket[0], prop.socket[1], name="clickmc", frm=1, to=1)
    at.put(s, prop.bare(0), frm=2, to=2)
    for i, b in enumerate(button_syms):
        bx, by = prop.buttons[i]
        at.clip(s, b, bx, by, prop.button_scale, name="c%d" % (i + 1), frm=2, to=2)
    if gated:
        _clue_mark(kit, s, at, prop, 2)
    if getattr(prop, "echo", None):
        kinds, length, where = prop.echo
        at.clip(s, echo_symbol(kit, name + "Echo", kinds, length), where[0], where[1], name="echo", frm=2, to=2)
    _anim(s, at, prop, 0, 1, 3, ANIM, reveal, kit)
    at.put(s, prop.draw(1), frm=a4, to=a4)
    if reveal:
        _item(at, s, kit, prop, reveal, a4)
    return s


def inner_panel_lock(kit, name, prop, item, reveal, click_sym, socket_sym, is_key):
    """An item lock behind a panel tap: a1 shut (clickmc), a2 open and waiting
    (hitMc), a3 the item goes in and the thing works, a4 done."""
    a4 = 3 + HOLD + ANIM
    s = kit.sym(name, frames=a4, labels={"a1": 1, "a2": 2, "a3": 3, "a4": a4}, stopped=True, stops=[a4])
    at = At(*CLOSE)
    at.put(s, prop.shut(), frm=1, to=1)
    at.clip(s, click_sym, prop.socket0[0], prop.socket0[1], name="clickmc", frm=1, to=1)
    at.put(s, prop.draw(0), frm=2, to=2 + HOLD)
    at.clip(s, socket_sym, prop.socket[0], prop.socket[1], name="hitMc", frm=2, to=2)
    at.put(s, _inserted(kit, prop, item, is_key), frm=3, to=2 + HOLD)
    _anim(s, at, prop, 0, 1, 3 + HOLD, ANIM - 1, reveal, kit)
    at.put(s, prop.draw(1), frm=a4 - 1, to=a4)
    if reveal:
        _item(at, s, kit, prop, reveal, a4)
    return s


def inner_double_lock(kit, name, prop, item1, item2, reveal, sock1, sock2, key1=False, key2=False):
    """Two items, one after the other: a1 waits for the first (hitMc), a2 it
    goes in and the thing moves (t 0..1), a3 waits for the second (hitMc1),
    a4 it goes in and the thing opens (t 1..2), a5 open."""
    a3 = 2 + HOLD + ANIM
    a4 = a3 + 1
    a5 = a4 + HOLD + ANIM
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True, stops=[a5])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    at.clip(s, sock1, prop.socket[0], prop.socket[1], name="hitMc", frm=1, to=1)
    at.put(s, _inserted(kit, prop, item1, key1), frm=2, to=1 + HOLD)
    _anim(s, at, prop, 0, 1, 2 + HOLD, ANIM - 1)
    at.put(s, prop.draw(1), frm=a3 - 1, to=a4 + HOLD - 1)
    sx, sy = prop.socket2
    at.clip(s, sock2, sx, sy, name="hitMc1", frm=a3, to=a3)
    from spots import Prop
    second = Prop(prop.draw, prop.box, prop.socket2, prop.anchor, item_scale=prop.item_scale)
    at.put(s, _inserted(kit, second, item2, key2), frm=a4, to=a4 + HOLD - 1)
    _anim(s, at, prop, 1, 2, a4 + HOLD, ANIM - 1, reveal, kit)
    at.put(s, prop.draw(2), frm=a5 - 1, to=a5)
    if reveal:
        _item(at, s, kit, prop, reveal, a5)
    return s


def inner_loose(kit, name, prop, item):
    """A thing with an item simply lying on it: one label, the item pickable."""
    s = kit.sym(name, labels={"a1": 1}, stopped=True)
    at = At(*CLOSE)
    at.put(s, prop.draw(0))
    _item(at, s, kit, prop, item, 1)
    return s


def room_clip3(kit, name, prop, at, reveal, sock1=None, sock2=None):
    """The room view of a double item lock: a1 before, a2 after the first
    item, a3 after the second (with the item it yields)."""
    s = kit.sym(name, frames=3, labels={"a1": 1, "a2": 2, "a3": 3}, stopped=True)
    at.put(s, prop.room(0), frm=1, to=1)
    if sock1 is not None:
        at.clip(s, sock1, prop.socket[0], prop.socket[1], frm=1, to=1)
    at.put(s, prop.room(1), frm=2, to=2)
    if sock2 is not None:
        at.clip(s, sock2, prop.socket2[0], prop.socket2[1], frm=2, to=2)
    at.put(s, prop.room(2), frm=3, to=3)
    if reveal:
        _item(at, s, kit, prop, reveal, 3)
    return s


__all__ = ["pad_sym", "tap_sym", "hit_sym", "two_frame_sym", "inner_press_open", "inner_press_panel",
           "inner_panel_lock", "inner_double_lock", "inner_loose", "room_clip3", "P", "xform"]
