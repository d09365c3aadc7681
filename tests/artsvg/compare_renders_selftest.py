#!/usr/bin/env python3
"""The renderer comparison on a small package and its hand-made SVG
sources (fixture/, with facts of one level): as they are they match; a
shape moved, a child's paint, a text's weight, the facts' gate changed or
not given are reported, naming both pictures; a child file missing or a
field naming no fact stops it; a part missing from a big picture is found
by its block though the whole barely changes.

    compare_renders_selftest.py PATH/TO/latchkey
"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare_renders as cr  # noqa: E402

import cairo  # noqa: E402

LATCHKEY = None
FIXTURE = os.path.join(HERE, "fixture")


def edit(path, old, new):
    with open(path) as f:
        text = f.read()
    assert old in text, (path, old)
    with open(path, "w") as f:
        f.write(text.replace(old, new, 1))


class Fixture(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="compare_renders.")
        self.svg = os.path.join(self.work, "svg")
        shutil.copytree(os.path.join(FIXTURE, "svg"), self.svg)
        self.out = os.path.join(self.work, "out")

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_compare(self, facts=os.path.join(FIXTURE, "facts")):
        err = os.path.join(self.work, "err.txt")
        saved = sys.stderr
        with open(err, "w") as sys.stderr:
            status = cr.main(["--latchkey", LATCHKEY, "--art", os.path.join(FIXTURE, "art"), "--svg", self.svg,
                              "--out", self.out] + (["--facts", facts] if facts else []))
        sys.stderr = saved
        with open(err) as f:
            return status, f.read()

    def test_sources_as_they_are_match(self):
        status, err = self.run_compare()
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        # frame 1 of every symbol and Badge's labelled frame
        for name in ("Badge.f1", "Badge.f2", "Gem.f1", "Clue.f1"):
            for kind in ("svg", "game"):
                self.assertTrue(os.path.exists(os.path.join(self.out, "%s.%s.png" % (name, kind))), name)

    def test_faults_are_reported_with_both_pictures(self):
        badge = os.path.join("ui", "Badge.svg")
        cases = [
            # what is changed, the picture that fails, what its report says
            ("a shape moved on a labelled frame", badge,
             '<g inkscape:label="lamp" transform="translate(-36,0)">\n      <circle cx="0" cy="0" r="12" fill="url(#lit)"/>',
             '<g inkscape:label="lamp" transform="translate(-28,0)">\n      <circle cx="0" cy="0" r="12" fill="url(#lit)"/>',
             "Badge frame 2", "of its pixels differ by more than"),
            ("a child's paint", os.path.join("parts", "Gem.svg"), 'stop-color="#1f5f9a"', 'stop-color="#9a1f1f"',
             "Gem frame 1", "of its pixels differ by more than"),
            ("a text no longer bold", badge, 'font-weight="bold"', 'font-weight="normal"',
             "Badge frame 1", "texts: the game's draw"),
        ]
        for what, path, old, new, picture, says in cases:
            with self.subTest(what):
                shutil.rmtree(self.svg)
                shutil.copytree(os.path.join(FIXTURE, "svg"), self.svg)
                edit(os.path.join(self.svg, path), old, new)
                status, err = self.run_compare()
                self.assertEqual(status, 1, err)
                self.assertIn("%s differs: " % picture, err)
                self.assertIn(says, err)
                name = picture.replace(" frame ", ".f")
                for kind in ("svg", "game", "diff"):
                    png = os.path.join(self.out, "%s.%s.png" % (name, kind))
                    self.assertIn(png, err)
                    self.assertTrue(os.path.exists(png), png)

    def test_fields_and_conditions_follow_the_facts(self):
        # the lock's gate off: the source's other lamp stands, not the one the package draws
        facts = os.path.join(self.work, "facts")
        shutil.copytree(os.path.join(FIXTURE, "facts"), facts)
        edit(os.path.join(facts, "level1.json"), '"gate": true', '"gate": false')
        for what, facts_dir, says in [
            ("the gate off", facts, "Clue frame 1 differs: 2.33% of its pixels"),
            ("no facts: the fields drawn as written", None, "Clue frame 1 differs: texts: "),
        ]:
            with self.subTest(what):
                status, err = self.run_compare(facts_dir)
                self.assertEqual(status, 1, err)
                self.assertIn(says, err)
                self.assertEqual(err.count(" differs: "), 1, err)

    def test_a_field_that_names_no_fact_stops_with_the_file(self):
        edit(os.path.join(self.svg, "level1", "Clue.svg"), "{a1.m3.solution.2}", "{a1.m9.solution.2}")
        status, err = self.run_compare()
        self.assertEqual(status, 2, err)
        self.assertIn("Clue.svg: the template field {a1.m9.solution.2} names no fact", err)

    def test_a_missing_child_file_stops_with_its_name(self):
        os.remove(os.path.join(self.svg, "parts", "Gem.svg"))
        status, err = self.run_compare()
        self.assertEqual(status, 2, err)
        self.assertIn("cannot draw Badge frame 1: ", err)
        self.assertIn("Badge.svg: <image> names ../parts/Gem.svg, which is not among the sources", err)


class Measures(unittest.TestCase):
    def picture(self, path, holes):
        s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 400, 400)
        c = cairo.Context(s)
        c.set_source_rgb(0.6, 0.4, 0.2)
        c.paint()
        c.set_source_rgb(0.1, 0.1, 0.1)
        for x, y, w, h in holes:
            c.rectangle(x, y, w, h)
        c.fill()
        s.write_to_png(path)

    def test_a_small_part_missing_fails_by_its_block(self):
        work = tempfile.mkdtemp(prefix="compare_renders.")
        try:
            a, b = os.path.join(work, "a.png"), os.path.join(work, "b.png")
            self.picture(a, [(203, 203, 16, 16)])
            self.picture(b, [])
            m = cr.compare(a, b)
            self.assertLess(m["share"], cr.SHARE)  # too little of the whole to fail on its own
            self.assertFalse(m["ok"])
            self.assertIn("block at (200, 200)", m["why"])
            # a thin line of one pixel's difference is antialiasing, not a part
            self.picture(a, [(100, 0, 1, 400)])
            self.assertTrue(cr.compare(a, b)["ok"], cr.compare(a, b)["why"])
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    LATCHKEY = sys.argv.pop(1)
    unittest.main()
