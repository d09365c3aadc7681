"""The drawn clues and the art checks follow the levels' facts: with a lock's
numbers changed in the facts (as a changed C++ table would export them), the
art made from the SVG sources shows the new numbers (its template fields)
and its checks want them; with a lock's gate emptied, it has no lamp of
clues to wait on.

    clues_follow_facts.py FACTS_DIR     # the build's level_facts folder
"""
import copy
import json
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "artgen"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "artsvg"))

import check_art  # noqa: E402
import facts  # noqa: E402
import import_svg  # noqa: E402

FACTS_DIR = None
ART = [os.path.join(HERE, "..", "..", "art")]

# The locks whose numbers change: (level, room, spot) -> the faces of its
# dials (level 3's rule records leave them to the art: its dial clips'
# frames, art/level3/L3Dial*.svg)
LOCKS = {(1, 1, 6): None, (2, 4, 5): None, (3, 3, 8): 9, (3, 1, 3): 8}
# (level, room, spot) whose lock waits on no clue in the changed facts: the
# table's gate emptied, and with it the clue lamp the game would ask for
UNGATED = {(2, 1, 3)}


def real_docs():
    docs = {}
    for name in ("level1", "level2", "level3", "game"):
        with open(os.path.join(FACTS_DIR, name + ".json")) as f:
            docs[name] = json.load(f)
    return docs


def solution_of(docs, n, room, k):
    """A lock's numbers as the facts hold them (the list itself, to change in
    place) and its faces: a DialLock's solution, or a rule spot's Dials step."""
    lv = docs["level%d" % n]
    if lv["rules"] is None:
        p = next(s for s in lv["spots"] if (s["room"], s["spot"]) == (room, k))["pattern"]
        return p["solution"], p["faces"]
    spot = next(s for s in lv["rules"]["spots"] if (s["room"], s["spot"]) == (room, k))
    steps = facts.rule_steps(spot["inner"], "Dials")
    assert len(steps) == 1
    return steps[0]["solution"], LOCKS[(n, room, k)]


def real_numbers(n, room, k):
    return list(solution_of(real_docs(), n, room, k)[0])


def changed_numbers(n, room, k):
    """Every dial one face on from the real table's, wrapping as the dial does:
    each number differs from the real one, and none lies beyond the lock's
    faces, whatever the table says."""
    numbers, faces = solution_of(real_docs(), n, room, k)
    return [v % faces + 1 for v in numbers]


def changed_docs():
    """The real facts with each of LOCKS's numbers changed."""
    docs = copy.deepcopy(real_docs())
    for (n, room, k) in LOCKS:
        numbers = solution_of(docs, n, room, k)[0]
        numbers[:] = changed_numbers(n, room, k)
    for (n, room, k) in UNGATED:
        lv = docs["level%d" % n]
        spot = next(s for s in lv["spots"] if (s["room"], s["spot"]) == (room, k))
        assert spot["pattern"]["gate"]
        spot["pattern"]["gate"] = []
        lamp = "a%d:Clip%d/m%d/" % (room, room, k)
        spot["artNeeds"] = [r for r in spot["artNeeds"] if not r["path"].endswith(":clueMark")]
        lv["artNeeds"] = [r for r in lv["artNeeds"] if not (r["path"].startswith(lamp) and
                                                             r["path"].endswith(":clueMark"))]
        clip = next(c["path"] for c in docs["game"]["levels"] if c["level"] == n)
        docs["game"]["artNeeds"] = [r for r in docs["game"]["artNeeds"] if not (
            r["path"].startswith(clip + "/" + lamp) and r["path"].endswith(":clueMark"))]
    return docs


def texts(out, file, symbol):
    with open(os.path.join(out, file)) as f:
        for s in json.load(f)["symbols"]:
            if s["name"] == symbol:
                return [it["text"] for it in s["items"] if "text" in it]
    raise KeyError(symbol)


