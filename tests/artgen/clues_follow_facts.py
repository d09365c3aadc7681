"""The drawn clues and the art checks follow the levels' facts: with a lock's
numbers changed in the facts (as a changed C++ table would export them), the
generator draws the new numbers and its checks want them; with a lock's gate
emptied, it draws no lamp of clues to wait on.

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

import build_art  # noqa: E402
import check_art  # noqa: E402
import facts  # noqa: E402

FACTS_DIR = None

# (level, room, spot) -> numbers that differ from the real table's, with no
# face beyond the lock's own
CHANGED = {(1, 1, 6): [5, 2], (2, 4, 5): [4, 9, 1], (3, 3, 8): [2, 8, 4], (3, 1, 3): [5, 2, 7, 4]}
# (level, room, spot) whose lock waits on no clue in the changed facts: the
# table's gate emptied, and with it the clue lamp the game would ask for
UNGATED = {(2, 1, 3)}


def real_docs():
    docs = {}
    for name in ("level1", "level2", "level3", "game"):
        with open(os.path.join(FACTS_DIR, name + ".json")) as f:
            docs[name] = json.load(f)
    return docs


def changed_docs():
    """The real facts with CHANGED's numbers put in: a DialLock's solution, or
    a rule spot's Dials step."""
    docs = copy.deepcopy(real_docs())
    for (n, room, k), numbers in CHANGED.items():
        lv = docs["level%d" % n]
        if lv["rules"] is None:
            spot = next(s for s in lv["spots"] if (s["room"], s["spot"]) == (room, k))
            assert spot["pattern"]["solution"] != numbers
            spot["pattern"]["solution"] = numbers
        else:
            spot = next(s for s in lv["rules"]["spots"] if (s["room"], s["spot"]) == (room, k))
            steps = facts.rule_steps(spot["inner"], "Dials")
            assert len(steps) == 1 and steps[0]["solution"] != numbers
            steps[0]["solution"] = numbers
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
            build_art.write(build_art.build(), out)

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

    def test_the_real_art_fails_the_checks_of_changed_facts(self):
        errors = self.check(self.real, changed_docs())
        # level 3's cupboard tag carries its lock's numbers
        self.assertTrue(any("cupboard's numbers [2, 8, 4]" in e for e in errors), errors)

    def test_level1_moon_clue_shows_the_tables_numbers(self):
        self.assertEqual(texts(self.real, "level1.json", "L1Closeup3")[1:], ["3", "6", "first 3, then 6"])
        self.assertEqual(texts(self.changed, "level1.json", "L1Closeup3")[1:], ["5", "2", "first 5, then 2"])

    def test_level2_torn_card_and_notice_board_share_the_bolt_safes_numbers(self):
        card = texts(self.changed, "level2.json", "L2Closeup1")
        self.assertIn("4", card)
        self.assertIn("1", card)
        self.assertNotIn("6", card)
        board = all_texts(self.changed, "level2.json")
        self.assertIn("Middle dial: 9", board)
        self.assertNotIn("Middle dial: 10", board)
        self.assertIn("Middle dial: 10", all_texts(self.real, "level2.json"))

    def test_level3_fuse_box_screen_shows_the_safes_numbers(self):
        # the screen lit, as the room shows the box with its fuse in
        self.assertEqual(texts(self.real, "level3.json", "L3R1S4"), ["SAFE", "POWER", "SAFE", "3", "6", "1", "2", "POWER"])
        self.assertEqual(texts(self.changed, "level3.json", "L3R1S4"),
                         ["SAFE", "POWER", "SAFE", "5", "2", "7", "4", "POWER"])

    def test_a_lock_with_no_gate_shows_no_clue_lamp(self):
        self.assertIn("clueMark", children(self.real, "level2.json", "L2R1S3Inner"))
        self.assertNotIn("clueMark", children(self.changed, "level2.json", "L2R1S3Inner"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    FACTS_DIR = sys.argv.pop(1)
    unittest.main()
