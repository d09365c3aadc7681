"""Level 3, the cellar: four rooms under the house - the wine cellar, the
boiler room, the storeroom and the vault with the way out - with 23 zoom
spots, 11 in-room clips, 24 items in play, a tile-swap chest, a crank wheel
and four close-up puzzles. Every lock's combination or order is shown
somewhere a player can read it, under the lock's own mark:

- the safe (a1 m3, bolt): the fuse box's screen (a1 m4) once it has its fuse;
- the tile chest (a1 m6): the sun, the moon and the star over its columns;
- the switch cabinet (a3 m2, diamond): the ticker's tape (a2 m4);
- the iron door (a3 m6, star): the torch's light in three dark places
  (a2 m1, a3 m1, a3 m7), one dial each, in its box;
- the triangle cupboard (a3 m8): the plant's tag (a2 m2);
- the crank wheel (a4 m4): the stone tablet (a4 m3), turns back and forward
  as drawn on the wheel's buttons."""
import clue_mark
import facts
import fit
import slots
from core import alpha, circle, ellipse, lin, line, path, poly, rad, rect, xform
from draw import BRASS, CREAM, INK
from level_common import LevelSpec, build_level, item_icon
from spots import ANIM, CLOSE, HOLD, PAD, At, Kit, P, Prop, T, dial_symbol, mark, tap_pad
from level3 import items as items3, props as p3, rooms as rooms3
from level3.spots import (ROOM_ITEM, TILE, backdrop3, button_symbol, hit_sym, inner_board, inner_lock, inner_still,
                    inner_tap, iron_board, leaf_symbol, pad_sym, room_anim, room_lock, sign_symbol, spot3,
                    switch_symbol, tile_faces, tile_symbol, wheel_symbol, _anim, _inserted)

# The locks' marks, faces per dial (frame f of a dial shows f) and names;
# their numbers, like the tiles' solution, are the level's rule facts.
LOCKS = {
    (1, 3): dict(mark="bolt", faces=8, title="The safe"),
    (3, 2): dict(mark="diamond", title="The switch cabinet"),
    (3, 6): dict(mark="star", faces=6, title="The iron door"),
    (3, 8): dict(mark="triangle", faces=9, title="The cupboard"),
}
TILES = (1, 6)
EXIT = ("round", p3)  # the level end's door: the vault's (level_art.py)
CARD_DOOR = "#5b4a6e"  # the door on its level-select card
WHEEL = (4, 4)
TICKER = (2, 4)   # its two sockets take the gear and the paper roll
TABLET = (4, 3)   # its left half, then its right half


def _puzzle(spot, step):
    """The one puzzle step of a kind in a spot's inner program."""
    found = facts.rule_steps(facts.rule_spot(3, *spot)["inner"], step)
    if len(found) != 1:
        raise SystemExit("artgen: level 3's spot %s has %d %s steps, wants one" % (spot, len(found), step))
    return found[0]


def lock_of(spot):
    """A lock as it is drawn: its mark and name with the rules' numbers (one per dial or switch)."""
    dials = _puzzle(spot, "Dials")
    return dict(LOCKS[spot], solution=list(dials["solution"]), gate=list(dials["gate"]))


def _items(program, kind):
    """The items in a program's steps of one kind: what an ItemTarget or a
    MultiTarget takes, what a Reveal gives."""
    out = []
    for st in facts.rule_steps(program, kind):
        out += [st["item"]] if kind == "ItemTarget" else st["items"] if kind == "Reveal" else \
            [p["item"] for p in st["parts"]]
    return out


def takes(spot):
    """The items a spot's close view takes, in the order it takes them."""
    return _items(facts.rule_spot(3, *spot)["inner"], "ItemTarget")


def gives(spot, program="inner"):
    """The items a spot's close view (or its room view) gives."""
    return _items(facts.rule_spot(3, *spot)[program], "Reveal")


def _clip(kind, room, clip):
    for c in facts.level(3)["rules"][kind]:
        if (c["room"], c["clip"]) == (room, clip):
            return c["labels"]
    raise KeyError((kind, room, clip))


def clip_takes(room, clip, kind="inRoom"):
    """The items an in-room clip (or a close-up, kind "windows") takes."""
    return _items(_clip(kind, room, clip), "ItemTarget")


def clip_gives(room, clip, kind="inRoom"):
    return _items(_clip(kind, room, clip), "Reveal")


def room_items(room):
    """The items lying free in a room."""
    return [n for r in facts.level(3)["rules"]["roomItems"] if r["room"] == room for n in r["items"]]


def _one(items):
    if len(items) != 1:
        raise SystemExit("artgen: level 3: one item wanted, the facts give %s" % items)
    return items[0]


def tiles_goal():
    """The tiles' solution, row by row (1 sun, 2 moon, 3 star)."""
    return list(_puzzle(TILES, "Tiles")["solution"])


# Where the torch shows the iron door's dials: spot -> dial (1..3).
TORCH_CLUES = {(2, 1): 1, (3, 1): 2, (3, 7): 3}

THEME = [dict(wall="#7a3a2a", trim="#3a2418", floor="#5e5650"),
         dict(wall="#5e6268", trim="#2e3034", floor="#4a4846"),
         dict(wall="#5a6452", trim="#2a3024", floor="#52564a"),
         dict(wall="#5a6478", trim="#2a3040", floor="#50545e")]


def _closeups():
    return {1: closeup_bottle, 2: closeup_cigar_box, 3: closeup_torch, 4: closeup_parcel}


SPEC = LevelSpec(
    number=3, name="The Cellar", tagline="Shut in under the house, with\nonly your wits and a torch to find.",
    door_colour="#5b4a6e", theme=THEME, room_furniture=[[], [], [], []],
    item_art=items3.ITEM_ART, closeups=None)
SPEC.draw_room = rooms3.draw_room


def _kit(pkg):
    return Kit(pkg, SPEC, lambda n: item_icon(pkg, SPEC, n))


def _room_box(prop, box):
    prop.rbox = box
    return prop


# ================================================================ the boards behind panel taps

