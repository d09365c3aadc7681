"""Level 1: four rooms in a row - the study, the library (with the way out),
the map room and the attic - with 36 zoom spots, 28 items and seven
combination locks. Every lock's numbers are shown somewhere a player can
read them, marked with the lock's own sign."""
import math

import exit_door as exit_door_parts
import facts
import rooms
from core import alpha, circle, lin, line, path, rad, rect
from draw import BRASS, BRASS_L, INK, door_shapes
from furniture import metal, socket_shapes
from level1 import props as pr
from level1.items import KEY_COLOURS
from level_common import LevelSpec, build_spot_level
from spots import (MARKS, At, clue_card, inner_dial_lock, inner_item_lock, inner_replay_lock,
                   inner_tap_trigger, inner_two_step, inner_view, mark, pad_sym, room_clip, spot)

ITEM_ART = [None, "winding_key", "silver_key", "screwdriver", "gear", "bronze_key", "letter", "battery", "fuse",
            "crank", "candle", "blue_key", "photo", "lens", "green_key", "star_token", "red_key", "sapphire",
            "iron_key", "slide", "pocket_watch", "hammer", "oil_can", "knight", "saturn", "scroll", "pliers", "ruby",
            "gold_key"]

# The star lock's three numbers are shared out: one colour each, and the
# letter (close-up 1) gives their order. Every clue names its colour as well,
# and the three stay apart for the common colour-vision deficiencies
# (check_art's colour_vision check).
STAR_RED, STAR_GREEN, STAR_BLUE = "#e04a2a", "#2cc878", "#5080ff"
STAR_COLOURS = ((STAR_RED, "red"), (STAR_GREEN, "green"), (STAR_BLUE, "blue"))

# The combination locks' signs and names; their dials, faces and numbers are
# the level's facts.
LOCKS = {
    (1, 6): dict(mark="moon", title="The moon safe"),
    (2, 2): dict(mark="sun", title="The sun strongbox"),
    (2, 4): dict(mark="star", title="The star box", colours=[STAR_RED, STAR_GREEN, STAR_BLUE]),
    (3, 1): dict(mark="triangle", title="The triangle chart chest"),
    (3, 6): dict(mark="heart", title="The heart cabinet"),
    (4, 3): dict(mark="diamond", title="The diamond padlock"),
    (4, 1): dict(mark="crown", title="The crown trunk"),
}


def lock(room, k):
    """A combination lock as it is drawn: its sign and name with the table's faces and numbers."""
    p = facts.pattern(1, room, k)
    return dict(LOCKS[(room, k)], faces=p["faces"], solution=list(p["solution"]), gate=list(p["gate"]))


def _lock_clue(room, k):
    return (LOCKS[(room, k)]["mark"], facts.solution(1, room, k))


def _star_share(i):
    """The star box's i-th number, which one room shows in its colour."""
    return facts.solution(1, 2, 4)[i]


