#!/usr/bin/env python3
"""check_layout on small packages of one room each, every case a fault the
check is there to catch (or a look-alike it must let through).

    check_layout_test.py
"""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_layout as cl  # noqa: E402

LEVEL = 9  # a level of the tests' own: one room with both arrows
cl.ROOM_ARROWS[LEVEL] = ["LR"]


def rect(x, y, w, h, fill="#806040"):
    return {"rect": [x, y, w, h], "fill": fill}


def package(room=(), close=(), wall=(), room_mask=False, inner_frames=1, placed=None, preview=None):
    """A level clip with the HUD, one room whose view draws `wall` over its
    walls, `room` items in the room and a spot m1 whose close view shows `close`."""
    syms = {}

    def sym(name, items, frames=1, labels=None):
        syms[name] = {"name": name, "frames": frames, "labels": labels or {}, "items": list(items)}

    sym("Btn", [{"shape": [rect(-25, -25, 50, 50, "#c0a040")]}])
    sym("Part", [{"shape": [rect(-20, -20, 40, 40)]}])
    sym("Room1View", [{"shape": [rect(90, 0, 710, 480, "#404850")] + list(wall)}])
    sym("Inner", [{"shape": [rect(90, 0, 710, 480, "#05070c99")]}] + list(close), frames=inner_frames,
        labels={"a1": 1})
    sym("Spot", [{"shape": [rect(400, 300, 60, 40)], "from": 1, "to": 1},
                 {"shape": [rect(90, 0, 710, 480, "#202020")], "from": 2, "to": 2},
                 {"clip": "Inner", "name": "m1_1", "from": 2, "to": 2}], frames=2, labels={"a1": 1, "a2": 2})
    view = {"clip": "Room1View"}
    if room_mask:
        view["mask"] = {"rect": [90, 0, 710, 480]}
    sym("Room1", [view, {"clip": "Spot", "name": "m1"}] + list(room))
    hud = [("LeftBtn", 124, 240), ("RightBtn", 766, 240), ("DownBtn", 752, 380), ("MUTE_BTN", 660, 34),
           ("HINT_BTN", 714, 34), ("HOME_BTN", 768, 34), ("CloseBtn", 730, 80)]
    sym("Level%dClip" % LEVEL, [{"clip": "Room1", "name": "Clip1", "from": 2, "to": 2}]
        + [{"clip": "Btn", "name": n, "x": x, "y": y} for n, x, y in hud], frames=2,
        labels={"StartPage": 1, "a1": 2})
    if preview:
        # the start page's picture of the room, at half size in a frame at (400, 60)
        shown = {"clip": "Room1View", "x": 400 - 45, "y": 60, "scaleX": 0.5, "scaleY": 0.5}
        if preview == "masked":
            shown["mask"] = {"rect": [400, 60, 355, 240]}
        sym("Preview", [shown, {"shape": [{"rect": [400, 60, 355, 240], "stroke": "#000000", "width": 2}]},
                        {"text": "Room 1 of 1", "x": 400, "y": 310, "width": 355, "size": 16}])
        syms["Level%dClip" % LEVEL]["items"].append({"clip": "Preview", "name": "roomPreview", "from": 1, "to": 1})
    if placed:
        sym("L%dItem5" % LEVEL, [{"shape": [rect(-10, -10, 20, 20)]}])
        sym("Socket", [{"shape": [rect(-10, -10, 20, 20, "#000000")]}]
            + ([{"clip": "L%dItem5" % LEVEL, "from": 2}] if placed == "drawn" else []), frames=2)
        syms["Inner"]["items"].append({"clip": "Socket", "name": "s1", "x": 445, "y": 240})
    return syms


def faults(syms, placed=()):
    saved = cl.PLACED.get(LEVEL)
    cl.PLACED[LEVEL] = list(placed)
    try:
        lay = cl.Layout(syms)
        lay.level(LEVEL)
        return lay.errors
    finally:
        cl.PLACED.pop(LEVEL) if saved is None else cl.PLACED.__setitem__(LEVEL, saved)


def shape_item(x, y, w, h, **kw):
    return dict({"shape": [rect(x, y, w, h)]}, **kw)


# (case, package, what the one message must say, or None for no message)
CASES = [
    ("a clean room", package(), None),
    ("a close view past the stage's right edge", package(close=[shape_item(700, 200, 140, 40)]),
     "m1 close view/m1_1 reaches out of the room area"),
    ("a moving part that flies off the top",
     package(close=[{"shape": [rect(400, 100, 40, 40)], "keys": [{"frame": 2, "y": -150}]}], inner_frames=2),
     "m1 close view/m1_1 reaches out of the room area"),
    ("a close view under the sound button", package(close=[shape_item(600, 20, 60, 60)]),
     "m1 close view/m1_1 lies under MUTE_BTN"),
    ("a close view under the back arrow", package(close=[shape_item(700, 330, 60, 60)]),
     "m1 close view/m1_1 lies under the back arrow"),
    ("a thing in the room under the left arrow", package(room=[{"clip": "Part", "name": "m2", "x": 130, "y": 250}]),
     "m2 lies under the LeftBtn"),
    ("furniture on the wall under the right arrow", package(wall=[rect(740, 200, 50, 160)]),
     "Room1View lies under the RightBtn"),
    ("a wall's bricks under an arrow are only wall",
     package(wall=[rect(100 + 60 * k, 200 + 30 * (k % 2), 56, 40, "#7a3a2a") for k in range(8)]), None),
    ("a see-through shade under an arrow is only light", package(wall=[rect(100, 200, 60, 60, "#ffffff30")]),
     None),
    ("a view wider than the room", package(wall=[rect(60, 400, 800, 80)]),
     "Room1View reaches out of the room area"),
    ("a view wider than the room, masked to it", package(wall=[rect(60, 400, 800, 80)], room_mask=True), None),
    ("the start page's preview spilling past its frame",
     package(wall=[rect(60, 400, 800, 80)], room_mask=True, preview="bare"),
     "roomPreview/Room1View reaches out of the preview's frame"),
    ("the start page's preview masked to its frame",
     package(wall=[rect(60, 400, 800, 80)], room_mask=True, preview="masked"), None),
]


class CheckLayout(unittest.TestCase):
    def test_cases(self):
        for name, syms, want in CASES:
            with self.subTest(name):
                got = faults(syms)
                if want is None:
                    self.assertEqual(got, [])
                else:
                    self.assertTrue(any(want in e for e in got), "%s not in %s" % (want, got))

    def test_a_fitted_item_must_stay_drawn(self):
        where = ("a1:Clip1/m1/a2:m1_1/s1", 2, 5, None)
        self.assertEqual(faults(package(placed="drawn"), [where]), [])
        got = faults(package(placed="missing"), [where])
        self.assertTrue(any("item 5, once fitted, must be drawn there" in e for e in got), got)

    def test_known_faults_are_let_through_and_stale_ones_named(self):
        saved = list(cl.KNOWN)
        try:
            cl.KNOWN[:] = [(LEVEL, "room a1: m2 lies under the LeftBtn"), (LEVEL, "room a1: never there")]
            lay = cl.Layout(package(room=[{"clip": "Part", "name": "m2", "x": 130, "y": 250}]))
            lay.level(LEVEL)
            found, stale = cl.sort_out(lay.errors)
            self.assertEqual(found, [])
            self.assertEqual(stale, [(LEVEL, "room a1: never there")])
        finally:
            cl.KNOWN[:] = saved


if __name__ == "__main__":
    unittest.main()