def dial_board(kit, lock, extra=None, w=None, h=300, cy=215, dial_y=10, hint="Tap a dial to turn it"):
    """The closer look at a combination lock: an iron plate with the lock's
    mark and title, the dials c1..cn (and what extra adds)."""
    n = len(lock["solution"])
    w = w or 150 + n * 104

    def board(sym, f):
        at = At(445, cy)
        at.put(sym, iron_board(w, h, lock["mark"], lock["title"], hint), frm=f, to=f)
        if lock["gate"]:
            board_clue_mark(kit, sym, at, w, h, f)
        for i in range(n):
            x = (i - (n - 1) / 2) * 104
            at.clip(sym, dial_symbol(kit.pkg, kit.file, kit.spec.sym(""), lock["faces"], "#b8c0c8"), x, dial_y,
                    name="c%d" % (i + 1), frm=f, to=f)
        if extra:
            extra(sym, f, at)
    return board


def board_clue_mark(kit, sym, at, w, h, f):
    """Every lock here waits on a clue: its lamp in the plate's top left corner."""
    clue_mark.place(sym, kit.pkg, *at.pt(-w / 2 + 34 + clue_mark.W / 2, -h / 2 + 26), frm=f, to=f)


def safe_board(kit):
    lock = lock_of((1, 3))

    def extra(sym, f, at):
        at.clip(sym, button_symbol(kit, "SafeButton", "OPEN"), 0, 100, name="btn_clk", frm=f, to=f)
    return dial_board(kit, lock, extra, h=340, cy=212, dial_y=-10,
                      hint="Set the dials, then press OPEN (it needs power)")


def switch_board(kit):
    lock = lock_of((3, 2))
    n = len(lock["solution"])

    def board(sym, f):
        at = At(445, 215)
        at.put(sym, iron_board(640, 300, lock["mark"], lock["title"], "Tap a switch to flip it"), frm=f, to=f)
        if lock["gate"]:
            board_clue_mark(kit, sym, at, 640, 300, f)
        for i in range(n):
            x = (i - (n - 1) / 2) * 56
            at.put(sym, [T(str(i + 1), x - 20, -50, 40, size=16, color=alpha(CREAM, 0.85))], frm=f, to=f)
            at.clip(sym, switch_symbol(kit), x, 30, name="c%d" % (i + 1), frm=f, to=f)
    return board


def tile_board(kit):
    """The chest's lid up close: nine tiles m1..m9 (row by row) under the sun,
    the moon and the star that each column must show."""
    def board(sym, f):
        at = At(445, 236)
        faces = tile_faces()
        goal = tiles_goal()
        things = iron_board(400, 390, None, None, None, colour="#5a3a22")
        things.append(T("Fill each column with the sign above it.", -200, 140, 400, size=14,
                        color=alpha(CREAM, 0.85), bold=False))
        things.append(T("Tap a tile, then a neighbour, to swap them.", -200, 160, 400, size=13,
                        color=alpha(CREAM, 0.75), bold=False, italic=True))
        things += [{"_group": [rect(-3 * TILE / 2 - 8, -3 * TILE / 2 - 8, 3 * TILE + 16, 3 * TILE + 16, 8,
                                    fill="#1a120a", stroke="#c9a050", width=2)]}]
        for c in range(3):
            x = (c - 1) * TILE
            things.append({"_group": [rect(x - 26, -3 * TILE / 2 - 60, 52, 48, 6, fill="#2a1c10", stroke="#c9a050",
                                           width=2)] + faces[goal[c] - 1][1](x, -3 * TILE / 2 - 36, 18)})
            things.append({"_group": [line([x, -3 * TILE / 2 - 12, x, -3 * TILE / 2 - 6], stroke="#c9a050",
                                           width=3)]})
        at.put(sym, things, frm=f, to=f)
        for i in range(9):
            r, c = divmod(i, 3)
            at.clip(sym, tile_symbol(kit), (c - 1) * TILE, (r - 1) * TILE, name="m%d" % (i + 1), frm=f, to=f)
    return board


# ================================================================ special inner clips

def inner_ticker(kit, name, prop):
    """a2 m4: a1 the two sockets (one hitMc) and their lamps s1, s2; a2 the
    machine starts; a3 its key (clickmc); a4 it prints; a5 the tape."""
    a3 = 2 + ANIM
    a4 = a3 + 1
    a5 = a4 + ANIM
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True, stops=[a5])
    at = At(*CLOSE)
    sx = 185
    at.put(s, prop.draw(0), frm=1, to=1)
    # one target over both sockets, each with the outline of what goes in
    hit = kit.sym("R2S4Sockets")
    hit.shape([rect(-180, -46, 360, 92, 10, fill=PAD)])
    hit.shape(xform(slots.slot_shapes("cellar_gear", 96, 84), -110, 0, 1.0)
              + xform(slots.slot_shapes("cellar_paper_roll", 96, 84), 110, 0, 1.0))
    at.clip(s, hit, 0, 30, name="hitMc", frm=1, to=1)
    # each lamp lights with its item fitted in the socket below it
    at.clip(s, sign_symbol(kit, "SignGear", 11, (sx - 110, 40, 1.0)), -sx, -10, name="s1", frm=1, to=1)
    at.clip(s, sign_symbol(kit, "SignPaper", 18, (110 - sx, 40, 1.0)), sx, -10, name="s2", frm=1, to=1)
    lit = _lit_signs(sx) + _fitted(kit)
    _anim(s, at, prop, 0, 1, 2, ANIM - 1, extra=lambda i, n: lit)
    at.put(s, prop.draw(1) + lit, frm=a3 - 1, to=a4)
    key = pad_sym(kit, "R2S4Key", [ellipse(0, 0, 30, 13, stroke=alpha("#fff1b0", 0.5), width=2)], 80, 50)
    at.clip(s, key, prop.socket2[0], prop.socket2[1], name="clickmc", frm=a3, to=a3)
    _anim(s, at, prop, 1, 2, a4 + 1, ANIM - 1, extra=lambda i, n: lit)
    at.put(s, prop.draw(2) + lit, frm=a5, to=a5)
    return s


def _fitted(kit):
    """The gear and the paper roll in their sockets (prop coordinates)."""
    gear, paper = _items(facts.rule_spot(3, *TICKER)["inner"], "MultiTarget")
    return [P(kit.item_icon(gear), -110, 30, 1.0), P(kit.item_icon(paper), 110, 30, 1.0)]


