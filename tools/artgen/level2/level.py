"""Level 2, the workshop: five rooms in a row - the clockmaker's bench, the
boiler room, the drafting office, the yard hall (with the way out) and the
forge - with 32 zoom spots, 24 items, six combination locks and two
press-order puzzles. Every lock's numbers, and every order, are shown
somewhere a player can read them, marked with the lock's own sign."""
import math

import exit_door as exit_door_parts
import facts
import rooms
from core import alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import BRASS, BRASS_D, INK, door_shapes
from furniture import metal
from level2 import props as p2
from level2.items import KEY_COLOURS
from level2.spots import (hit_sym, inner_double_lock, inner_loose, inner_panel_lock, inner_press_open,
                          inner_press_panel, room_clip3, tap_sym, two_frame_sym)
from level_common import LevelSpec, build_spot_level
from spots import (At, backdrop, inner_dial_lock, inner_item_lock, inner_replay_lock, inner_tap_trigger,
                   inner_view, mark, room_clip, spot, tap_pad)

ITEM_ART = [None, "ws_spanner", "ws_matchbox", "ws_pulley", "ws_plug_fuse", "ws_belt", "ws_magnifier",
            "ws_steel_key", "ws_bolt_cutters", "ws_tape_spool", "ws_hand_drill", "ws_coin", "ws_tongs",
            "ws_handwheel", "ws_stamp", "ws_clock_key", "ws_pendulum", "ws_torn_card", "ws_mallet", "ws_gauge",
            "ws_crank", "ws_tkey", "ws_bulb", "ws_memo", "ws_door_key"]

# The combination locks' signs and names; their dials, faces and numbers are
# the level's facts.
LOCKS = {
    (1, 1): dict(mark="sun", title="The sun cabinet"),
    (1, 2): dict(mark="moon", title="The moon safe"),
    (3, 2): dict(mark="crown", title="The crown plan cabinet"),
    (4, 5): dict(mark="bolt", title="The bolt safe"),
    (5, 2): dict(mark="heart", title="The heart chest"),
    (5, 3): dict(mark="diamond", title="The diamond key box"),
}

# The press-order puzzles: the automaton's three buttons and the telegraph's
# two keys (dot and dash); their orders are the level's facts.
AUTOMATON = (1, 3)
TELEGRAPH = (1, 4)
TELEGRAPH_KEYS = ("dot", "dash")


def lock(room, k):
    """A combination lock as it is drawn: its sign and name with the table's faces and numbers."""
    p = facts.pattern(2, room, k)
    return dict(LOCKS[(room, k)], faces=p["faces"], solution=list(p["solution"]), gate=list(p["gate"]))


def _order(spot):
    return facts.solution(2, *spot)


def _clue(room, k):
    return LOCKS[(room, k)]["mark"], facts.solution(2, room, k)


def _torn_middle():
    """The bolt safe's middle number, which its torn card lacks (the notice board has it)."""
    kind, sol = _clue(4, 5)
    return kind, sol[1]


