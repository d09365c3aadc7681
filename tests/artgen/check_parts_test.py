"""The parts checks on small fixtures: a text crowding its frame, an item
picture hidden under what is drawn after it, a close button crowding the
menu buttons. Each finds its fault and lets the mended drawing pass."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artgen"))

import check_parts  # noqa: E402

INK, CREAM = "#1a1208", "#fbf4de"


def syms(*symbols):
    return {name: {"name": name, "frames": frames, "items": items, "_file": "fixture.json"}
            for name, items, frames in symbols}


def frame_rect(x, y, w, h, stroke=INK, fill=CREAM):
    s = {"rect": [x, y, w, h], "fill": fill}
    if stroke:
        s.update(stroke=stroke, width=2)
    return {"shape": [s]}


def label(t, x, y, w=200, size=20):
    return {"text": t, "x": x, "y": y, "width": w, "size": size, "color": INK, "align": "center"}


class TextFrame(unittest.TestCase):
    # a plate (100, 100)-(300, 140) with a 20 px line; the line's ink rises
    # 0.73 em above its baseline (0.8 em below the box's top) and the
    # descenders reach 0.23 em below it
    CASES = [
        # (what, the text, its box's top, faults)
        ("centred in its plate", "PLATE", 106, 0),
        ("ink 0.6 px under the top edge", "PLATE", 100, 1),
        ("figures 3 px over the bottom edge", "PLATE", 120, 0),
        ("the same line with descenders, which reach the edge", "plaque (y)", 120, 1),
        ("ink over the top edge", "PLATE", 97, 0),   # not inside: some other check's matter
    ]

    def test_cases(self):
        for what, t, y, n in self.CASES:
            with self.subTest(what):
                found = check_parts.text_frame_faults(syms(("S", [frame_rect(100, 100, 200, 40), label(t, 100, y)],
                                                            1)))
                self.assertEqual(len(found), n, found)

    def test_the_smallest_frame_round_the_text_is_its_frame(self):
        # a big panel round a small plate: the plate's edge crowds the text
        items = [frame_rect(0, 0, 400, 300), frame_rect(100, 100, 200, 40), label("PLATE", 100, 100)]
        self.assertEqual(len(check_parts.text_frame_faults(syms(("S", items, 1)))), 1)
        items[2] = label("PLATE", 100, 106)
        self.assertEqual(check_parts.text_frame_faults(syms(("S", items, 1))), [])

    def test_what_is_no_frame(self):
        crowded = label("PLATE", 100, 100)
        cases = [
            ("a gloss band with no edge", [frame_rect(100, 100, 200, 40, stroke=None), crowded]),
            ("a frame drawn after the text", [crowded, frame_rect(100, 100, 200, 40)]),
            ("a frame hidden under an opaque front",
             [frame_rect(100, 100, 200, 40), frame_rect(80, 90, 240, 60, stroke=None, fill="#6a3a5a"), crowded]),
            ("a frame under a close view's backdrop",
             [frame_rect(100, 100, 200, 40), {"shape": [{"rect": [0, 0, 800, 480], "fill": "#000000cc"}]}, crowded]),
        ]
        for what, items in cases:
            with self.subTest(what):
                self.assertEqual(check_parts.text_frame_faults(syms(("S", items, 1))), [])

    def test_a_scaled_frame_is_measured_as_drawn(self):
        # a thing in a room at a quarter of its size: 6 px of clearance there is 1.5 px
        plate = dict(frame_rect(0, 0, 200, 40), x=400, y=100, scaleX=0.25, scaleY=0.25)
        text = dict(label("PLATE", 0, 6 - 0.8 * 20 + 0.73 * 20 + 6), x=400, y=100, scaleX=0.25, scaleY=0.25)
        self.assertEqual(len(check_parts.text_frame_faults(syms(("S", [plate, text], 1)))), 1)


def item_picture():
    # a 40 x 40 picture with the invisible pad every item has under it
    return ("L1Item5", [{"shape": [{"circle": [0, 0, 27], "fill": "#ffffff01"},
                                   {"rect": [-20, -20, 40, 40], "fill": "#d8484a", "stroke": INK, "width": 1}]}], 1)


class HiddenItem(unittest.TestCase):
    def check(self, items, frames=1):
        return check_parts.hidden_item_faults(syms(item_picture(), ("Shelf", items, frames)))

    def test_an_item_under_an_opaque_front_is_found_and_one_drawn_over_it_passes(self):
        item = {"clip": "L1Item5", "name": "obj5_0", "x": 200, "y": 100}
        front = {"shape": [{"rect": [150, 70, 100, 80], "fill": "#4a5a34"}]}
        found = self.check([item, front])
        self.assertEqual(len(found), 1)
        self.assertIn("obj5_0", found[0])
        self.assertEqual(self.check([front, item]), [])

    def test_what_does_not_hide_it(self):
        item = {"clip": "L1Item5", "x": 200, "y": 100}
        cases = [
            ("glass over it", [item, {"shape": [{"rect": [150, 70, 100, 80], "fill": "#cfe6f033"}]}]),
            ("a front over its lower third", [item, {"shape": [{"rect": [150, 107, 100, 60], "fill": "#4a5a34"}]}]),
            ("an outline over it", [item, {"shape": [{"rect": [150, 70, 100, 80], "stroke": INK, "width": 3}]}]),
            ("a front on other frames", [dict(item, to=1), {"shape": [{"rect": [150, 70, 100, 80],
                                                                        "fill": "#4a5a34"}], "from": 2}]),
        ]
        for what, items in cases:
            with self.subTest(what):
                self.assertEqual(self.check(items, frames=2), [])

    def test_a_scaled_item_is_measured_where_it_is_drawn(self):
        # at a quarter size the picture is 10 px: a front over (195..205, 95..105) hides it, one beside it not
        item = {"clip": "L1Item5", "x": 200, "y": 100, "scaleX": 0.25, "scaleY": 0.25}
        over = {"shape": [{"rect": [194, 94, 12, 12], "fill": "#4a5a34"}]}
        beside = {"shape": [{"rect": [206, 94, 12, 12], "fill": "#4a5a34"}]}
        self.assertEqual(len(self.check([item, over])), 1)
        self.assertEqual(self.check([item, beside]), [])


class ButtonsApart(unittest.TestCase):
    def test_a_close_button_crowding_the_menu_is_found_and_one_clear_of_it_passes(self):
        button = ("Round", [{"shape": [{"circle": [23, 23, 23], "fill": "#f0c040", "stroke": INK, "width": 2}]}], 1)

        def level(close_y):
            return ("Lv", [{"clip": "Round", "name": "HOME_BTN", "x": 744, "y": 8},
                           {"clip": "Round", "name": "CloseBtn", "x": 705, "y": close_y, "visible": False},
                           {"clip": "Round", "name": "HINT_BTN", "x": 690, "y": 8, "from": 2}], 2)

        # the close button sits under the gap between the two, overlapping both sideways
        for what, y, n in (("overlapping them", 50, 2), ("2 px under them", 58, 2), ("6 px under them", 62, 0)):
            with self.subTest(what):
                s = syms(button, level(y))
                found = check_parts.apart_faults(s, s["Lv"], ["CloseBtn"], ["HINT_BTN", "HOME_BTN"], 2)
                self.assertEqual(len(found), n, found)
        # on a frame where the hint button is not there, only the home button counts
        s = syms(button, level(50))
        found = check_parts.apart_faults(s, s["Lv"], ["CloseBtn"], ["HINT_BTN", "HOME_BTN"], 1)
        self.assertEqual(len(found), 1, found)
        self.assertIn("HOME_BTN", found[0])


if __name__ == "__main__":
    unittest.main()