def _lit_signs(sx):
    out = []
    for x in (-sx, sx):
        out += [circle(x + 1, -8, 22, fill=alpha("#000000", 0.45)),
                circle(x, -10, 22, fill=lin(0, -32, 0, 12, "#c9ced4", "#4a4e55"), stroke=INK, width=2),
                circle(x, -10, 16, fill=rad(x - 4, -15, 18, "#d8ffd0", "#3ac04a"), stroke=INK, width=1.5),
                line([x - 7, -10, x - 2, -4, x + 8, -16], stroke="#0a3a10", width=3.5, cap="round", join="round")]
    return [{"_group": out}]


def inner_hit_then_tap(kit, name, prop, item, hit, click):
    """a3 m3: a1 hitMc for the item, a2 it works in, a3 the tap (clickmc1 is
    not used: the tap area is clickmc), a4 the pull, a5 the end."""
    a3 = 2 + HOLD + ANIM
    a4 = a3 + 1
    a5 = a4 + ANIM
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True, stops=[a5])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1 + HOLD)
    at.clip(s, hit, prop.socket[0], prop.socket[1], name="hitMc", frm=1, to=1)
    at.put(s, _inserted(kit, prop, item), frm=2, to=1 + HOLD)
    _anim(s, at, prop, 0, 1, 2 + HOLD, ANIM - 1, extra=lambda i, n: _inserted(kit, prop, item) if i < 4 else [])
    at.put(s, prop.draw(1), frm=a3 - 1, to=a4)
    at.clip(s, click, prop.socket2[0], prop.socket2[1], name="clickmc", frm=a3, to=a3)
    _anim(s, at, prop, 1, 2, a4 + 1, ANIM - 1)
    at.put(s, prop.draw(2), frm=a5, to=a5)
    return s


def inner_tablet(kit, name, prop):
    """a4 m3: a1 hitMc for the left half, a2 (shown at once) hitMc for the
    right half, a3 it goes in, a4 the whole tablet."""
    a4 = 3 + HOLD + ANIM
    s = kit.sym(name, frames=a4, labels={"a1": 1, "a2": 2, "a3": 3, "a4": a4}, stopped=True, stops=[a4])
    at = At(*CLOSE)
    at.put(s, prop.draw(0), frm=1, to=1)
    left, right = takes(TABLET)
    at.clip(s, hit_sym(kit, "R4S3HitL", left, 110, 110, 1.5), prop.socket[0], prop.socket[1], name="hitMc", frm=1,
            to=1)
    at.put(s, prop.draw(1), frm=2, to=2 + HOLD)
    at.clip(s, hit_sym(kit, "R4S3HitR", right, 110, 110, 1.5), prop.socket2[0], prop.socket2[1], name="hitMc",
            frm=2, to=2)
    at.put(s, _inserted(kit, prop, right, prop.socket2), frm=3, to=2 + HOLD)
    _anim(s, at, prop, 1, 2, 3 + HOLD, ANIM - 1)
    at.put(s, prop.draw(2), frm=a4 - 1, to=a4)
    return s


def inner_crank(kit, name, prop):
    """a4 m4: a1 the crank box on the wall (clickmc; WWheel shows the wheel
    once it is on), a2 the axle up close (hitMc for the wheel), a3 the wheel
    (wheel, turned by the code) and its buttons c1 (back) and c2 (forward),
    a4 the bolts draw back, a5 open."""
    a5 = 4 + ANIM
    s = kit.sym(name, frames=a5, labels={"a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": a5}, stopped=True, stops=[a5])
    far = At(445, 222, 0.62)
    near = At(*CLOSE)
    hub = prop.socket
    far.put(s, [{"_group": [rect(-330, -270, 660, 520, 6, fill=alpha("#000000", 0.25))]}] + prop.draw(0), frm=1, to=1)
    far.put(s, [T("The crank box of the round door", -230, 196, 460, size=18, color=alpha(CREAM, 0.85), bold=False,
                  italic=True)], frm=1, to=1)
    hx, hy = far.pt(*hub)
    s.clip(wheel_symbol(kit, "WheelPicture"), name="WWheel", x=hx, y=hy, scale=far.s, frm=1, to=1, visible=False)
    far.clip(s, pad_sym(kit, "R4S4Box", [], 460, 360), 0, 0, name="clickmc", frm=1, to=1)
    closer = [{"_group": [rect(-345, -228, 690, 456, 0, fill=alpha("#05070c", 0.5))]}]
    near.put(s, closer + prop.draw(0), frm=2, to=3)
    near.clip(s, hit_sym(kit, "R4S4Hit", _one(takes((4, 4))), 120, 120, 1.6), hub[0], hub[1], name="hitMc", frm=2,
              to=2)
    for i in range(ANIM):
        near.put(s, closer + prop.draw((i + 1) / (ANIM + 1)), frm=4 + i, to=4 + i)
    near.put(s, closer + prop.draw(1), frm=a5, to=a5)
    near.clip(s, wheel_symbol(kit, "Wheel"), hub[0], hub[1], name="wheel", frm=3, to=a5)
    bx = 150
    back = button_symbol(kit, "WheelBack", lambda x, y: items3.turn_arrow(x, y, 13, False, "#ffffff", 4),
                         items3.WHEEL_BACK)
    fwd = button_symbol(kit, "WheelForward", lambda x, y: items3.turn_arrow(x, y, 13, True, "#ffffff", 4),
                        items3.WHEEL_FORWARD)
    # the buttons below the bolt indicator, which reads SHUT above them
    near.clip(s, back, bx, -58, name="c1", frm=3, to=3)
    near.clip(s, fwd, bx, 66, name="c2", frm=3, to=3)
    if _puzzle(WHEEL, "Wheel")["gate"]:   # under the buttons, clear of the plate
        clue_mark.place(s, kit.pkg, *near.pt(bx, 146), frm=3, to=3)
    near.put(s, [T("back", bx - 40, -14, 80, size=14, color=alpha(CREAM, 0.85), bold=False),
                 T("forward", bx - 50, 110, 100, size=14, color=alpha(CREAM, 0.85), bold=False)], frm=3, to=3)
    return s