# Every spot's drawing: (room, spot) -> prop, room placement and, for a tap or
# a second step, what is tapped. What a spot does (its pattern, the items it
# takes and gives) is the level's facts.
SPOTS = {
    # the study
    (1, 1): dict(prop=lambda: pr.chess_box(), at=(600, 338, 0.38)),
    (1, 2): dict(prop=lambda: pr.music_box(), at=(283, 270, 0.2)),
    (1, 3): dict(prop=lambda: pr.magic_lantern(), at=(612, 180, 0.3)),
    (1, 4): dict(prop=lambda: pr.star_painting(STAR_RED, _star_share(0), "red"),
                 at=(432, 122, 0.28)),
    (1, 5): dict(prop=lambda: pr.lap_desk(), at=(200, 256, 0.26)),
    (1, 6): dict(prop=lambda: pr.wall_safe(mark_kind="moon"), at=(300, 128, 0.3)),
    (1, 7): dict(prop=lambda: pr.desk_lamp(STAR_GREEN, _star_share(1), "green"), at=(330, 246, 0.35),
                 room_box=(90, -110, 270, 62)),
    (1, 8): dict(prop=lambda: pr.vent_grille(), at=(492, 318, 0.28)),
    # the library
    (2, 1): dict(prop=lambda: pr.glass_bookcase(), at=(332, 262, 0.5)),
    (2, 2): dict(prop=lambda: pr.strongbox(mark_kind="sun"), at=(215, 395, 0.26)),
    (2, 3): dict(prop=lambda: pr.chained_book(), at=(395, 378, 0.28)),
    (2, 4): dict(prop=lambda: pr.puzzle_box(_lock_clue(4, 3), [c for c, _ in STAR_COLOURS], facts.solution(1, 2, 4)), at=(560, 395, 0.26)),
    (2, 5): dict(prop=lambda: pr.grandfather_clock(), at=(210, 258, 0.56)),
    (2, 6): dict(prop=lambda: pr.fuse_box(), at=(742, 92, 0.2)),
    (2, 7): dict(prop=lambda: pr.card_catalogue(), at=(700, 380, 0.27)),
    (2, 8): dict(),
    (2, 9): dict(prop=lambda: pr.secret_shelf(), at=(488, 263, 0.5)),
    # the map room
    (3, 1): dict(prop=lambda: pr.plan_chest(mark_kind="triangle"), at=(390, 318, 0.3)),
    (3, 2): dict(prop=lambda: pr.chalkboard(STAR_BLUE, _star_share(2), "blue"), at=(290, 130, 0.32)),
    (3, 3): dict(prop=lambda: pr.telescope(), at=(568, 288, 0.38)),
    (3, 4): dict(prop=lambda: pr.globe(), at=(690, 330, 0.36)),
    (3, 5): dict(prop=lambda: pr.orrery(), at=(300, 390, 0.28)),
    (3, 6): dict(prop=lambda: pr.heart_cabinet(_lock_clue(4, 1)), at=(455, 122, 0.26)),
    (3, 7): dict(prop=lambda: pr.rusty_hatch(), at=(600, 126, 0.25)),
    (3, 8): dict(prop=lambda: pr.star_cabinet(), at=(225, 272, 0.5)),
    (3, 9): dict(prop=lambda: pr.planet_tube(), at=(480, 388, 0.28)),
    (3, 10): dict(prop=lambda: pr.radio(), at=(360, 261, 0.14)),
    # the attic
    (4, 1): dict(prop=lambda: pr.steamer_trunk(mark_kind="crown"), at=(560, 330, 0.3)),
    (4, 2): dict(prop=lambda: pr.dumbwaiter(), at=(250, 150, 0.33)),
    (4, 3): dict(prop=lambda: pr.footlocker(mark_kind="diamond"), at=(250, 385, 0.28)),
    (4, 4): dict(prop=lambda: pr.suitcase(), at=(560, 266, 0.2)),
    (4, 5): dict(prop=lambda: pr.nailed_crate(), at=(430, 306, 0.34)),
    (4, 6): dict(prop=lambda: pr.dollhouse(), at=(430, 212, 0.3)),
    (4, 7): dict(prop=lambda: pr.wardrobe(), at=(700, 266, 0.58)),
    (4, 8): dict(prop=lambda: pr.hatbox(), at=(430, 385, 0.26)),
    (4, 9): dict(prop=lambda: pr.lantern_box(), at=(650, 388, 0.24)),
}


# Back to front in each room: what stands behind is added first.
ORDER = {1: [6, 4, 3, 5, 2, 7, 8, 1], 2: [6, 5, 1, 9, 8, 7, 3, 4, 2], 3: [2, 6, 7, 8, 1, 10, 3, 4, 5, 9],
         4: [2, 7, 5, 6, 1, 4, 3, 8, 9]}

DOOR = dict(x=596, w=100, h=206, colour="#5a2a4a")  # the way out, in the library
EXIT = ("arched", DOOR["colour"])  # the level end's door (level_art.py)
CARD_DOOR = "#7a4524"  # the door on its level-select card


