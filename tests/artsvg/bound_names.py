"""A name the game binds to, gone from the art's sources (an artist renamed
or deleted the element), stops the import: the art checks name the symbol
and the child, and the importer the file it is drawn in.

    bound_names.py FACTS_DIR
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "..", "art")
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "artsvg"))

import import_svg  # noqa: E402

FACTS_DIR = None


class BoundNames(unittest.TestCase):
    def test_a_name_gone_from_its_file_stops_the_import(self):
        # (file, the label taken away, words of the message)
        cases = [("shell/GAME_MC.svg", "mainloadmc", ["symbol 'GAME_MC'", "'mainloadmc'"]),
                 ("level2/L2R1S3Inner.svg", "clueMark", ["L2R1S3Inner", "clueMark"])]
        for rel, label, words in cases:
            with self.subTest(rel):
                tmp = tempfile.mkdtemp(prefix="artsvg_names_")
                try:
                    art = os.path.join(tmp, "art")
                    shutil.copytree(ART, art)
                    p = os.path.join(art, rel)
                    with open(p) as f:
                        text = f.read()
                    self.assertIn('inkscape:label="%s"' % label, text)
                    with open(p, "w") as f:
                        f.write(text.replace('inkscape:label="%s"' % label, 'inkscape:label="renamed"'))
                    err = io.StringIO()
                    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                        rc = import_svg.main(["--out", os.path.join(tmp, "out"), "--facts", FACTS_DIR, "--art", art])
                    self.assertEqual(rc, 1)
                    msg = err.getvalue()
                    for w in words + ["drawn in " + p]:
                        self.assertIn(w, msg)
                    self.assertFalse(os.path.exists(os.path.join(tmp, "out", "package.json")))
                finally:
                    shutil.rmtree(tmp)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    FACTS_DIR = sys.argv.pop(1)
    unittest.main()
