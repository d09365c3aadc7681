"""Level 1's art checks on small fixtures: each rule finds the fault it is
for, and lets the mended drawing pass."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artgen"))

import check_art  # noqa: E402
import check_layout  # noqa: E402
from level1 import check as check_art1  # noqa: E402
from font_metrics import text_width  # noqa: E402

INK, CREAM, GREEN = "#1a1208", "#fbf4de", "#3fbf5a"


def text(t, x, y, w, size=40, color=INK, **kw):
    d = {"text": t, "x": x, "y": y, "width": w, "size": size, "color": color, "bold": True, "align": "center"}
    d.update(kw)
    return d


def shape(*shapes, **kw):
    d = {"shape": list(shapes)}
    d.update(kw)
    return d


def checker(*symbols):
    c = check_art.Checker()
    for name, items, file in symbols:
        c.syms[name] = {"name": name, "frames": 1, "items": items, "_file": file}
    return c


def row(numbers, gap_em, size=40, dot=True):
    """Numbers laid out left to right, gap_em apart, with dots in the gaps."""
    items, x = [], 100.0
    for i, n in enumerate(numbers):
        if i:
            if dot:
                items.append(shape({"circle": [x + gap_em * size / 2, 120, 3], "fill": INK}))
            x += gap_em * size
        w = text_width(str(n), size, bold=True)
        items.append(text(str(n), x, 100, w, size))
        x += w
    return items


class ClueRows(unittest.TestCase):
    def errors(self, items):
        c = checker(("Card", items, "level1.json"))
        check_art1.L1(c, "").clue_rows(c.syms["Card"], 1)
        return c.errors

    def test_numbers_stand_apart_with_a_dot_between(self):
        crowded = row([7, 4, 10], 0.8)
        ten = crowded[-1]
        crowded[-2]["shape"][0]["circle"][0] = ten["x"] - 2   # the last dot up against the 10
        cases = [
            ("the laid-out row", row([2, 10, 9, 3], 0.8), []),
            ("numbers touching", row([2, 10, 9], 0.05, dot=False), ["closer than a quarter em"] * 2),
            ("a dot crowding the 10", crowded, ["lies on the figures of 10"]),
        ]
        for what, items, wanted in cases:
            found = self.errors(items)
            self.assertEqual(len(found), len(wanted), "%s: %s" % (what, found))
            for w in wanted:
                self.assertTrue(any(w in e for e in found), "%s: %s not in %s" % (what, w, found))

    def test_a_dot_under_a_two_digit_number_is_found(self):
        # as the crown card had it: columns too narrow, the dot on the boundary
        items = [text("10", 150, 100, 53), shape({"circle": [176, 120, 3], "fill": INK})]
        self.assertTrue(any("lies on the figures of 10" in e for e in self.errors(items)))


class ClueContrast(unittest.TestCase):
    def errors(self, ground, colour, light=None):
        items = [shape({"rect": [0, 0, 300, 200], "fill": ground})]
        if light:
            items.append(shape({"rect": [0, 0, 300, 200], "fill": light}))
        items.append(text("= 2", 50, 60, 200, color=colour))
        c = checker(("Clue", items, "level1.json"))
        check_art1.L1(c, "").clue_contrast(c.syms["Clue"], 1)
        return c.errors

    def test_figures_read_against_their_ground(self):
        blotter = {"linear": [0, 0, 0, 200], "stops": [[0, "#2f5a3a"], [1, "#1f3e28"]]}
        lamp = "#ffe9a847"
        cases = [
            ("green on a green blotter in the lamp's light", blotter, GREEN, lamp, True),
            ("ink on a card in the lamp's light", CREAM, INK, lamp, False),
            ("cream on a dark plaque", "#2a1a10", CREAM, None, False),
            ("fading in: not judged yet", blotter, GREEN + "40", lamp, False),
        ]
        for what, ground, colour, light, faulty in cases:
            found = self.errors(ground, colour, light)
            self.assertEqual(bool(found), faulty, "%s: %s" % (what, found))


class Stars(unittest.TestCase):
    def test_the_clues_stars_are_in_their_colour_and_named(self):
        import draw
        star = draw.star_points(0, 0, 20, 9)
        green = {"radial": [0, 0, 0, 0, 0, 20], "stops": [[0, "#8fe0a0"], [0.6, GREEN]]}
        named = text("green", -80, -10, 60, size=20)
        for what, fill, words, faulty in (("green and named", green, [named], False),
                                          ("gold", "#f2c84a", [named], True),
                                          ("green, not named", green, [], True),
                                          ("named within a word", green, [text("evergreens", -80, -10, 60)], True)):
            c = checker(("Inner", [shape({"poly": star, "fill": fill})] + words, "level1.json"))
            check_art1.L1(c, "").star_colours("lamp", c.syms["Inner"], GREEN, "green")
            self.assertEqual(bool(c.errors), faulty, what)

    def test_colours_a_clue_tells_apart_stay_apart_for_every_player(self):
        for what, colours, faulty in (
                ("red and green that deuteranopes see as one olive", ["#e8484a", "#3fbf5a", "#4a8ae8"], True),
                ("green and blue that tritanopes see alike", ["#e04a2a", "#2cc878", "#40b0c0"], True),
                ("the same colour twice", ["#e04a2a", "#e04a2a"], True),
                ("level 1's star colours", [c for c, _ in check_art1.STAR_CLUES.values()], False)):
            c = checker()
            check_art1.L1(c, "").colours_apart("stars", colours)
            self.assertEqual(bool(c.errors), faulty, "%s: %s" % (what, c.errors))

    def test_deuteranopia_turns_the_old_red_and_green_to_one_colour(self):
        import colour_vision
        self.assertLess(colour_vision.distance("#e8484a", "#3fbf5a", "deuteranopia"), 10)
        self.assertGreater(colour_vision.distance("#e8484a", "#3fbf5a"), 100)
        # grey stays grey: the simulation keeps neutral colours where they are
        self.assertLess(colour_vision.distance("#808080", "#808080", "protanopia"), 1e-9)
        for kind in colour_vision.SIMULATIONS:
            self.assertLess(colour_vision.distance("#ffffff", "#fefefe", kind), 2)

    def test_a_sky_star_by_a_line_of_text_reads_as_a_full_stop(self):
        line = "Each level is a house full of locks."
        w = text_width(line, 16)
        start = (680 - w) / 2 + 60
        for what, x, faulty in (("just before the line", start - 6, True), ("just after it", start + w + 5, True),
                                ("well clear", start - 60, False)):
            star = shape({"circle": [x, 95, 1.8], "fill": check_art.STAR_COLOUR + "cc"})
            items = [star, text(line, 60, 80, 680, size=16, color=CREAM, bold=False, italic=True)]
            c = checker(("Screen", items, "shell.json"))
            c.stars_clear_of_text()
            self.assertEqual(bool(c.errors), faulty, "%s: %s" % (what, c.errors))

    def test_a_star_hidden_behind_a_panel_is_left_alone(self):
        line = "Tap anything"
        items = [shape({"circle": [55, 95, 1.8], "fill": check_art.STAR_COLOUR}),
                 shape({"rect": [40, 60, 300, 80], "fill": CREAM}),
                 text(line, 60, 80, text_width(line, 16), size=16, color=INK, bold=False, align="left")]
        c = checker(("Screen", items, "shell.json"))
        c.stars_clear_of_text()
        self.assertEqual(c.errors, [])


class Banner(unittest.TestCase):
    def test_a_control_is_measured_where_it_shows(self):
        button = [shape({"rect": [0, 0, 100, 40], "fill": INK})]
        c = checker(("Button", button, "ui.json"), ("Dialog", [{"clip": "Button", "name": "yes", "y": 300}], "ui.json"),
                    ("GAME_MC", [{"clip": "Button", "name": "low", "y": 400},
                                 {"clip": "Dialog", "name": "panel", "y": -800}], "shell.json"))
        c.syms["GAME_MC"]["labels"] = {"a4": 1}
        l1 = check_art1.L1(c, "")
        self.assertEqual(l1.stage_bottom("a4:low"), 440)          # under a banner from y 424
        self.assertEqual(l1.stage_bottom("a4:panel/yes"), 340)    # the dialog shows at (0, 0)
        self.assertIsNone(l1.stage_bottom("a4:missing"))


class Outline(unittest.TestCase):
    def test_a_curve_reaches_as_high_as_it_is_drawn_not_its_control_point(self):
        top = min(y for _, y in check_layout.outline({"path": "M -100 0 Q 0 -100 100 0", "stroke": INK}))
        self.assertAlmostEqual(top, -50, delta=1)

    def test_a_glow_reaches_only_as_far_as_it_shows(self):
        glow = {"circle": [0, 0, 100], "fill": {"radial": [0, 0, 0, 0, 0, 100], "stops": [[0, "#ffe08080"],
                                                                                         [1, "#ffe08000"]]}}
        solid = dict(glow, fill="#ffe080")
        self.assertLess(max(y for _, y in check_layout.outline(glow)), 90)
        self.assertGreater(max(y for _, y in check_layout.outline(solid)), 99)


class StageEdge(unittest.TestCase):
    def test_a_control_is_drawn_whole_on_the_stage(self):
        arrow = [shape({"circle": [0, 0, 34], "fill": CREAM, "stroke": INK, "width": 2})]
        for what, x, y, faulty in (("the old right arrow, its ring past the edge", 766, 240, True),
                                   ("clear of the edge", 762, 240, False),
                                   ("past the top", 445, 30, True),
                                   ("past the left", 30, 240, True)):
            c = checker(("Arrow", arrow, "ui.json"))
            c.inside_stage("RightBtn", {"clip": "Arrow", "x": x, "y": y})
            self.assertEqual(bool(c.errors), faulty, "%s: %s" % (what, c.errors))

    def test_an_inventory_item_stays_inside_its_slot(self):
        key = [shape({"rect": [-36, -8, 70, 16], "fill": CREAM})]
        for what, scale, faulty in (("a long key at the old scale", 0.95, True), ("shrunk to fit", 0.88, False)):
            c = checker(("Key", key, "level1.json"))
            c.item_in_slot("md28", {"items": [{"clip": "Key", "scaleX": scale, "scaleY": scale}]})
            self.assertEqual(bool(c.errors), faulty, "%s: %s" % (what, c.errors))


if __name__ == "__main__":
    unittest.main()