# ================================================================ the close-ups

def _closeup_frames(c, n):
    """Turns the window's contents symbol into a1 waiting, a2 the movement, a3 done."""
    c.frames = n
    c.labels = {"a1": 1, "a2": 2, "a3": n}
    c.stopped = True
    c.stops = [n]


def _closeup_prop(c, kit, prop, at, trigger, name, reveal, big=2.0, keep_thing=True, item=None, take=None,
                  left=None):
    """take: what the player is told to tap once the item lies there, to take it; left: what the view
    shows under the item, seen once it is taken (where the thing itself goes with it)."""
    n = 2 + HOLD + ANIM
    _closeup_frames(c, n)
    at.put(c, prop.draw(0), frm=1, to=1 + HOLD)
    at.clip(c, trigger, prop.socket[0], prop.socket[1], name=name, frm=1, to=1)
    if item:
        at.put(c, _inserted(kit, prop, item), frm=2, to=1 + HOLD)
    else:
        at.put(c, prop.draw(0.05), frm=2, to=1 + HOLD)
    for i in range(ANIM - 1):
        at.put(c, prop.draw((i + 1) / ANIM), frm=2 + HOLD + i, to=2 + HOLD + i)
    if keep_thing:
        at.put(c, prop.draw(1), frm=n, to=n)
    if left:
        at.put(c, left, frm=n, to=n)
    ax, ay = prop.anchor
    if take:
        # what lies there now is to be taken: a soft ring round it and a line saying so, both gone with it
        # (the code hides objN_0_cue with objN_0)
        x, y = at.pt(ax, ay)
        r = 27 * big * at.s
        cue = kit.sym("CU%dTakeCue" % reveal)
        cue.shape([circle(x, y, r + 6, stroke=alpha("#a06a1a", 0.8), width=3),
                   circle(x, y, r + 12, stroke=alpha("#a06a1a", 0.3), width=5)])
        cue.text(take, 200, 366, 490, 20, size=15, italic=True, bold=True, color="#5a4030", align="center")
        c.clip(cue, name="obj%d_0_cue" % reveal, frm=n, to=n)
    at.clip(c, kit.item_icon(reveal), ax, ay, big, name="obj%d_0" % reveal, frm=n, to=n)


def closeup_bottle(pkg, spec, c):
    """Close-up 1, the bottle: tap its cork; it pops and a key slides out."""
    kit = _kit(pkg)

    def draw(t):
        e = p3.ease(t)
        out = [ellipse(0, 90, 230, 18, fill=alpha("#000000", 0.25)),
               path("M -200 -50 L 90 -50 Q 130 -50 150 -22 L 200 -22 L 200 22 L 150 22 Q 130 50 90 50 L -200 50 "
                    "Q -214 50 -214 36 L -214 -36 Q -214 -50 -200 -50 Z",
                    fill=lin(0, -50, 0, 50, "#5aa868", "#2c6a3a", (1, "#1c4a26")), stroke="#0e2a14", width=3),
               path("M -190 -34 L 80 -34", stroke=alpha("#ffffff", 0.3), width=6, cap="round"),
               rect(-150, -30, 140, 60, 4, fill="#f4ecd6", stroke="#6a5a3a", width=1.5),
               T("1889", -150, -18, 140, size=26, color="#5a2a1a")]
        kx = 56 + 150 * e   # inside the bottle between its label and its shoulder
        if e < 0.98:
            out += [{"_group": xform(items3.iron_key(), kx, 0, 1.6)}]
        cx = 214 + 40 * e
        cy = -150 * e * (1 - e) + 40 * e
        out += [rect(cx - 14, cy - 18, 34, 36, 4, fill=lin(cx, 0, cx + 20, 0, "#d8aa6a", "#8a5a2a"), stroke=INK,
                     width=2)]
        return out
    prop = Prop(draw, (-214, -50, 220, 50), socket=(220, 0), anchor=(140, 90))
    click = pad_sym(kit, "CU1Cork", [], 70, 70)
    _closeup_prop(c, kit, prop, At(430, 230), click, "clickmc", _one(clip_gives(0, 1, "windows")), big=1.8, take="Tap the key to take it")
    c.text("Tap the cork", 200, 340, 490, 20, size=15, italic=True, color="#5a4030", align="center", to=1)


def closeup_cigar_box(pkg, spec, c):
    """Close-up 2, the cigar box: its little lock takes the small key; the lid
    lifts on a crank handle."""
    kit = _kit(pkg)

    def draw(t):
        e = p3.ease(t)
        out = p3.lid(-200, -20, 400, t, "#a0582a", thick=30, depth=120, inner="#2a1408")
        out += [rect(-200, -20, 400, 150, 4, fill=p3.wood(-200, 200, "#8a4a22"), stroke=INK, width=2.5),
                rect(-120, 10, 240, 80, 2, fill="#e8d090", stroke="#7a5a20", width=1.5),
                T("HAVANA", -120, 30, 240, size=30, color="#a0282a")]
        if e < 0.4:
            out += [rect(-22, -36, 44, 40, 4, fill=p3.metal(-36, 4, BRASS), stroke=INK, width=1.5),
                    circle(0, -22, 5, fill=INK), rect(-2, -22, 4, 14, 1, fill=INK)]
        return out
    prop = Prop(draw, (-200, -140, 200, 130), socket=(0, -16), anchor=(0, -60), item_scale=1.0)
    # the lid opens upwards: the box sits low and a little smaller, so the open lid stays on the paper
    used, given = _one(clip_takes(0, 2, "windows")), _one(clip_gives(0, 2, "windows"))
    _closeup_prop(c, kit, prop, At(445, 258, 0.8), hit_sym(kit, "CU2Hit", used, 80, 80, 1.0), "hitMc", given, big=1.6,
                  item=used, take="Tap the crank handle to take it")


