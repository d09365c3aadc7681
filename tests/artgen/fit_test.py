"""fit.py on one spot at a time: a close view under the HUD is scaled (and
moved) until it clears it, never below MIN_SCALE; one clear of it is left
alone; one that would need more is left for check_layout to name; a dim over
the whole room still covers the room once its view is scaled."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artgen"))

import check_layout as cl  # noqa: E402
import fit  # noqa: E402
from core import Package, rect  # noqa: E402

DIM = "#05070c99"


def spot(*parts):
    """A zoom spot whose close view's inner clip m1_1 draws a dim over the room and the rects `parts`."""
    pkg = Package()
    inner = pkg.symbol("t.json", "Inner")
    inner.shape([rect(90, 0, 710, 480, 0, fill=DIM)])
    for x, y, w, h in parts:
        inner.shape([rect(x, y, w, h, 0, fill="#806040")])
    s = pkg.symbol("t.json", "Spot", frames=2, labels={"a1": 1, "a2": 2})
    s.clip(inner, name="m1_1", frm=2, to=2)
    fit.fit_inner(pkg, s, "m1_1")
    return s.items[0], inner


def shown(place, box):
    """Where a box of the inner clip shows on the stage, once placed."""
    s, x, y = place.get("scaleX", 1), place.get("x", 0), place.get("y", 0)
    return (x + box[0] * s, y + box[1] * s, x + box[2] * s, y + box[3] * s)


# (case, the thing's rect in the close view, whether it gets scaled or moved)
CASES = [
    ("clear of the HUD", (300, 150, 290, 180), False),
    ("under the back arrow", (200, 120, 540, 260), True),
    ("under the clock plate", (300, 50, 290, 200), True),
    ("under the sound button", (560, 40, 100, 200), True),
    ("too wide to clear the arrow at the smallest size", (100, 100, 695, 300), False),
]


class Fit(unittest.TestCase):
    def test_cases(self):
        for name, (x, y, w, h), fitted in CASES:
            with self.subTest(name):
                place, _ = spot((x, y, w, h))
                moved = "scaleX" in place or "x" in place or "y" in place
                self.assertEqual(moved, fitted, place)
                if fitted:
                    self.assertGreaterEqual(place.get("scaleX", 1), fit.MIN_SCALE)
                    b = shown(place, (x, y, x + w, y + h))
                    self.assertTrue(cl.inside(b, cl.ROOM, 0), b)
                    for z in fit.ZONES:
                        self.assertFalse(cl.overlap(cl._grow(b, -cl.SLACK), z), (b, z))

    def test_the_dim_still_covers_the_room(self):
        place, inner = spot((200, 120, 540, 260))
        self.assertLess(place["scaleX"], 1)
        r = inner.items[0]["shape"][0]["rect"]
        b = shown(place, (r[0], r[1], r[0] + r[2], r[1] + r[3]))
        self.assertTrue(b[0] <= cl.ROOM[0] and b[1] <= cl.ROOM[1] and b[2] >= cl.ROOM[2] and b[3] >= cl.ROOM[3], b)


if __name__ == "__main__":
    unittest.main()