# Every spot's drawing: (room, spot) -> prop and room placement (x, y, scale).
# What a spot does (its pattern, the items it takes and gives) is the level's
# facts.
SPOTS = {
    # the clockmaker's bench
    (1, 1): dict(prop=lambda: p2.tool_cabinet("sun"), at=(190, 262, 0.48)),
    (1, 2): dict(prop=lambda: p2.porthole_safe("moon", lock(1, 2)["faces"]), at=(300, 118, 0.3)),
    (1, 3): dict(prop=lambda: p2.automaton(), at=(480, 247, 0.34)),
    (1, 4): dict(prop=lambda: p2.telegraph(TELEGRAPH_KEYS, len(_order(TELEGRAPH))), at=(690, 154, 0.28)),
    (1, 5): dict(prop=lambda: p2.lathe(), at=(635, 249, 0.3)),
    (1, 6): dict(prop=lambda: p2.toolbox(), at=(300, 385, 0.26)),
    (1, 7): dict(prop=lambda: p2.regulator_clock(), at=(398, 112, 0.38)),
    # the boiler room
    (2, 1): dict(prop=lambda: p2.water_tank(), at=(225, 282, 0.45)),
    (2, 2): dict(prop=lambda: p2.steel_locker(), at=(392, 272, 0.5)),
    (2, 3): dict(prop=lambda: p2.notice_board(*_torn_middle()), at=(560, 100, 0.28)),
    (2, 4): dict(prop=lambda: p2.tool_chest(), at=(520, 380, 0.28)),
    (2, 5): dict(prop=lambda: p2.fuse_panel(), at=(690, 128, 0.3)),
    (2, 6): dict(prop=lambda: p2.gauge_manifold(), at=(636, 292, 0.3)),
    # the drafting office
    (3, 1): dict(prop=lambda: p2.drafting_lamp(*_clue(1, 2)), at=(290, 262, 0.36)),
    (3, 2): dict(prop=lambda: p2.tambour_cabinet("crown"), at=(482, 290, 0.45)),
    (3, 3): dict(prop=lambda: p2.counting_machine(*_clue(5, 3)), at=(478, 100, 0.3)),
    (3, 4): dict(prop=lambda: p2.ticker([TELEGRAPH_KEYS[i - 1] for i in _order(TELEGRAPH)]),
                 at=(628, 252, 0.3)),
    (3, 5): dict(prop=lambda: p2.money_box(), at=(648, 382, 0.25)),
    # the yard hall
    (4, 1): dict(prop=lambda: p2.letter_box(), at=(212, 112, 0.28)),
    (4, 2): dict(prop=lambda: p2.coin_machine(), at=(222, 290, 0.4)),
    (4, 3): dict(),
    (4, 4): dict(prop=lambda: p2.watchmaker_stand(*_clue(1, 1)), at=(640, 264, 0.22)),
    (4, 5): dict(prop=lambda: p2.bolt_strongbox("bolt"), at=(640, 386, 0.28)),
    (4, 6): dict(prop=lambda: p2.stamp_desk(*_clue(5, 2)), at=(340, 300, 0.2)),
    (4, 7): dict(prop=lambda: p2.rope_hoist(), at=(340, 150, 0.3)),
    (4, 8): dict(prop=lambda: p2.wall_lantern(*_clue(3, 2)), at=(640, 122, 0.25)),
    # the forge
    (5, 1): dict(prop=lambda: p2.chopping_block(), at=(300, 378, 0.28)),
    (5, 2): dict(prop=lambda: p2.iron_chest("heart"), at=(240, 300, 0.35)),
    (5, 3): dict(prop=lambda: p2.key_box("diamond"), at=(250, 128, 0.25)),
    (5, 4): dict(prop=lambda: p2.plaster_anvil(), at=(672, 305, 0.32)),
    (5, 5): dict(prop=lambda: p2.forge_hearth(), at=(470, 292, 0.45)),
    (5, 6): dict(prop=lambda: p2.coal_hatch(), at=(672, 150, 0.3)),
}

# Back to front in each room: what stands behind is added first.
ORDER = {1: [2, 7, 4, 1, 3, 5, 6], 2: [3, 5, 1, 2, 6, 4], 3: [3, 1, 2, 4, 5], 4: [1, 7, 8, 3, 2, 6, 4, 5],
         5: [3, 6, 5, 2, 4, 1]}

DOOR = dict(x=440, w=104, h=214, colour="#3a5a3a")  # the way out, in the yard hall
EXIT = ("arched", DOOR["colour"])  # the level end's door (level_art.py)
CARD_DOOR = "#4d6b3a"  # the door on its level-select card


# ---------------------------------------------------------------- the rooms' walls and floors

def _planks(**theme):
    """Room a1: a wall of upright boards over a tiled floor."""
    wall = theme["wall"]
    out = [rect(90, 18, 710, 250, fill=lin(0, 18, 0, 268, darker(wall, 0.3), wall))]
    for i, x in enumerate(range(90, 800, 44)):
        out += [rect(x, 18, 44, 250, fill=alpha(lighter(wall, 0.2) if i % 2 else darker(wall, 0.15), 0.35)),
                line([x, 18, x, 268], stroke=alpha("#000000", 0.35), width=2)]
        out.append(circle(x + 22, 30 + (i * 37) % 200, 1.6, fill=alpha("#000000", 0.4)))
    return out