def closeup_letter(pkg, spec, c):
    """Close-up 1, the letter: the order of the star lock's colours."""
    c.shape([rect(256, 108, 378, 280, 4, fill=lin(0, 108, 0, 388, "#fbf3dd", "#eadbb4"), stroke="#8b6a3a",
                  width=2),
             circle(600, 140, 16, fill=rad(596, 136, 18, "#e0505a", "#a01c28"), stroke="#5a0c12", width=1.5)])
    for k in range(6):
        c.shape([line([280, 180 + k * 30, 610, 180 + k * 30], stroke=alpha("#8b6a3a", 0.18), width=1)])
    c.text("My dear friend,", 278, 122, 300, size=20, italic=True, color="#3b2a18")
    c.text("The star box in the library opens\nwith three numbers, one for each\ncolour. Turn its dials in this "
           "order:", 278, 154, 340, size=17, color="#3b2a18", lineHeight=1.35)
    for i, (col, name) in enumerate(STAR_COLOURS):
        cx = 330 + i * 115
        c.shape(mark("star", cx, 282, 26, col))
        c.text("%d. %s" % (i + 1, name), cx - 55, 314, 110, size=17, bold=True, color="#3b2a18", align="center")
    c.text("The study and the map room hold the numbers.", 262, 350, 366, size=14, italic=True, color="#5a4030",
           align="center")


def closeup_photo(pkg, spec, c):
    """Close-up 2, the photograph: the heart cabinet's numbers on its back."""
    c.shape([rect(232, 118, 200, 250, 3, fill="#fbf6ea", stroke="#8b7a5a", width=2),
             rect(246, 132, 172, 170, 1, fill=lin(0, 132, 0, 302, "#8a9eb0", "#4a5a6a"), stroke="#3a4450", width=1),
             path("M 246 302 L 290 240 L 320 270 L 360 220 L 418 302 Z", fill="#2e3a44"),
             circle(380, 168, 14, fill="#e8e0c8")])
    c.text("The map room, 1890", 232, 318, 200, size=15, italic=True, color="#5a4a3a", align="center")
    at = At(0, 0)
    at.put(c, clue_card(452, 150, 230, 100, *_lock_clue(3, 6), size=44))
    c.text("written on the back:\nthe heart cabinet", 452, 268, 230, size=16, italic=True, color="#3b2a18",
           align="center", lineHeight=1.3)


def closeup_scroll(pkg, spec, c):
    """Close-up 3, the old sky chart: the moon safe's numbers."""
    c.shape([rect(232, 120, 426, 258, 2, fill=lin(0, 120, 0, 378, "#f4e4bc", "#d8bf88"), stroke="#8b6a3a", width=2),
             rect(220, 108, 450, 20, 10, fill=lin(0, 108, 0, 128, "#b5743e", "#6e3e1c"), stroke=INK, width=1.5),
             rect(220, 370, 450, 20, 10, fill=lin(0, 370, 0, 390, "#b5743e", "#6e3e1c"), stroke=INK, width=1.5)])
    pts = [(262, 160), (300, 200), (340, 170), (290, 250), (350, 300), (400, 230)]
    c.shape([line([v for p_ in pts for v in p_], stroke=alpha("#3b4f80", 0.6), width=2)] +
            [circle(x, y, 4, fill="#3b4f80") for x, y in pts])
    c.text("The moon safe, in the study:", 420, 150, 230, size=16, italic=True, color="#3b2a18", align="center")
    at = At(0, 0)
    moon = _lock_clue(1, 6)
    at.put(c, clue_card(440, 190, 200, 100, *moon, size=50))
    c.text("first " + ", then ".join(str(v) for v in moon[1]), 420, 310, 240, size=18, bold=True, color="#3b2a18",
           align="center")


