"""The art generator takes its levels from the facts' game.json: the symbol
files, the level holder and the level end's door have one per listed level,
and a level the facts list with no package to draw it stops the build,
naming the package it looks for."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artgen"))

import build_art  # noqa: E402
import facts  # noqa: E402
import level_art  # noqa: E402


def docs(levels):
    out = {"level%d" % n: {"format": 1, "level": n} for n in levels}
    out["game"] = {"format": 1, "levels": [{"level": n, "path": "", "title": "T%d" % n} for n in levels],
                   "artNeeds": []}
    return out


class LevelList(unittest.TestCase):
    def tearDown(self):
        facts.use(None)

    def test_the_files_follow_the_list(self):
        facts.use(docs([1, 2]))
        self.assertEqual(build_art.files(), ["ui.json", "shell.json", "level1.json", "level2.json"])
        self.assertEqual(facts.title(2), "T2")

    def test_each_level_is_drawn_by_its_package(self):
        facts.use(docs([1, 3]))
        self.assertEqual([(n, m.__name__) for n, m in level_art.levels()], [(1, "level1.level"), (3, "level3.level")])

    def test_a_level_without_a_package_stops_the_build(self):
        facts.use(docs([1, 9]))
        with self.assertRaises(SystemExit) as e:
            level_art.levels()
        self.assertIn("level 9", str(e.exception))
        self.assertIn("level9/", str(e.exception))


if __name__ == "__main__":
    unittest.main()