def closeup_torch(pkg, spec, c):
    """Close-up 3, the torch: no battery in its tube; with one, its cap goes
    back on and it lights."""
    kit = _kit(pkg)

    def draw(t):
        e = p3.ease(t)
        out = [ellipse(0, 70, 210, 16, fill=alpha("#000000", 0.25))]
        body = items3._torch_body(e > 0.8)
        out += [{"_group": xform(body, 40, 0, 5.2)}]
        if e < 0.8:
            # the open tube and, beside it, its cap
            out += [ellipse(-84, 0, 10, 40, fill="#1a1410", stroke=INK, width=2),
                    {"_group": [rect(-200 + 80 * e, -38, 52, 76, 8, fill=p3.metal(-38, 38, "#a01c14"),
                                     stroke=INK, width=2)]}]
        if e > 0.8:
            out += [poly([150, -50, 280, -110, 280, 110, 150, 50], fill=alpha("#fff3a0", 0.5))]
        return out
    prop = Prop(draw, (-200, -80, 300, 80), socket=(-40, 0), anchor=(40, 0))
    prop.insert = (-119, 0, 90)   # the battery goes in end first at the open tube, narrower than its mouth
    used, given = _one(clip_takes(0, 3, "windows")), _one(clip_gives(0, 3, "windows"))
    # the torch goes whole into the items: under its body, hidden until then, the view says so
    taken = [T("Taken", 11 - 40, -6.5, 80, size=15, color="#5a4030", bold=True)]
    _closeup_prop(c, kit, prop, At(420, 240), hit_sym(kit, "CU3Hit", used, 110, 90, 1.2), "hitMc", given, big=2.6,
                  keep_thing=False, item=used, take="It lights! Tap the torch to take it", left=taken)


def closeup_parcel(pkg, spec, c):
    """Close-up 4, the parcel: tap its flap; it opens on a light bulb in the
    straw."""
    kit = _kit(pkg)

    def draw(t):
        e = p3.ease(t)
        out = [ellipse(0, 120, 200, 16, fill=alpha("#000000", 0.25)),
               rect(-170, -40, 340, 160, 3, fill=lin(0, -40, 0, 120, "#d8b070", "#a87a40"), stroke="#5a3a14",
                    width=2.5)]
        if e > 0.1:
            out += [rect(-160, -40, 320, 20, 0, fill="#3a2814"),
                    path("M -160 -30 Q -100 -50 -40 -34 Q 20 -56 80 -36 Q 130 -50 160 -30 Z", fill="#e0c070")]
        fl = 60 * (1 - e)
        out += [poly([-170, -40, 0, -40, -10 - 40 * e, -40 - fl - 50 * e, -180 - 30 * e, -40 - fl * 0.6 - 30 * e],
                     fill="#e8c488", stroke="#5a3a14", width=2),
                poly([170, -40, 0, -40, 10 + 40 * e, -40 - fl - 50 * e, 180 + 30 * e, -40 - fl * 0.6 - 30 * e],
                     fill="#d8b478", stroke="#5a3a14", width=2)]
        if e < 0.3:
            out += [rect(-20, -52, 40, 100, 0, fill=alpha("#e8dcc0", 0.9)),
                    T("FRAGILE", -120, 40, 240, size=26, color="#a01c28")]
        return out
    prop = Prop(draw, (-180, -120, 180, 120), socket=(0, -70), anchor=(0, -50))
    # both flaps take the tap, and the hint stays on the paper below the parcel
    _closeup_prop(c, kit, prop, At(445, 240, 0.9), pad_sym(kit, "CU4Flap", [], 380, 100), "clickmc", _one(clip_gives(0, 4, "windows")), big=1.6,
                  take="Tap the bulb to take it")
    c.text("Tap the flaps", 200, 358, 490, 20, size=15, italic=True, color="#5a4030", align="center", to=1)


SPEC.closeups = _closeups()


# ================================================================ room 1: the wine cellar

def room1(kit, room):
    th = THEME[0]
    # m1: the winch and its basket; cranked, it comes down with a crowbar in it
    pr = p3.winch_basket()
    at = At(500, 230, 0.45)
    used = _one(takes((1, 1)))
    inner = inner_lock(kit, "R1S1Inner", pr, used, None, hit_sym(kit, "R1S1Hit", used, 96, 96, 1.2))
    m1 = spot3(kit, "R1S1", 1, th, pr, at, inner, items_after=[(_one(gives((1, 1), "view")), 60, 95)])
    # m2: the wine crate; prised open, a bottle lies in the straw
    pr = _room_box(p3.wine_crate(), (-180, -50, 180, 135))
    at = At(400, 345, 0.32)
    used, given = _one(takes((1, 2))), _one(gives((1, 2)))
    inner = inner_lock(kit, "R1S2Inner", pr, used, given, hit_sym(kit, "R1S2Hit", used, 110, 70, 1.2))
    m2 = spot3(kit, "R1S2", 2, th, pr, at, inner, items_after=[(given, 0, -50)])
    # m3: the safe, a dial lock with a button
    pr = p3.wall_safe()
    at = At(250, 245, 0.3)
    plate = pad_sym(kit, "R1S3Plate", [], 228, 118)   # the dial plate and a little round it (the focus ring follows the pad)
    given = _one(gives((1, 3)))
    inner = inner_board(kit, "R1S3Inner", pr, safe_board(kit), given, plate)
    m3 = spot3(kit, "R1S3", 3, th, pr, at, inner, items_after=[(given, 0, 23)])
    # m4: the fuse box; with its fuse, it shows the safe's combination
    pr = p3.fuse_box(lock_of((1, 3))["mark"], lock_of((1, 3))["solution"])
    at = At(205, 120, 0.28)
    used = _one(takes((1, 4)))
    inner = inner_lock(kit, "R1S4Inner", pr, used, None, hit_sym(kit, "R1S4Hit", used, 110, 70, 1.2))
    m4 = spot3(kit, "R1S4", 4, th, pr, at, inner)
    # m5: the toolbox; its latch flicked, a fuse
    pr = p3.toolbox()
    at = At(250, 340, 0.3)
    latch = pad_sym(kit, "R1S5Latch", [rect(-18, -14, 36, 32, 5, stroke=alpha("#fff1b0", 0.45), width=2)], 70, 60)
    given = _one(gives((1, 5)))
    inner = inner_tap(kit, "R1S5Inner", _room_box(pr, (-165, -30, 165, 125)), given, latch)
    m5 = spot3(kit, "R1S5", 5, th, pr, at, inner, items_after=[(given, 0, -31)])
    # m6: the tile chest
    pr = _room_box(p3.tile_chest(), (-205, -60, 205, 152))
    at = At(520, 352, 0.27)
    board = pad_sym(kit, "R1S6Board", [], 180, 70)
    left, right = gives(TILES)
    inner = inner_board(kit, "R1S6Inner", pr, tile_board(kit), [left, right], board)
    m6 = spot3(kit, "R1S6", 6, th, pr, at, inner, items_after=[(left, -70, -44), (right, 70, -34)])
    for k, s in ((4, m4), (3, m3), (5, m5), (1, m1), (6, m6), (2, m2)):
        room.clip(s, name="m%d" % k)
    # m7: the door out, two stages: its handle, then its key
    room.clip(cellar_door(kit), name="m7")
    # the three things lying about
    for n, (x, y) in zip(room_items(1), ((305, 396), (600, 398), (150, 284))):
        room.clip(kit.item_icon(n), name="obj%d_0" % n, x=x, y=y, scale=ROOM_ITEM)


