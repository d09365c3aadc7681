"""How the art tools read the levels' facts, on small fixtures: a broken
export stops the build with the file named, each pattern variant gets its
own name, a rule program is searched into its child views, and a spot's art
needs split into what its checks look at."""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "artgen"))

import check_art  # noqa: E402
import check_layout  # noqa: E402
import facts  # noqa: E402


def level(n, **extra):
    doc = {"format": 1, "level": n, "items": 0, "rooms": [], "windows": [], "spots": [], "rules": None,
           "artNeeds": []}
    doc.update(extra)
    return doc


def docs(**levels):
    out = {"level%d" % n: level(n) for n in (1, 2, 3)}
    out.update(levels)
    out["game"] = {"format": 1, "levels": [{"level": n, "path": ""} for n in (1, 2, 3)], "artNeeds": []}
    return out


def need(path, labels=(), kind="clip"):
    return {"path": path, "labels": list(labels), "kind": kind}


class Export(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="facts_test_")
        for name, doc in docs().items():
            with open(os.path.join(self.dir, name + ".json"), "w") as f:
                json.dump(doc, f)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def stops(self, name, text):
        """Reading the folder stops the build with a message naming the file."""
        with self.assertRaises(SystemExit) as e:
            facts.use_dir(self.dir)
        self.assertIn(name, str(e.exception))
        self.assertIn(text, str(e.exception))

    def test_a_whole_export_is_read(self):
        facts.use_dir(self.dir)
        self.assertEqual(facts.level(2)["level"], 2)
        self.assertEqual(facts.LEVELS, (1, 2, 3))  # as game.json lists them

    def test_a_missing_file_names_the_target_that_writes_it(self):
        os.remove(os.path.join(self.dir, "game.json"))
        self.stops("game.json", "level_facts target")

    def test_a_cut_off_file_stops_the_build(self):
        with open(os.path.join(self.dir, "level2.json"), "w") as f:
            f.write('{"format": 1, "spots": [')
        self.stops("level2.json", "cannot be read")

    def test_another_format_stops_the_build(self):
        with open(os.path.join(self.dir, "level3.json"), "w") as f:
            json.dump(dict(level(3), format=2), f)
        self.stops("level3.json", "format 2")


class PatternNames(unittest.TestCase):
    CASES = [
        ({"kind": "ItemLock", "panel": False, "replayFrom": ""}, "lock"),
        ({"kind": "ItemLock", "panel": True, "replayFrom": ""}, "panel_lock"),
        ({"kind": "ItemLock", "panel": False, "replayFrom": "a3"}, "replay"),
        ({"kind": "DialLock", "panel": True}, "dial"),
        ({"kind": "DialLock", "panel": False}, "dial_open"),
        ({"kind": "PressOrder", "panel": True}, "press_panel"),
        ({"kind": "PressOrder", "panel": False}, "press_open"),
        ({"kind": "TwoStep", "first": {"item": 0}, "second": {"item": 0}}, "two_tap"),
        ({"kind": "TwoStep", "first": {"item": 0}, "second": {"item": 27}}, "two_item"),
        ({"kind": "TwoStep", "first": {"item": 16}, "second": {"item": 15}}, "two_items"),
        ({"kind": "TapTrigger"}, "tap"),
        ({"kind": "ViewClue"}, "view"),
        ({"kind": "PickupSpot"}, "loose"),
        ({"kind": "ExitDoor"}, "door"),
    ]

    def test_each_variant_has_its_name(self):
        for pattern, name in self.CASES:
            with self.subTest(name):
                self.assertEqual(facts.pattern_name({"pattern": pattern}), name)

    def test_every_named_variant_but_the_still_ones_moves(self):
        for _, name in self.CASES:
            with self.subTest(name):
                self.assertEqual(name in check_art.MOVES, name not in ("view", "loose"))


class Rules(unittest.TestCase):
    PROGRAM = [
        {"label": "a1", "steps": [{"step": "Show", "label": "a1"}, {"step": "Dials", "solution": [1, 2]},
                                  {"step": "ChildView", "path": "m1_2", "program": [
                                      {"label": "a1", "steps": [{"step": "Dials", "solution": [3]}]}]}]},
        {"label": "a2", "steps": [{"step": "Reveal", "items": [4]}]},
    ]

    def test_steps_are_found_in_child_views_too(self):
        self.assertEqual([s["solution"] for s in facts.rule_steps(self.PROGRAM, "Dials")], [[1, 2], [3]])
        self.assertEqual(facts.rule_steps(self.PROGRAM, "Tiles"), [])


