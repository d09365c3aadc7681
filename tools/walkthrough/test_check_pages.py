"""The page check finds the faults it is there for, on doctored copies of
the built pages: a step left out, a picture missing or not as shipped, a
wrong code.

  test_check_pages.py FACTS_DIR PAGES_DIR"""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_pages  # noqa: E402
import check_pages  # noqa: E402

FACTS, PAGES = sys.argv[1], sys.argv[2]


def drop_step(text):
    return re.sub(r'<li id="step-2">.*?</li>\n', "", text, count=1, flags=re.S)


def wrong_code(text):
    # The first dial code on the page, with its first face changed.
    return re.sub(r"faces (\d+) \u00b7", lambda m: "faces %d \u00b7" % (int(m.group(1)) % 9 + 1), text, count=1)


def second_list(text):
    return text.replace("</main>", "<ol><li>extra</li></ol></main>")


class CheckPages(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.pages = os.path.join(self.dir, "pages")
        shutil.copytree(PAGES, self.pages)
        self.facts = build_pages.load(FACTS, 1)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def doctor(self, change):
        path = os.path.join(self.pages, "level1.html")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = change(text)
        self.assertNotEqual(changed, text, "the change did not apply")
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)

    def test_the_built_pages_pass(self):
        for n in build_pages.levels(FACTS):
            self.assertEqual(check_pages.check_level(build_pages.load(FACTS, n), self.pages), [])

    def test_faults_are_found(self):
        cases = [
            (drop_step, "steps listed"),
            (wrong_code, "does not say"),
            (second_list, "ordered lists"),
        ]
        for change, fault in cases:
            with self.subTest(fault=fault):
                self.tearDown()
                self.setUp()
                self.doctor(change)
                faults = check_pages.check_level(self.facts, self.pages)
                self.assertTrue(any(fault in f for f in faults), faults)

    def test_a_bad_picture_is_found(self):
        def wider(path):
            # A lossy WebP's width, in its frame header, one pixel more.
            with open(path, "r+b") as f:
                f.seek(26)
                width = int.from_bytes(f.read(2), "little")
                f.seek(26)
                f.write((width + 1).to_bytes(2, "little"))

        def png(path):
            # The runner's own format, which the pages no longer ship.
            with open(path, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x020\x00\x00\x01P\x08\x02\x00\x00\x00")

        def cut(path):
            with open(path, "r+b") as f:
                f.truncate(20)

        cases = [
            (os.remove, "is missing"),
            (png, "is not a WebP picture"),
            (cut, "is not a WebP picture"),
            (wider, "is 561x336"),
        ]
        for change, fault in cases:
            with self.subTest(fault=fault):
                self.tearDown()
                self.setUp()
                change(os.path.join(self.pages, "level1", "step05.webp"))
                faults = check_pages.check_level(self.facts, self.pages)
                self.assertTrue(any("step 5: picture level1/step05.webp " + fault in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