def cellar_door(kit):
    """a1 m7: a1 no handle (hitMc at the square hole), a2 the handle goes on,
    a3 its lock (hitMc for the iron key), a4 the key turns and the door swings
    open, a5 open."""
    pr = p3.door_two_stage()
    handle, key = clip_takes(1, 7)
    at = At(655, 360, 0.86)
    a3 = 2 + HOLD + ANIM
    a4 = a3 + 1
    a5 = a4 + HOLD + ANIM
    s = kit.sym("R1S7", frames=a5, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5}, stopped=True,
                stops=[a5])
    at.put(s, pr.draw(0), frm=1, to=1 + HOLD)
    sx, sy = at.pt(*pr.spindle)
    s.clip(hit_sym(kit, "R1S7Hit1", handle, 64, 56, 0.6), name="hitMc", x=sx, y=sy, frm=1, to=1)
    s.clip(kit.item_icon(handle), x=sx + 10, y=sy, scale=0.55, frm=2, to=1 + HOLD)
    for i in range(ANIM - 1):
        at.put(s, pr.draw((i + 1) / ANIM), frm=2 + HOLD + i, to=2 + HOLD + i)
    at.put(s, pr.draw(1), frm=a3, to=a4 + HOLD)
    kx, ky = at.pt(*pr.keyhole)
    s.clip(hit_sym(kit, "R1S7Hit2", key, 60, 64, 0.6), name="hitMc", x=kx, y=ky, frm=a3, to=a3)
    for i in range(HOLD + 1):
        s.clip(kit.item_icon(key), x=kx - 12, y=ky, scaleX=0.55 * (1 - 0.6 * i / (HOLD + 1)), scaleY=0.55,
               frm=a4 + i, to=a4 + i)
    for i in range(ANIM - 1):
        at.put(s, pr.draw(1 + (i + 1) / ANIM), frm=a4 + HOLD + 1 + i, to=a4 + HOLD + 1 + i)
    at.put(s, pr.draw(2), frm=a5, to=a5)
    return s


# ================================================================ room 2: the boiler room