def _tiles(c1="#6a5a48", c2="#8a7a60", **theme):
    out = [rect(90, 360, 710, 120, fill=c1)]
    for r in range(4):
        y0 = 360 + 30 * r
        for k in range(-8, 9):
            x0 = 445 + k * (50 + r * 14)
            if (k + r) % 2 == 0:
                x1 = 445 + (k + 1) * (50 + r * 14)
                xb0 = 445 + k * (50 + (r + 1) * 14)
                xb1 = 445 + (k + 1) * (50 + (r + 1) * 14)
                out.append(poly([x0, y0, x1, y0, xb1, y0 + 30, xb0, y0 + 30], fill=c2))
    out.append(rect(90, 360, 710, 120, fill=lin(0, 360, 0, 480, alpha("#000000", 0), alpha("#000000", 0.35))))
    return [dict(s, **({"poly": [max(90, min(800, v)) if i % 2 == 0 else v for i, v in enumerate(s["poly"])]}
                       if "poly" in s else {})) for s in out]


def _pegboard(x, y, w, h):
    out = [rect(x, y, w, h, 4, fill="#a88a5a", stroke=INK, width=2)]
    for i in range(int(w // 16)):
        for j in range(int(h // 16)):
            out.append(circle(x + 8 + i * 16, y + 8 + j * 16, 1.6, fill=alpha("#3a2a1a", 0.6)))
    out += [line([x + 20, y + 14, x + 20, y + 60], stroke="#9aa0a6", width=5, cap="round"),
            rect(x + 13, y + 58, 14, 24, 3, fill="#2a6ad0", stroke=INK, width=1),
            path("M %g %g L %g %g" % (x + 50, y + 16, x + 70, y + 70), stroke="#6c747d", width=6, cap="round"),
            circle(x + 100, y + 40, 18, stroke="#b08a2e", width=4),
            rect(x + 130, y + 20, 30, 10, 2, fill="#c0302a", stroke=INK, width=1),
            line([x + 145, y + 30, x + 145, y + 70], stroke="#9aa0a6", width=4)]
    return out


def _bench(x0, x1, y=300):
    out = [rect(x0 + 12, y + 12, 14, 360 - y, 2, fill="#4a2c18", stroke=INK, width=1.5),
           rect(x1 - 26, y + 12, 14, 360 - y, 2, fill="#4a2c18", stroke=INK, width=1.5),
           rect(x0 + 20, 340, x1 - x0 - 40, 8, 2, fill="#4a2c18", stroke=INK, width=1),
           rect(x0, y, x1 - x0, 16, 3, fill=lin(0, y, 0, y + 16, "#b08a5a", "#7a5a32"), stroke=INK, width=2),
           ellipse((x0 + x1) / 2, 364, (x1 - x0) / 2, 8, fill=alpha("#000000", 0.3))]
    return out


def _shelf(x, y, w):
    return [rect(x, y, w, 10, 2, fill="#6e4326", stroke=INK, width=1.5),
            poly([x + 10, y + 10, x + 22, y + 10, x + 14, y + 34], fill="#4a2c18", stroke=INK, width=1),
            poly([x + w - 22, y + 10, x + w - 10, y + 10, x + w - 14, y + 34], fill="#4a2c18", stroke=INK, width=1)]


def _clock_gears():
    out = []
    for cx, cy, r in ((560, 60, 26), (600, 92, 16), (140, 60, 20)):
        pts = []
        for i in range(40):
            a = math.radians(i * 9)
            rr = r if (i % 4) in (0, 1) else r * 0.8
            pts += [cx + rr * math.cos(a), cy + rr * math.sin(a)]
        out += [poly(pts, fill=alpha(BRASS_D, 0.5), stroke=alpha(INK, 0.5), width=1),
                circle(cx, cy, r * 0.3, fill=alpha("#000000", 0.3))]
    return out


def _steel_wall(**theme):
    """Room a2: riveted steel plates, a concrete floor."""
    wall = theme["wall"]
    out = [rect(90, 0, 710, 360, fill=lin(0, 0, 0, 360, darker(wall, 0.35), wall, (1, darker(wall, 0.2))))]
    for r in range(3):
        for c in range(6):
            x, y = 90 + c * 120, 18 + r * 114
            out += [rect(x + 2, y + 2, 116, 110, 3, fill=alpha(lighter(wall, 0.15), 0.18),
                         stroke=alpha("#000000", 0.45), width=2)]
            for k in range(5):
                out += [circle(x + 10 + k * 25, y + 9, 2.5, fill=alpha("#c8ccd0", 0.5)),
                        circle(x + 10 + k * 25, y + 104, 2.5, fill=alpha("#c8ccd0", 0.5))]
    out += [rect(90, 360, 710, 120, fill=lin(0, 360, 0, 480, "#7a7c78", "#4a4c48"))]
    for k in range(-5, 7):
        out.append(line([445 + k * 80, 360, 445 + k * 170, 480], stroke=alpha("#000000", 0.2), width=1.5))
    out += [line([90, 410, 800, 410], stroke=alpha("#000000", 0.18), width=1.5)]
    return out


def _ceiling_pipes():
    out = []
    for y, w, c in ((26, 22, "#8a5a3a"), (52, 14, "#6c747d")):
        out += [line([90, y, 800, y], stroke="#1a1e22", width=w + 6), line([90, y, 800, y], stroke=c, width=w)]
        for x in range(150, 800, 160):
            out.append(rect(x, y - w / 2 - 4, 12, w + 8, 2, fill=metal(y - w, y + w, "#4a4e55"), stroke=INK, width=1))
    out += [line([760, 52, 760, 360], stroke="#1a1e22", width=20), line([760, 52, 760, 360], stroke="#6c747d",
                                                                         width=14)]
    return out


def _boiler(x, y, w, h):
    return [ellipse(x + w / 2, y + h + 4, w / 2 + 10, 10, fill=alpha("#000000", 0.35)),
            rect(x, y, w, h, w / 2, fill=lin(x, 0, x + w, 0, "#5a3a2a", "#9a6a4a", (1, "#3a2216")), stroke=INK,
                 width=2),
            circle(x + w / 2, y + h * 0.65, 22, fill=rad(x + w / 2, y + h * 0.65, 22, "#ffd870", "#c04a1a"),
                   stroke=INK, width=2)]


def _wallpaper(**theme):
    """Room a3: pale striped wallpaper, a picture rail, a parquet floor."""
    wall = theme["wall"]
    out = [rect(90, 18, 710, 250, fill=lin(0, 18, 0, 268, darker(wall, 0.15), wall))]
    for x in range(90, 800, 30):
        out.append(rect(x, 18, 10, 250, fill=alpha(lighter(wall, 0.35), 0.25)))
    for x in range(105, 800, 60):
        for y in range(40, 260, 60):
            out.append(poly([x, y - 5, x + 5, y, x, y + 5, x - 5, y], fill=alpha(lighter(wall, 0.5), 0.35)))
    out += [rect(90, 18, 710, 8, fill="#f0ece0", stroke=alpha(INK, 0.4), width=1)]
    out += [rect(90, 360, 710, 120, fill="#8a5a32")]
    for r in range(5):
        y = 360 + r * 24
        for k in range(-10, 12):
            x = 445 + k * 44 * (1 + r * 0.12)
            col = "#a06a3a" if (k + r) % 2 else "#7a4a26"
            out.append(poly([max(90, x), y, min(800, x + 44 * (1 + r * 0.12)), y,
                             min(800, x + 44 * (1 + (r + 1) * 0.12)), y + 24, max(90, x), y + 24], fill=col))
    out.append(rect(90, 360, 710, 120, fill=lin(0, 360, 0, 480, alpha("#000000", 0), alpha("#000000", 0.3))))
    return out


def _blueprints():
    out = []
    for x, y, w, h, a in ((130, 60, 90, 70, 0), (720, 56, 60, 80, 0)):
        out += [rect(x, y, w, h, 2, fill="#2a4a7a", stroke="#cfe0f0", width=1.5),
                circle(x + w / 2, y + 4, 3, fill="#d04040")]
        for i in range(3):
            out.append(line([x + 8, y + 18 + i * 16, x + w - 8, y + 18 + i * 16], stroke=alpha("#cfe0f0", 0.6),
                            width=1.2))
    out += [rect(396, 152, 170, 10, 2, fill="#5a3a22", stroke=INK, width=1.5)]
    return out


def _brick_wall(**theme):
    """Room a4: a brick wall, flagstones."""
    wall = theme["wall"]
    out = [rect(90, 18, 710, 342, fill=lin(0, 18, 0, 360, darker(wall, 0.3), wall))]
    for r in range(int(342 // 22)):
        y = 18 + r * 22
        off = 0 if r % 2 else 24
        for x in range(90 - off, 800, 48):
            x0 = max(90, x)
            w = min(800, x + 46) - x0
            if w > 2:
                k = ((r * 7 + x) // 48) % 3
                out.append(rect(x0, y + 1, w, 20, 1, fill=alpha([lighter(wall, 0.12), wall, darker(wall, 0.12)][k],
                                                                0.9), stroke=alpha("#000000", 0.25), width=1))
    out += [rect(90, 360, 710, 120, fill="#6a6460")]
    for r in range(3):
        y = 360 + r * 40
        for k in range(-6, 8):
            x = 445 + k * (90 + r * 30) + (r % 2) * 40
            out.append(rect(max(90, x + 2), y + 2, max(0, min(800, x + 86 + r * 30) - max(90, x + 2)), 36, 4,
                            fill="#7e7874", stroke=alpha("#000000", 0.3), width=1.2))
    out.append(rect(90, 360, 710, 120, fill=lin(0, 360, 0, 480, alpha("#000000", 0), alpha("#000000", 0.3))))
    return out


def _door_frame(x, w, h):
    y = 360 - h
    return [rect(x - 18, y - 18, w + 36, h + 18, 3, fill=lin(x - 18, 0, x + w + 18, 0, "#7e7874", "#a8a29c",
                                                             (1, "#6a6460")), stroke=INK, width=2),
            rect(x - 26, y - 40, w + 52, 24, 3, fill="#8a847e", stroke=INK, width=2)]


def _coat_hooks():
    out = [rect(560, 190, 150, 12, 3, fill="#5a3a22", stroke=INK, width=1.5)]
    for x in (580, 620, 660, 700):
        out += [path("M %g 200 Q %g 214 %g 208" % (x, x + 8, x + 12), stroke="#9aa0a6", width=3)]
    return out


def _stone_wall(**theme):
    """Room a5: rough stone blocks in the forge's glow, a flagged floor."""
    wall = theme["wall"]
    out = [rect(90, 0, 710, 360, fill=lin(0, 0, 0, 360, darker(wall, 0.45), wall))]
    for r in range(8):
        y = 6 + r * 44
        off = (r % 2) * 40
        for x in range(90 - off, 800, 80):
            x0 = max(90, x + 3)
            w = min(800, x + 77) - x0
            if w > 4:
                out.append(rect(x0, y + 3, w, 38, 8, fill=alpha(lighter(wall, 0.1 + 0.08 * ((r + x // 80) % 3)), 0.6),
                                stroke=alpha("#000000", 0.35), width=1.5))
    out += [rect(90, 360, 710, 120, fill=lin(0, 360, 0, 480, "#4a3a30", "#2a201a"))]
    for k in range(-5, 7):
        out.append(line([445 + k * 90, 360, 445 + k * 190, 480], stroke=alpha("#000000", 0.3), width=2))
    out.append(line([90, 410, 800, 410], stroke=alpha("#000000", 0.3), width=2))
    out += [rect(90, 0, 710, 480, fill=rad(470, 300, 360, alpha("#ff8a2a", 0.22), alpha("#ff8a2a", 0)))]
    return out


def _tool_rack(x, y):
    out = [rect(x, y, 130, 12, 3, fill="#4a2c18", stroke=INK, width=1.5)]
    for i in range(4):
        tx = x + 16 + i * 32
        out += [line([tx, y + 12, tx, y + 80 + (i % 2) * 14], stroke="#3a3e45", width=4),
                rect(tx - 8, y + 76 + (i % 2) * 14, 16, 10, 2, fill="#2a2e33", stroke=INK, width=1)]
    return out


def _bucket(x):
    return [ellipse(x + 30, 364, 36, 8, fill=alpha("#000000", 0.35)),
            poly([x, 300, x + 60, 300, x + 54, 360, x + 6, 360], fill=metal(300, 360, "#6c747d"), stroke=INK,
                 width=2),
            ellipse(x + 30, 300, 30, 7, fill="#2a4a5a", stroke=INK, width=1.5)]


for _k, _f in {"ws_planks": _planks, "ws_tiles": _tiles, "ws_pegboard": _pegboard, "ws_bench": _bench,
               "ws_clock_gears": _clock_gears, "ws_shelf": _shelf, "ws_steel_wall": _steel_wall, "ws_ceiling_pipes": _ceiling_pipes,
               "ws_boiler": _boiler, "ws_wallpaper": _wallpaper, "ws_blueprints": _blueprints,
               "ws_brick_wall": _brick_wall, "ws_door_frame": _door_frame, "ws_coat_hooks": _coat_hooks,
               "ws_stone_wall": _stone_wall, "ws_tool_rack": _tool_rack, "ws_bucket": _bucket}.items():
    rooms.FURNITURE.setdefault(_k, _f)

THEMES = [dict(wall="#6a4a2a", trim="#4a3018", floor="#6a5a48"),
          dict(wall="#3e5a5e", trim="#2a3a3e", floor="#6a6c68"),
          dict(wall="#9aa8b8", trim="#5a6a7a", floor="#8a5a32"),
          dict(wall="#8a4a36", trim="#5a3a2a", floor="#6a6460"),
          dict(wall="#4a4440", trim="#2a2420", floor="#3a2e26")]


# ---------------------------------------------------------------- the close-ups

def closeup_torn_card(pkg, spec, c):
    """Close-up 1, the torn card: the bolt safe's first and last numbers; its
    middle was torn away (the boiler room's notice board has it)."""
    kind, sol = _clue(4, 5)
    c.shape([rect(250, 122, 390, 244, 4, fill=alpha("#000000", 0.3)),
             path("M 242 114 L 632 114 L 632 356 L 242 356 Z", fill=lin(0, 114, 0, 356, "#fbf4de", "#e8d6aa"),
                  stroke="#6a4a22", width=2.5)])
    c.shape(mark(kind, 286, 150, 22))
    c.text("The bolt safe", 316, 134, 300, size=24, bold=True, color="#2b1809")
    for i, n in enumerate(sol):
        cx = 320 + i * 118
        c.shape([circle(cx, 232, 46, fill="#fffaf0", stroke="#2b1809", width=3)])
        if i == 1:
            continue
        c.text(str(n), cx - 46, 232 - 30, 92, size=50, bold=True, color="#b02a1a", align="center")
        c.text("dial %d" % (i + 1), cx - 46, 284, 92, size=16, color="#5a4030", align="center")
    # the torn-out middle: a ragged hole through the card
    c.shape([path("M 396 174 L 466 170 L 458 196 L 480 222 L 458 250 L 476 280 L 452 300 L 398 304 "
                  "L 384 280 L 402 252 L 380 226 L 398 200 Z", fill="#dcc59a", stroke="#8b6a3a", width=2)])
    c.text("?", 386, 204, 100, size=56, bold=True, color=alpha("#6a4a22", 0.55), align="center")
    c.text("The middle number is torn away.", 242, 322, 390, size=15, italic=True, color="#5a4030",
           align="center")


def closeup_memo(pkg, spec, c):
    """Close-up 2, the memo: the order of the automaton's buttons."""
    c.shape([rect(262, 118, 370, 260, 4, fill=alpha("#000000", 0.3)),
             rect(254, 110, 370, 260, 4, fill=lin(0, 110, 0, 370, "#eef4ff", "#cbd6ea"), stroke="#4a5a80", width=2.5),
             rect(254, 110, 370, 40, 4, fill="#4a5a80")])
    c.text("Workshop memo", 254, 118, 370, size=20, bold=True, color="#ffffff", align="center")
    c.text("To make the songbird sing, press\nits buttons in this order:", 274, 160, 330, size=17,
           color="#1a2a4a", align="center", lineHeight=1.3)
    for i, b in enumerate(_order(AUTOMATON)):
        kind, col = p2.AUTOMATON_BUTTONS[b - 1]
        cx = 330 + i * 110
        c.shape([circle(cx, 272, 36, fill=rad(cx - 8, 262, 44, lighter(col, 0.4), col, (1, darker(col, 0.3))),
                        stroke=INK, width=2.5)] + p2.shape_icon(kind, cx, 272, 16, "#fffaf0"))
        c.text("%d." % (i + 1), cx - 50, 316, 100, size=20, bold=True, color="#1a2a4a", align="center")
        if i:
            c.shape([poly([cx - 64, 266, cx - 52, 272, cx - 64, 278], fill="#4a5a80")])


SPEC = LevelSpec(
    number=2, name="The Workshop", tagline="Gears, pipes and a clockmaker's\nsecrets. Tinker your way out.",
    door_colour=DOOR["colour"],
    theme=THEMES,
    room_furniture=[
        [("ws_planks", THEMES[0]), ("ws_tiles",), ("ws_clock_gears",), ("ws_pegboard", 470, 58, 176, 96),
         ("ws_shelf", 632, 196, 116),
         ("ws_bench", 380, 716, 300)],
        [("ws_steel_wall", THEMES[1]), ("ws_ceiling_pipes",), ("ws_boiler", 300, 176, 34, 170)],
        [("ws_wallpaper", THEMES[2]), ("ws_blueprints",), ("chair", 170), ("table", 560, 300, 180, "#6e4326")],
        [("ws_brick_wall", THEMES[3]), ("ws_door_frame", DOOR["x"], DOOR["w"], DOOR["h"]), ("ws_coat_hooks",),
         ("table", 568, 290, 150, "#5a3a22"), ("table", 270, 320, 140, "#6e4326")],
        [("ws_stone_wall", THEMES[4]), ("ws_tool_rack", 300, 40), ("ws_bucket", 560)],
    ],
    item_art=ITEM_ART, closeups={1: closeup_torn_card, 2: closeup_memo})


# ---------------------------------------------------------------- the symbols a spot places

def _key_colour(item):
    return KEY_COLOURS.get(ITEM_ART[item])


def _hit(kit, name, item):
    return hit_sym(kit, name, ITEM_ART[item], _key_colour(item))


def _buttons(kit, room, k):
    if (room, k) == AUTOMATON:
        return [two_frame_sym(kit, "Button%s" % kind.capitalize(), p2.button_shapes(kind, col, False),
                              p2.button_shapes(kind, col, True), 36) for kind, col in p2.AUTOMATON_BUTTONS]
    return [two_frame_sym(kit, "TelegraphKey%s" % kind.capitalize(), p2.telegraph_key_shapes(kind, False),
                          p2.telegraph_key_shapes(kind, True), 56) for kind in TELEGRAPH_KEYS]


# ---------------------------------------------------------------- the spots

def make_spot(kit, room, k):
    d = SPOTS[(room, k)]
    fact = facts.spot(2, room, k)
    pat = fact["pattern"]
    reveal = fact["reveals"] or None
    theme = SPEC.theme[room - 1]
    base = "R%dS%d" % (room, k)
    inst = "m%d" % k
    p = facts.pattern_name(fact)
    if p == "door":
        return exit_door(kit, room, k, theme, pat["key"])
    prop_ = d["prop"]()
    at = At(*d["at"])
    room_view, done_t = None, None
    if p == "lock":
        item = pat["item"]
        inner = inner_item_lock(kit, base + "Inner", prop_, item, reveal, _hit(kit, base + "Hit", item),
                                bool(_key_colour(item)))
        room_view = room_clip(kit, base + "Room", prop_, at, done_t=prop_.tmax, reveal=reveal,
                              socket=_hit(kit, base + "Hit", item))
    elif p == "replay":
        item = pat["item"]
        inner = inner_replay_lock(kit, base + "Inner", prop_, item, _hit(kit, base + "Hit", item),
                                  bool(_key_colour(item)))
        done_t = 0
    elif p == "tap":
        inner = inner_tap_trigger(kit, base + "Inner", prop_, reveal, tap_sym(kit, base + "Tap", 44))
        room_view = room_clip(kit, base + "Room", prop_, at, reveal=reveal)
    elif p == "view":
        inner = inner_view(kit, base + "Inner", prop_)
    elif p == "dial":
        inner = inner_dial_lock(kit, base + "Inner", prop_, lock(room, k), reveal, tap_sym(kit, base + "Plate", 52))
        room_view = room_clip(kit, base + "Room", prop_, at, reveal=reveal)
    elif p == "press_open":
        inner = inner_press_open(kit, base + "Inner", prop_, _buttons(kit, room, k), reveal, bool(pat["gate"]))
        room_view = room_clip(kit, base + "Room", prop_, at, reveal=reveal)
    elif p == "press_panel":
        inner = inner_press_panel(kit, base + "Inner", prop_, tap_sym(kit, base + "Lid", 50), _buttons(kit, room, k),
                                  reveal, bool(pat["gate"]))
        room_view = room_clip(kit, base + "Room", prop_, at, reveal=reveal)
    elif p == "panel_lock":
        item = pat["item"]
        inner = inner_panel_lock(kit, base + "Inner", prop_, item, reveal, tap_sym(kit, base + "Cover", 40),
                                 _hit(kit, base + "Hit", item), bool(_key_colour(item)))
        room_view = room_clip(kit, base + "Room", prop_, at, reveal=reveal)
    elif p == "two_items":
        n1, n2 = pat["first"]["item"], pat["second"]["item"]
        s1, s2 = _hit(kit, base + "Hit", n1), _hit(kit, base + "Hit2", n2)
        inner = inner_double_lock(kit, base + "Inner", prop_, n1, n2, reveal, s1, s2, bool(_key_colour(n1)),
                                  bool(_key_colour(n2)))
        room_view = room_clip3(kit, base + "Room", prop_, at, reveal, s1, s2)
    elif p == "loose":
        inner = inner_loose(kit, base + "Inner", prop_, reveal)
        return loose_spot(kit, base, theme, prop_, at, inner, inst, reveal)
    else:
        raise KeyError(p)
    return spot(kit, base, theme, prop_, at, inner, inst + "_1", room_view, inst + "_2" if room_view else None,
                done_t=done_t)


def loose_spot(kit, base, theme, prop_, at, inner, inst, item):
    """A spot with no room-view clip whose item lies in the room view itself,
    as its own picture objN_0 (hidden by the code once taken)."""
    s = kit.sym(base, frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    at.put(s, tap_pad(prop_.box), frm=1, to=1)
    at.put(s, prop_.room(0), frm=1, to=1)
    x, y = prop_.anchor
    at.clip(s, kit.item_icon(item), x, y, prop_.item_scale, name="obj%d_0" % item, frm=1, to=1)
    s.shape(backdrop(theme), frm=2, to=2)
    s.clip(inner, name=inst + "_1", frm=2, to=2)
    return s


def exit_door(kit, room, k, theme, key_item):
    """The way out: the yard door. Close up, its lock with a keyhole in the
    door key's colour; in the room, once the key has turned, the door (a1
    shut, a2..a3 swinging open on daylight, a4 open)."""
    x, w, h, col = DOOR["x"], DOOR["w"], DOOR["h"], DOOR["colour"]
    y = rooms.FLOOR_Y - h
    base = "R%dS%d" % (room, k)
    prop_ = p2.exit_lock(KEY_COLOURS[ITEM_ART[key_item]])
    inner = exit_door_parts.inner(kit, base + "Inner", prop_, lambda: _hit(kit, base + "Hit", key_item),
                                   key_item)

    def door_at(frac):   # it opens on the yard in daylight
        shapes = []
        if frac > 0:
            shapes += [rect(x, y, w, h, 0, fill=lin(0, y, 0, y + h, "#a8d8f0", "#e8f4d0", (0.7, "#9ac870"),
                                                      (1, "#5a8a3a"))),
                       rect(x, y, w, h, 0, fill=alpha("#fff6d0", min(0.6, frac * 0.7)))]
        return shapes + door_shapes(x, y, w, h, col, open_frac=frac, knob=BRASS)
    door = exit_door_parts.door(kit, base + "Door", door_at)
    shut = door_shapes(x, y, w, h, col, knob=BRASS)
    shut += [rect(x + w * 0.62, y + h * 0.5 - 6, 26, 40, 4, fill=metal(y + h * 0.5, y + h * 0.5 + 34, "#3a3e45"),
                  stroke=INK, width=1.5),
             ellipse(x + w * 0.62 + 13, y + h * 0.5 + 12, 5, 7, fill=KEY_COLOURS[ITEM_ART[key_item]]),
             rect(x + 4, y + h * 0.3, w - 8, 10, 2, fill=metal(0, 1, "#6c747d"), stroke=INK, width=1),
             rect(x + 4, y + h * 0.72, w - 8, 10, 2, fill=metal(0, 1, "#6c747d"), stroke=INK, width=1)]
    rv = exit_door_parts.room_view(kit, base + "Room", x, w, h, shut, door, 8, 38)
    return exit_door_parts.spot(kit, base, k, theme, rv, inner, (x - 10, y - 38, x + w + 10, rooms.FLOOR_Y))


def build(pkg):
    return build_spot_level(pkg, SPEC, ORDER, make_spot)