SPEC = LevelSpec(
    number=1, name="The Study", tagline="An old scholar's rooms, locked\nfrom the inside. Where is the key?",
    door_colour="#7a4524",
    theme=[dict(wall="#6b3f3a", trim="#5a3620", floor="#7a5030"),
           dict(wall="#4e3f66", trim="#3e2a1a", floor="#5e3e26"),
           dict(wall="#2f4e5a", trim="#2e3a40", floor="#4a4a52"),
           dict(wall="#7a6440", trim="#5a4428", floor="#7a5a38")],
    room_furniture=[
        [("window", 120, 62, 100, 130), ("table", 140, 285, 300, "#6e4326"), ("plant", 700), ("rug", 470)],
        [("high_shelf", 160, 560, 96), ("rug", 430, "#2f4a6e")],
        [("star_window", 290), ("rug", 450, "#2a3a5a")],
        [("rafters",), ("round_window", 480, 76, 36), ("rug", 470, "#5a2a5a")],
    ],
    item_art=ITEM_ART, closeups={1: closeup_letter, 2: closeup_photo, 3: closeup_scroll})


# ---------------------------------------------------------------- the symbols a spot places

def _hit_sym(kit, name, item):
    kind = ITEM_ART[item]
    return pad_sym(kit, name, socket_shapes(kind, KEY_COLOURS.get(kind)), 36)


def _dial_plate_sym(kit, name, kind, r=44):
    """The closed lock's dial plate: tap it to look closer."""
    return pad_sym(kit, name, [circle(2, 4, r, fill=alpha("#000000", 0.35)),
                               circle(0, 0, r, fill=metal(-r, r, "#b0b6bc"), stroke=INK, width=2.5),
                               circle(0, 0, r - 8, stroke=alpha(MARKS[kind], 0.9), width=3)] +
                   mark(kind, 0, 0, r * 0.55) + [
        circle(r * 0.72 * math.cos(math.radians(a)), r * 0.72 * math.sin(math.radians(a)), 2.2, fill=INK)
        for a in range(0, 360, 36)], r + 4)


def _tap_sym(kit, room, k):
    key = (room, k)
    if key == (1, 7):   # the lamp's pull chain
        return pad_sym(kit, "R1S7Chain", [line([0, -30, 0, 0], stroke="#b0b6bc", width=2),
                                          circle(0, 4, 9, fill=metal(-5, 13, BRASS), stroke=INK, width=1.5)], 34)
    if key == (4, 8):   # the hatbox's ribbon bow
        return pad_sym(kit, "R4S8Bow", [path("M 0 0 C -30 -30 -50 0 -30 10 Z", fill="#3a6ad0", stroke=INK,
                                             width=1.5),
                                        path("M 0 0 C 30 -30 50 0 30 10 Z", fill="#3a6ad0", stroke=INK, width=1.5),
                                        circle(0, 0, 8, fill="#5a8ae8", stroke=INK, width=1.5)], 60)
    if key == (4, 2):   # the lift's call button
        return pad_sym(kit, "R4S2Button", [circle(0, 0, 24, fill=rad(-6, -8, 28, "#ff6a5a", "#c02a1a"),
                                                  stroke=INK, width=2),
                                           circle(-6, -8, 7, fill=alpha("#ffffff", 0.5))], 34)
    if key == (2, 9):   # the red book that pulls out
        return pad_sym(kit, "R2S9Book", [rect(-13, -36, 26, 72, 2, fill=lin(-13, 0, 13, 0, "#e85050", "#8a1a1a"),
                                              stroke=INK, width=2),
                                         line([-8, -24, 8, -24], stroke=BRASS_L, width=2.5),
                                         line([-8, 22, 8, 22], stroke=BRASS_L, width=2.5)], 30)
    raise KeyError(key)


def _second_sym(kit, room, k, prop_, item):
    if not item:   # the cage door's handle
        return pad_sym(kit, "R%dS%dHandle" % (room, k), [rect(-8, -24, 16, 48, 6, fill=metal(-24, 24, BRASS),
                                                               stroke=INK, width=2)], 30)
    return _hit_sym(kit, "R%dS%dHit2" % (room, k), item)


# ---------------------------------------------------------------- the rooms