def room2(kit, room):
    th = THEME[1]
    lock = lock_of((3, 6))
    # m9 first: the plant's lamp hangs behind the plant
    pr = p3.plant_lamp()
    at = At(378, 212, 0.55)
    used = _one(clip_takes(2, 9))
    room.clip(room_lock(kit, "R2S9", pr, at, used, hit_sym(kit, "R2S9Hit", used, 60, 64, 0.6)), name="m9")
    # m1: the coal chute, dark until the torch shows its clue
    pr = p3.coal_chute(lock["mark"], 1, lock["solution"][0], "chute")
    at = At(575, 110, 0.28)
    used = _one(takes((2, 1)))
    inner = inner_lock(kit, "R2S1Inner", pr, used, None, hit_sym(kit, "R2S1Hit", used, 110, 90, 1.2))
    m1 = spot3(kit, "R2S1", 1, th, pr, at, inner)
    # m2: the plant and its tag (the cupboard's numbers); the leaf grows under the lamp
    lk = lock_of((3, 8))
    pr = p3.potted_plant(lk["mark"], lk["solution"])
    at = At(400, 305, 0.3)
    m2 = kit.sym("R2S2", frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    at.put(m2, tap_pad(pr.box), frm=1, to=1)
    at.put(m2, pr.room(0), frm=1, to=1)
    lx, ly = at.pt(-58, -120)
    m2.clip(leaf_symbol(kit), name="leaf", x=lx, y=ly, scale=0.9, frm=1, to=1, visible=False)
    m2.shape(backdrop3(th), frm=2, to=2)
    inner = inner_still(kit, "R2S2Inner", pr)
    # the leaf grown under the lamp shows close up too (the code shows it once flag 21 is set)
    lx, ly = At(*CLOSE).pt(-58, -120)
    inner.clip(leaf_symbol(kit), name="leaf", x=lx, y=ly, scale=0.9 / at.s, visible=False)
    m2.clip(inner, name="m2_1", frm=2, to=2)
    # m3: the valve box, its nut off with the spanner
    pr = p3.valve_box()
    at = At(700, 118, 0.32)
    used, given = _one(takes((2, 3))), _one(gives((2, 3)))
    inner = inner_lock(kit, "R2S3Inner", pr, used, given, hit_sym(kit, "R2S3Hit", used, 96, 96, 1.2))
    m3 = spot3(kit, "R2S3", 3, th, pr, at, inner, items_after=[(given, 0, -30)])
    # m4: the ticker
    pr = _room_box(p3.ticker(lock_of((3, 2))["mark"], lock_of((3, 2))["solution"]), (-225, -195, 225, 150))
    at = At(600, 300, 0.33)
    m4 = spot3(kit, "R2S4", 4, th, pr, at, inner_ticker(kit, "R2S4Inner", pr), t_after=1)
    gear, paper = _items(facts.rule_spot(3, *TICKER)["inner"], "MultiTarget")
    for nm, item, x, sign in (("s1", gear, -185, "SignGear"), ("s2", paper, 185, "SignPaper")):
        sx, sy = at.pt(x, -10)
        # the lamps are drawn larger than the machine here: the fitted item's offset shrinks to match
        k = at.s / 0.5
        fit_at = ((75 if x < 0 else -75) * k, 40 * k, k)
        m4.clip(sign_symbol(kit, sign + "Room", item, fit_at), name=nm,
                x=sx, y=sy, scale=0.5, frm=1, to=1)
    at.put(m4, _lit_signs(185) + _fitted(kit), frm=3, to=3)
    # m5: the boiler; lit with the matches
    pr = p3.boiler()
    at = At(244, 265, 0.5)
    used = _one(takes((2, 5)))
    inner = inner_lock(kit, "R2S5Inner", pr, used, None, hit_sym(kit, "R2S5Hit", used, 130, 90, 1.2))
    m5 = spot3(kit, "R2S5", 5, th, pr, at, inner)
    for k, s in ((1, m1), (3, m3), (5, m5), (2, m2), (4, m4)):
        room.clip(s, name="m%d" % k)
    # in-room clips over the spots: the cabinet, the hatch, the sealed box
    pr = p3.screwed_cabinet()
    at = At(470, 120, 0.5)
    used, given = _one(clip_takes(2, 6)), _one(clip_gives(2, 6))
    room.clip(room_lock(kit, "R2S6", pr, at, used, hit_sym(kit, "R2S6Hit", used, 66, 76, 0.6), reveal=given),
              name="m6")
    pr = p3.rusty_hatch()
    at = At(720, 322, 0.45)
    used, given = _one(clip_takes(2, 7)), _one(clip_gives(2, 7))
    room.clip(room_lock(kit, "R2S7", pr, at, used, hit_sym(kit, "R2S7Hit", used, 44, 44, 0.5), reveal=given),
              name="m7")
    pr = p3.sealed_box()
    at = At(230, 135, 0.45)
    room.clip(room_anim(kit, "R2S8", pr, at, 16, reveal=_one(clip_gives(2, 8))), name="m8")
    # the dead torch on the floor, revealed after the spots are bound
    torch = _one(room_items(2))
    room.clip(kit.item_icon(torch), name="obj%d_0" % torch, x=445, y=396, scale=ROOM_ITEM)


# ================================================================ room 3: the storeroom

def room3(kit, room):
    th = THEME[2]
    door_lock = lock_of((3, 6))
    # m9: sacks against the wall, behind everything
    m9 = kit.sym("R3S9")
    At(715, 330, 0.7).put(m9, p3.sacks())
    room.clip(m9, name="m9")
    # m1: the well, and the torch's clue down it
    pr = _room_box(p3.coal_chute(door_lock["mark"], 2, door_lock["solution"][1], "well"), (-266, -200, 266, 170))
    at = At(540, 300, 0.22)
    used = _one(takes((3, 1)))
    inner = inner_lock(kit, "R3S1Inner", pr, used, None, hit_sym(kit, "R3S1Hit", used, 150, 90, 1.2))
    m1 = spot3(kit, "R3S1", 1, th, pr, at, inner)
    # m2: the switch cabinet
    pr = p3.switch_cabinet(lock_of((3, 2))["mark"])
    at = At(200, 150, 0.3)
    given = _one(gives((3, 2)))
    inner = inner_board(kit, "R3S2Inner", pr, switch_board(kit), given, pad_sym(kit, "R3S2Window", [], 230, 110))
    m2 = spot3(kit, "R3S2", 2, th, pr, at, inner, items_after=[(given, 0, 30)])
    # m3: the fan-and-pump lever: oil, then pull
    pr = p3.wall_lever()
    at = At(470, 205, 0.26)
    used = _one(takes((3, 3)))
    inner = inner_hit_then_tap(kit, "R3S3Inner", pr, used, hit_sym(kit, "R3S3Hit", used, 80, 76, 1.0),
                               pad_sym(kit, "R3S3Grip", [rect(-30, -22, 60, 44, 10, stroke=alpha("#fff1b0", 0.5),
                                                              width=2)], 80, 70))
    m3 = spot3(kit, "R3S3", 3, th, pr, at, inner, t_after=2)
    # m4: the cheese under its dome
    pr = p3.cheese_dome()
    at = At(410, 300, 0.3)
    inner = inner_tap(kit, "R3S4Inner", pr, None, pad_sym(kit, "R3S4Knob", [], 200, 150))
    m4 = spot3(kit, "R3S4", 4, th, pr, at, inner)
    # m5: the rat's nook (a pickup spot once the rat has gone)
    pr = p3.rat_nook()
    at = At(250, 330, 0.2)
    given = _one(gives((3, 5)))
    nook_item = [P(kit.item_icon(given), pr.anchor[0], pr.anchor[1], 1.3)]
    m5 = spot3(kit, "R3S5", 5, th, pr, at, inner_still(kit, "R3S5Inner", pr, 0, reveal=given),
               room_before=pr.room(0) + nook_item)
    # m6: the iron door: its lock close up, the door itself in the room
    pr = p3.iron_door(door_lock["mark"])
    inner = inner_board(kit, "R3S6Inner", pr, dial_board(kit, door_lock), None,
                        pad_sym(kit, "R3S6Plate", [], 240, 200))
    m6 = storeroom_door(kit, th, inner)
    # m7: the drain grate in the floor, and the torch's clue in it
    pr = p3.coal_chute(door_lock["mark"], 3, door_lock["solution"][2], "grate")
    at = At(540, 395, 0.24)
    used = _one(takes((3, 7)))
    inner = inner_lock(kit, "R3S7Inner", pr, used, None, hit_sym(kit, "R3S7Hit", used, 110, 90, 1.2))
    m7 = spot3(kit, "R3S7", 7, th, pr, at, inner)
    # m8: the triangle cupboard
    lk = lock_of((3, 8))
    pr = p3.triangle_cupboard(lk["mark"])
    at = At(300, 160, 0.28)
    given = _one(gives((3, 8)))
    inner = inner_board(kit, "R3S8Inner", pr, dial_board(kit, lk), given, pad_sym(kit, "R3S8Lock", [], 140, 120))
    m8 = spot3(kit, "R3S8", 8, th, pr, at, inner, items_after=[(given, 0, -18)])
    for k, s in ((6, m6), (2, m2), (8, m8), (3, m3), (1, m1), (7, m7), (4, m4), (5, m5)):
        room.clip(s, name="m%d" % k)
    room.clip(room_anim(kit, "R3S10", p3.wall_fan(), At(530, 140, 0.42), 18), name="m10")
    room.clip(room_anim(kit, "R3S11", p3.flooded_pit(), At(300, 402, 0.55), 18), name="m11")
    used = _one(clip_takes(3, 13))
    room.clip(room_lock(kit, "R3S13", p3.rat_hole(), At(160, 343, 0.55), used,
                        hit_sym(kit, "R3S13Hit", used, 52, 46, 0.5), four=True), name="m13")
    room.clip(room_anim(kit, "R3S12", p3.rat(), At(250, 338, 0.5), 16), name="m12")


def storeroom_door(kit, th, inner):
    """a3 m6: frame 1 the door in the room (m6_2: a1 shut, a2 the door clip
    that swings open), frame 2 its lock close up."""
    x, w, h = 620, 92, 206
    y = rooms3.FLOOR_Y - h

    def door_at(frac):
        out = [rect(x - 12, y - 12, w + 24, h + 12, 4, fill=lin(0, y, 0, y + h, "#6a6e76", "#3a3e45"), stroke=INK,
                    width=2),
               rect(x, y, w, h, 2, fill=lin(0, y, 0, y + h, "#1a1c20", "#3a3a30") if frac > 0.02 else "#0a0a0c")]
        if frac > 0.02:
            out += [rect(x + 6, y + h * 0.4, w - 12, h * 0.6, 0, fill=alpha("#d8e0f0", 0.25 * frac))]
        import math as _m
        a = _m.radians(100 * p3.ease(frac))
        dw = w * _m.cos(a)
        if dw > 2:
            out += [rect(x, y, dw, h, 1, fill=lin(x, 0, x + dw, 0, "#7a8088", "#4a4e55"), stroke=INK, width=2)]
            for yy in (y + 20, y + h - 30):
                out += [line([x + 6, yy, x + dw - 6, yy], stroke=alpha(INK, 0.5), width=2)]
            if dw > w * 0.5:
                out += [rect(x + dw * 0.25, y + 70, dw * 0.5, 50, 6, fill="#6a6e76", stroke=INK, width=1.5)]
                out += mark("star", x + dw * 0.5, y + 95, 10)
        return out
    rv = kit.sym("R3S6Room", frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    rv.shape(door_at(0), frm=1, to=1)
    nf = 16
    door = kit.sym("R3S6Door", frames=nf, labels={"a1": 1, "a2": 2, "a3": nf - 1, "a4": nf}, stopped=True, stops=[nf])
    for f in range(1, nf + 1):
        frac = 0 if f == 1 else 1 if f >= nf - 1 else (f - 1) / (nf - 2)
        door.shape(door_at(frac), frm=f, to=f)
    rv.clip(door, name="door", frm=2, to=2)
    s = kit.sym("R3S6", frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    s.shape(tap_pad((x - 12, y - 12, x + w + 12, rooms3.FLOOR_Y)), frm=1, to=1)
    s.clip(rv, name="m6_2", frm=1, to=1)
    s.shape(backdrop3(th), frm=2, to=2)
    s.clip(inner, name="m6_1", frm=2, to=2)
    return s


# ================================================================ room 4: the vault

def room4(kit, room):
    th = THEME[3]
    # m5 first: the round door is the back wall's centre
    room.clip(room_anim(kit, "R4S5", p3.vault_door(), At(445, 215, 0.78), 24), name="m5")
    # m1: the sack
    pr = p3.sack()
    at = At(255, 318, 0.3)
    given = _one(gives((4, 1)))
    m1 = spot3(kit, "R4S1", 1, th, pr, at,
               inner_tap(kit, "R4S1Inner", pr, given, pad_sym(kit, "R4S1Tie", [], 120, 90)),
               items_after=[(given, 0, -70)])
    # m2: the loose crate
    pr = p3.loose_crate()
    at = At(640, 350, 0.28)
    given = _one(gives((4, 2)))
    m2 = spot3(kit, "R4S2", 2, th, pr, at,
               inner_tap(kit, "R4S2Inner", pr, given, pad_sym(kit, "R4S2Slats", [], 300, 60)),
               items_after=[(given, 0, -30)])
    # m3: the tablet: a1 empty, a2 close, a3 whole, a4 its left half in
    pr = p3.stone_tablet()
    at = At(235, 120, 0.22)
    m3 = spot3(kit, "R4S3", 3, th, pr, at, inner_tablet(kit, "R4S3Inner", pr), t_after=2, frames=4)
    m3.labels["a4"] = 4
    at.put(m3, tap_pad(pr.box), frm=4, to=4)
    at.put(m3, pr.room(1), frm=4, to=4)
    # m4: the crank box
    pr = p3.crank_box()
    at = At(662, 215, 0.22)
    wheel_on = [P(wheel_symbol(kit, "WheelPicture"), pr.socket[0], pr.socket[1], 1.0)]
    m4 = spot3(kit, "R4S4", 4, th, pr, at, inner_crank(kit, "R4S4Inner", pr), t_after=0, after=wheel_on)
    # turned, the box reads OPEN: the code shows `opened` over its SHUT plate
    opened = kit.sym("R4S4Opened")
    At(0, 0).put(opened, p3.crank_indicator(True))
    at.clip(m4, opened, 0, 0, name="opened", frm=3, to=3, visible=False)
    for k, s in ((3, m3), (4, m4), (1, m1), (2, m2)):
        room.clip(s, name="m%d" % k)
    # m6: the crumbling bricks
    used, given = _one(clip_takes(4, 6)), _one(clip_gives(4, 6))
    room.clip(room_lock(kit, "R4S6", p3.brick_patch(), At(730, 300, 0.45), used,
                        hit_sym(kit, "R4S6Hit", used, 76, 50, 0.6), reveal=given, four=True), name="m6")


ROOMS = {1: room1, 2: room2, 3: room3, 4: room4}


def room_children(pkg, spec, k, room):
    ROOMS[k](_kit(pkg), room)


def build(pkg):
    lv = build_level(pkg, SPEC, room_children)
    fit.fit_level(pkg, SPEC)  # every close view clear of the HUD
    return lv