class SpotParts(unittest.TestCase):
    SPOT = {"room": 1, "spot": 6, "artNeeds": [
        need("", ["a1", "a2"]), need("a2:m6_1", ["a1", "a2", "a3", "a4"]), need("a2:m6_1/a1:clickmc"),
        need("a2:m6_1/a2:c1"), need("a2:m6_1/a2:c2"), need("a2:m6_1/a2:clueMark", ["dim", "lit"]),
        need("a2:m6_1/a4:obj26_0"), need("a1:m6_2", ["a1", "a2"]), need("a1:m6_2/obj26_0")]}

    def test_a_dial_lock_splits_into_what_is_tapped_where_the_item_lies_and_its_room_view(self):
        parts = check_art.spot_parts(self.SPOT)
        self.assertEqual(parts["inner"], "a2:m6_1")
        self.assertEqual(parts["labels"], ["a1", "a2", "a3", "a4"])
        # the clue lamp is no tap target; the item is told apart
        self.assertEqual(parts["children"], [("a1", "clickmc"), ("a2", "c1"), ("a2", "c2")])
        self.assertEqual(parts["final"], "a4")
        self.assertEqual((parts["view"], parts["view_labels"]), ("a1:m6_2", ["a1", "a2"]))

    def test_a_spot_with_no_room_view_says_so(self):
        spot = dict(self.SPOT, artNeeds=[n for n in self.SPOT["artNeeds"] if not n["path"].startswith("a1:")])
        parts = check_art.spot_parts(spot)
        self.assertEqual((parts["view"], parts["view_labels"]), (None, []))


class RoomArrows(unittest.TestCase):
    def tearDown(self):
        facts.use(None)

    def test_a_room_shows_the_arrows_that_lead_somewhere(self):
        def room(left, right):
            return {"arrows": {"left": {"leadsTo": left}, "right": {"leadsTo": right}, "up": {"leadsTo": ""},
                               "down": {"leadsTo": ""}}}
        rooms = [room("", "a2"), room("a1", "a3"), room("a2", "")]
        facts.use(docs(level2=level(2, rooms=rooms)))
        self.assertEqual(check_layout.room_arrows(2), ["R", "LR", "L"])



class ItemNames(unittest.TestCase):
    """The art's pictures by item number follow the names the content exports."""
    NAMES = [{"n": 1, "name": "spanner"}, {"n": 2, "name": "door_key"}]

    def setUp(self):
        facts.use(docs(level2=level(2, items=2, itemNames=self.NAMES, flagNames=[{"n": 1, "name": "lathe_on"}])))

    def tearDown(self):
        facts.use(None)

    def test_names_and_numbers_look_each_other_up(self):
        self.assertEqual(facts.item_names(2), {1: "spanner", 2: "door_key"})
        self.assertEqual((facts.item(2, "door_key"), facts.flag(2, "lathe_on")), (2, 1))
        with self.assertRaises(KeyError):
            facts.item(2, "lathe_on")

    def test_pictures_named_after_the_items_with_one_prefix_pass(self):
        facts.check_item_art(2, [None, "ws_spanner", "ws_door_key"])
        facts.check_item_art(2, [None, "spanner", "door_key"])

    def test_pictures_out_of_step_with_the_names_stop_the_build(self):
        for art, text in (([None, "ws_door_key", "ws_spanner"], "1 ws_door_key (named spanner)"),
                          ([None, "ws_spanner", "door_key"], "2 door_key (named door_key)"),
                          ([None, "ws_spanner"], "draws 1 items, its facts have 2")):
            with self.subTest(art=art):
                with self.assertRaises(SystemExit) as e:
                    facts.check_item_art(2, art)
                self.assertIn(text, str(e.exception))

    def test_an_unnamed_item_stops_the_build(self):
        facts.use(docs(level2=level(2, items=3, itemNames=self.NAMES)))
        with self.assertRaises(SystemExit) as e:
            facts.check_item_art(2, [None, "spanner", "door_key", "mallet"])
        self.assertIn("wants 1..3", str(e.exception))


if __name__ == "__main__":
    unittest.main()