def make_spot(kit, room, k):
    d = SPOTS[(room, k)]
    fact = facts.spot(1, room, k)
    p = facts.pattern_name(fact)
    pat = fact["pattern"]
    reveal = fact["reveals"] or None
    use = pat.get("item") if pat["kind"] == "ItemLock" else None
    theme = SPEC.theme[room - 1]
    base = "R%dS%d" % (room, k)
    inst = "m%d" % k
    if p == "door":
        return exit_door(kit, room, k, theme, pat["key"])
    prop_ = d["prop"]()
    at = At(*d["at"])
    room_view = None
    done_t = None
    if p == "lock":
        inner = inner_item_lock(kit, base + "Inner", prop_, use, reveal, _hit_sym(kit, base + "Hit", use),
                                ITEM_ART[use] in KEY_COLOURS)
    elif p == "replay":
        inner = inner_replay_lock(kit, base + "Inner", prop_, use, _hit_sym(kit, base + "Hit", use),
                                  ITEM_ART[use] in KEY_COLOURS)
        done_t = 0
    elif p == "tap":
        inner = inner_tap_trigger(kit, base + "Inner", prop_, reveal, _tap_sym(kit, room, k))
    elif p == "view":
        inner = inner_view(kit, base + "Inner", prop_)
    elif p in ("dial", "dial_open"):
        lk = lock(room, k)
        inner = inner_dial_lock(kit, base + "Inner", prop_, lk, reveal,
                                _dial_plate_sym(kit, base + "Plate", lk["mark"]), panel=(p == "dial"))
    elif p in ("two_tap", "two_item"):
        second_item = pat["second"]["item"] or None
        # a call button that waits on a flag: the clue lamp shows it
        gated = bool(pat["enabledBy"]) and not pat["first"]["item"]
        inner = inner_two_step(kit, base + "Inner", prop_, reveal, _tap_sym(kit, room, k),
                               "hitMc" if second_item else "clickmc1", _second_sym(kit, room, k, prop_, second_item),
                               second_item, bool(second_item) and ITEM_ART[second_item] in KEY_COLOURS, gated=gated)
    if p not in ("view", "replay"):
        room_view = room_clip(kit, base + "Room", prop_, at, done_t=prop_.tmax, reveal=reveal,
                              socket=_hit_sym(kit, base + "Hit", use) if p == "lock" else None)
    if d.get("room_box"):
        prop_.box = d["room_box"]
    return spot(kit, base, theme, prop_, at, inner, inst + "_1", room_view, inst + "_2" if room_view else None,
                done_t=done_t)


def exit_door(kit, room, k, theme, key):
    """The way out: a locked door in the library. Close up, its gold keyhole;
    in the room, once the key has turned, the door (a1 shut, a2..a3 swinging
    open, a4 open)."""
    x, w, h, col = DOOR["x"], DOOR["w"], DOOR["h"], DOOR["colour"]
    y = rooms.FLOOR_Y - h
    base = "R%dS%d" % (room, k)
    inner = exit_door_parts.inner(kit, base + "Inner", pr.exit_lock(col),
                                   lambda: _hit_sym(kit, base + "Hit", key), key)

    def door_at(frac):
        shapes = door_shapes(x, y, w, h, col, open_frac=frac, knob=BRASS)
        if frac > 0.3:
            shapes.append(rect(x + 6, y + w / 2, w * frac - 6, h - w / 2 - 4, 0,
                               fill=alpha("#fff6d0", min(0.5, frac * 0.6))))
        return shapes
    door = exit_door_parts.door(kit, base + "Door", door_at)
    shut = door_shapes(x, y, w, h, col, knob=BRASS)
    shut += [rect(x + w * 0.66, y + h * 0.5 - 4, 22, 34, 4, fill=metal(y + h * 0.5, y + h * 0.5 + 30, "#f0c030"),
                  stroke=INK, width=1.5),
             circle(x + w * 0.66 + 11, y + h * 0.5 + 8, 3.5, fill=INK),
             rect(x + 4, y + h * 0.45, w - 8, 10, 2, fill=metal(0, 1, "#6c747d"), stroke=INK, width=1)]
    rv = exit_door_parts.room_view(kit, base + "Room", x, w, h, shut, door, 4, 36)
    return exit_door_parts.spot(kit, base, k, theme, rv, inner, (x - 10, y - 34, x + w + 10, rooms.FLOOR_Y))


def build(pkg):
    return build_spot_level(pkg, SPEC, ORDER, make_spot)