def children(out, file, symbol):
    with open(os.path.join(out, file)) as f:
        for s in json.load(f)["symbols"]:
            if s["name"] == symbol:
                return [it.get("name") for it in s["items"]]
    raise KeyError(symbol)


def all_texts(out, file):
    with open(os.path.join(out, file)) as f:
        return {it["text"] for s in json.load(f)["symbols"] for it in s.get("items", []) if "text" in it}


class CluesFollowFacts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="artfacts_")
        cls.real = os.path.join(cls.tmp, "real")
        cls.changed = os.path.join(cls.tmp, "changed")
        for out, docs in ((cls.real, real_docs()), (cls.changed, changed_docs())):
            facts.use(docs)
            import_svg.write(import_svg.build(ART), ART, out)

    @classmethod
    def tearDownClass(cls):
        facts.use(real_docs())
        shutil.rmtree(cls.tmp)

    def check(self, art, docs):
        facts.use(docs)
        return check_art.check_dir(art)

    def test_each_art_passes_the_checks_of_its_own_facts(self):
        self.assertEqual(self.check(self.real, real_docs()), [])
        self.assertEqual(self.check(self.changed, changed_docs()), [])

    def test_the_changed_numbers_are_other_numbers_on_the_same_dials(self):
        for lock, faces in LOCKS.items():
            real, changed = real_numbers(*lock), changed_numbers(*lock)
            faces = faces or solution_of(real_docs(), *lock)[1]
            with self.subTest(lock=lock):
                self.assertEqual(len(changed), len(real))
                self.assertTrue(all(a != b for a, b in zip(real, changed)), (real, changed))
                self.assertTrue(all(1 <= v <= faces for v in changed), changed)

    def test_the_real_art_fails_the_checks_of_changed_facts(self):
        errors = self.check(self.real, changed_docs())
        # level 3's cupboard tag carries its lock's numbers
        want = "cupboard's numbers %s" % changed_numbers(3, 3, 8)
        self.assertTrue(any(want in e for e in errors), (want, errors))

    def test_level1_moon_clue_shows_the_tables_numbers(self):
        for art, numbers in ((self.real, real_numbers(1, 1, 6)), (self.changed, changed_numbers(1, 1, 6))):
            want = [str(v) for v in numbers] + ["first %d, then %d" % tuple(numbers)]
            self.assertEqual(texts(art, "level1.json", "L1Closeup3")[1:], want)

    def test_level2_torn_card_and_notice_board_share_the_bolt_safes_numbers(self):
        real, changed = real_numbers(2, 4, 5), changed_numbers(2, 4, 5)
        card = texts(self.changed, "level2.json", "L2Closeup1")
        # the card keeps the first and the last number; the middle one is on the board
        self.assertIn(str(changed[0]), card)
        self.assertIn(str(changed[2]), card)
        self.assertNotIn(str(real[0]), card)
        self.assertNotIn(str(real[2]), card)
        board = all_texts(self.changed, "level2.json")
        self.assertIn("Middle dial: %d" % changed[1], board)
        self.assertNotIn("Middle dial: %d" % real[1], board)
        self.assertIn("Middle dial: %d" % real[1], all_texts(self.real, "level2.json"))

    def test_level3_fuse_box_screen_shows_the_safes_numbers(self):
        # the screen lit, as the room shows the box with its fuse in
        for art, numbers in ((self.real, real_numbers(3, 1, 3)), (self.changed, changed_numbers(3, 1, 3))):
            self.assertEqual(texts(art, "level3.json", "L3R1S4"),
                             ["SAFE", "POWER", "SAFE"] + [str(v) for v in numbers] + ["POWER"])

    def test_a_lock_with_no_gate_shows_no_clue_lamp(self):
        self.assertIn("clueMark", children(self.real, "level2.json", "L2R1S3Inner"))
        self.assertNotIn("clueMark", children(self.changed, "level2.json", "L2R1S3Inner"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    FACTS_DIR = sys.argv.pop(1)
    unittest.main()
