"""The test level, the shed: two rooms, a hatbox whose lid lifts on the
bronze key, a suitcase that the key opens on the gold key, and the way out.
Drawn with the game's own spot patterns and props; what each spot does is
the level's facts."""
import exit_door as exit_door_parts
import facts
import rooms
from core import circle, path, rect
from draw import BRASS, INK, door_shapes
from furniture import metal, socket_shapes
from level1 import props as pr
from level1.items import KEY_COLOURS
from level_common import LevelSpec, build_spot_level
from spots import At, inner_item_lock, inner_tap_trigger, pad_sym, room_clip, spot

ITEM_ART = [None, "bronze_key", "gold_key"]

SPOTS = {
    (1, 1): dict(prop=pr.hatbox, at=(430, 330, 0.3)),
    (2, 1): dict(prop=pr.suitcase, at=(300, 300, 0.24)),
}
ORDER = {1: [1], 2: [1, 2]}
DOOR = dict(x=560, w=100, h=206, colour="#6a4a2a")  # the way out, in the second room
EXIT = ("arched", DOOR["colour"])  # the level end's door (level_art.py)
CARD_DOOR = "#6a4a2a"  # the door on its level-select card

SPEC = LevelSpec(
    number=4, name="The Shed", tagline="A garden shed, its door\nlocked. A test of the rooms.",
    door_colour=CARD_DOOR,
    theme=[dict(wall="#5a4a3a", trim="#3e2a1a", floor="#6a5038"),
           dict(wall="#4a5a4a", trim="#2e3a2e", floor="#5a4a36")],
    room_furniture=[[("window", 120, 62, 100, 130), ("rug", 470)], [("rug", 430, "#2f4a6e")]],
    item_art=ITEM_ART)


def _hit_sym(kit, name, item):
    kind = ITEM_ART[item]
    return pad_sym(kit, name, socket_shapes(kind, KEY_COLOURS.get(kind)), 36)


def _bow_sym(kit):
    """The hatbox's ribbon bow: a tap lifts the lid."""
    return pad_sym(kit, "R1S1Bow", [path("M 0 0 C -30 -30 -50 0 -30 10 Z", fill="#3a6ad0", stroke=INK, width=1.5),
                                    path("M 0 0 C 30 -30 50 0 30 10 Z", fill="#3a6ad0", stroke=INK, width=1.5),
                                    circle(0, 0, 8, fill="#5a8ae8", stroke=INK, width=1.5)], 60)


def make_spot(kit, room, k):
    fact = facts.spot(4, room, k)
    kind = facts.pattern_name(fact)
    pat = fact["pattern"]
    reveal = fact["reveals"] or None
    theme = SPEC.theme[room - 1]
    base = "R%dS%d" % (room, k)
    if kind == "door":
        return exit_door(kit, room, k, theme, pat["key"])
    d = SPOTS[(room, k)]
    prop_ = d["prop"]()
    at = At(*d["at"])
    socket = None
    if kind == "tap":
        inner = inner_tap_trigger(kit, base + "Inner", prop_, reveal, _bow_sym(kit))
    elif kind == "lock":
        use = pat["item"]
        socket = _hit_sym(kit, base + "Hit", use)
        inner = inner_item_lock(kit, base + "Inner", prop_, use, reveal, socket, ITEM_ART[use] in KEY_COLOURS)
    else:
        raise SystemExit("artgen: level 4 draws no %s spot (a%d m%d)" % (kind, room, k))
    room_view = room_clip(kit, base + "Room", prop_, at, done_t=prop_.tmax, reveal=reveal, socket=socket)
    return spot(kit, base, theme, prop_, at, inner, "m%d_1" % k, room_view, "m%d_2" % k)


def exit_door(kit, room, k, theme, key):
    """The way out, as level 1 draws its own: the keyhole close up, the door
    swinging open in the room."""
    x, w, h, col = DOOR["x"], DOOR["w"], DOOR["h"], DOOR["colour"]
    y = rooms.FLOOR_Y - h
    base = "R%dS%d" % (room, k)
    inner = exit_door_parts.inner(kit, base + "Inner", pr.exit_lock(col), lambda: _hit_sym(kit, base + "Hit", key),
                                  key)

    def door_at(frac):
        return door_shapes(x, y, w, h, col, open_frac=frac, knob=BRASS)
    door = exit_door_parts.door(kit, base + "Door", door_at)
    shut = door_shapes(x, y, w, h, col, knob=BRASS)
    shut += [rect(x + w * 0.66, y + h * 0.5 - 4, 22, 34, 4, fill=metal(y + h * 0.5, y + h * 0.5 + 30, "#f0c030"),
                  stroke=INK, width=1.5),
             circle(x + w * 0.66 + 11, y + h * 0.5 + 8, 3.5, fill=INK)]
    rv = exit_door_parts.room_view(kit, base + "Room", x, w, h, shut, door, 4, 36)
    return exit_door_parts.spot(kit, base, k, theme, rv, inner, (x - 10, y - 34, x + w + 10, rooms.FLOOR_Y))


def build(pkg):
    return build_spot_level(pkg, SPEC, ORDER, make_spot)
