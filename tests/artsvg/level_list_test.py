"""The importer takes the levels from the facts' game.json: the symbol files
are one per listed level, and a level the facts list with no sources to
make it from stops the import, naming the folder it looks for."""
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artsvg"))

import import_svg  # noqa: E402
import facts  # noqa: E402  (tools/artgen's, on the path import_svg gives)

EMPTY = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" '
         'xmlns:lk="https://latchkey.games/ns/art/1" lk:frames="1"><g inkscape:groupmode="layer" lk:frame="1"/></svg>')


def docs(levels):
    out = {"level%d" % n: {"format": 1, "level": n} for n in levels}
    out["game"] = {"format": 1, "levels": [{"level": n, "path": "", "title": "T%d" % n} for n in levels],
                   "artNeeds": []}
    return out


class LevelList(unittest.TestCase):
    def setUp(self):
        self.art = tempfile.mkdtemp(prefix="artsvg_levels_")
        for folder, name in (("ui", "U"), ("shell", "S"), ("level1", "L1"), ("level3", "L3")):
            os.makedirs(os.path.join(self.art, folder))
            with open(os.path.join(self.art, folder, name + ".svg"), "w") as f:
                f.write(EMPTY)

    def tearDown(self):
        facts.use(None)
        shutil.rmtree(self.art)

    def test_the_files_follow_the_list(self):
        facts.use(docs([1, 3]))
        self.assertEqual(import_svg.files(), ["ui.json", "shell.json", "level1.json", "level3.json"])
        pkg = import_svg.build([self.art])
        self.assertEqual({f: [s["name"] for s in syms] for f, syms in pkg.items()},
                         {"ui.json": ["U"], "shell.json": ["S"], "level1.json": ["L1"], "level3.json": ["L3"]})
        self.assertEqual(facts.title(3), "T3")

    def test_a_level_without_sources_stops_the_import(self):
        facts.use(docs([1, 9]))
        with self.assertRaises(import_svg.ArtError) as e:
            import_svg.build([self.art])
        self.assertIn("level9", str(e.exception))


if __name__ == "__main__":
    unittest.main()
