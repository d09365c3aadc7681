"""The importer on small hand-made sources: what each part of an SVG becomes
in the package, that the package written out again reads back the same, and
that a damaged or mislabelled file stops it, naming the file and the element."""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "artsvg"))

import export_svg  # noqa: E402
import import_svg  # noqa: E402
import facts  # noqa: E402  (tools/artgen's, on the path import_svg gives)

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" xmlns:lk="https://latchkey.games/ns/art/1" '
        'viewBox="0 0 100 100" %s>')

# a room of four frames: a lock whose clue is a template field and whose
# lamp stands under a condition, a door that tweens open, a masked picture
# of another file, a gradient and a touch pad
ROOM = HEAD % 'lk:frames="4" lk:stopped="true" lk:stops="4"' + '''
 <defs>
  <linearGradient id="wood" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="50">
   <stop offset="0" stop-color="#804020"/><stop offset="1" stop-color="#402010" stop-opacity="0.5"/>
  </linearGradient>
  <radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="5" cy="6" r="7" fx="1" fy="2" fr="3">
   <stop offset="0" stop-color="#fff"/>
  </radialGradient>
  <clipPath id="window" clipPathUnits="userSpaceOnUse"><rect x="10" y="10" width="80" height="40"/></clipPath>
 </defs>
 <g inkscape:groupmode="layer" inkscape:label="a1" lk:frame="1">
  <g id="door" inkscape:label="door" transform="translate(20,30)" lk:tween="true">
   <g id="doorArt">
    <rect x="0" y="0" width="30" height="50" rx="2" fill="url(#wood)" stroke="#000000" stroke-width="1.5"
          stroke-linejoin="round"/>
    <circle cx="25" cy="25" r="2" fill="url(#glow)" stroke="none"/>
    <path d="m 0 0 l 10 0 l 0 10 z" style="fill:#123456;fill-opacity:0.2;stroke:none"/>
    <rect x="-20" y="-20" width="70" height="90" fill="none" lk:hit-only="true"/>
   </g>
  </g>
  <g id="clue" transform="translate(5,5) scale(2,2)" opacity="0.5">
   <text id="clueText" font-size="12" fill="#f7ead0" font-weight="bold" text-anchor="middle"
         lk:width="40" lk:height="15"><tspan>Dial {a1.m6.solution.1}</tspan><tspan>then {a1.m6.solution.2}</tspan></text>
  </g>
  <g id="lamp" inkscape:label="clueMark" lk:if="a1.m6.gate"><g id="lampArt"><circle cx="0" cy="0" r="3" fill="#ff0"/></g></g>
  <g id="noLamp" inkscape:label="noGate" lk:if="a1.m7.gate"><g id="noLampArt"><circle cx="0" cy="0" r="3" fill="#ff0"/></g></g>
 </g>
 <g inkscape:groupmode="layer" inkscape:label="a2 open" lk:frame="3" style="display:none">
  <use xlink:href="#doorArt" inkscape:label="door" transform="translate(20,30) rotate(-45) scale(0.5,1)"
       lk:key="rotation scaleX"/>
  <g clip-path="url(#window)" lk:mask="true">
   <g id="pic" inkscape:label="view" style="display:none"><image id="picArt" xlink:href="../ui/Other.svg"/></g>
  </g>
 </g>
 <g inkscape:groupmode="layer" inkscape:label="4" lk:frame="4" style="display:none">
  <use xlink:href="#doorArt" inkscape:label="door" transform="translate(20,30) rotate(-45) scale(0.5,1)"/>
 </g>
</svg>
'''
OTHER = HEAD % 'lk:frames="1"' + '''
 <g inkscape:groupmode="layer" inkscape:label="1" lk:frame="1">
  <g id="a"><g id="b"><polygon points="0,0 4,0 4,4" fill="#102030"/><polyline points="0,0 9,9" fill="none" stroke="#fff"/></g></g>
 </g>
</svg>
'''


def docs():
    lock = {"kind": "DialLock", "faces": 8, "solution": [3, 6], "gate": [36]}
    open_lock = {"kind": "DialLock", "faces": 8, "solution": [1], "gate": []}
    return {"game": {"format": 1, "levels": [{"level": 1, "path": "", "title": "The Study"}], "artNeeds": []},
            "level1": {"format": 1, "level": 1, "rules": None,
                       "spots": [{"room": 1, "spot": 6, "pattern": lock}, {"room": 1, "spot": 7, "pattern": open_lock}]}}


class Importer(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="artsvg_test_")
        facts.use(docs())

    def tearDown(self):
        facts.use(None)
        shutil.rmtree(self.tmp)

    def write(self, rel, text, root=None):
        p = os.path.join(root or self.tmp, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
        return p

    def read(self, rel, text, known=("Other",)):
        p = self.write(rel, text)
        return import_svg.Reader(p, 1, set(known) | {"Room"}).read()

    def test_each_part_of_the_file_becomes_the_package_s(self):
        s = self.read("level1/Room.svg", ROOM)
        self.assertEqual({k: v for k, v in s.items() if k != "items"},
                         {"name": "Room", "frames": 4, "labels": {"a1": 1, "a2": 3, "open": 3},
                          "stopped": True, "stops": [4]})
        door, clue, lamp, view = s["items"]
        # the door: a tween from frame 1 to its key on frame 3, where the layer
        # lists what the key sets; it lives to the last frame
        self.assertEqual(door["name"], "door")
        self.assertEqual((door["x"], door["y"], door["tween"]), (20, 30, True))
        self.assertEqual(door["keys"], [{"frame": 3, "rotation": -45, "scaleX": 0.5}])
        self.assertNotIn("to", door)
        wood, knob, corner, pad = door["shape"]
        self.assertEqual(wood, {"rect": [0, 0, 30, 50], "r": 2,
                                "fill": {"linear": [0, 0, 0, 50], "stops": [[0, "#804020"], [1, "#40201080"]]},
                                "stroke": "#000000", "width": 1.5, "cap": "butt"})
        self.assertEqual(knob["fill"], {"radial": [1, 2, 3, 5, 6, 7], "stops": [[0, "#fff"]]})
        # a relative path, as Inkscape writes it, in the game's absolute form
        self.assertEqual(corner, {"path": "M 0 0 L 10 0 L 10 10 Z", "fill": "#12345633"})
        self.assertEqual(pad, {"rect": [-20, -20, 70, 90], "hitOnly": True})
        # the template fields filled from the facts; the text's box and style;
        # shown up to the next layer's frame
        self.assertEqual(clue, {"text": "Dial 3\nthen 6", "size": 12, "color": "#f7ead0", "width": 40, "height": 15,
                                "bold": True, "align": "center", "x": 5, "y": 5, "scaleX": 2, "scaleY": 2,
                                "alpha": 0.5, "to": 2})
        # the lamp of the lock with a gate stands; the one of the lock without is left out
        self.assertEqual(lamp["name"], "clueMark")
        # a picture of another file, masked, hidden, from frame 3 to 3
        self.assertEqual(view, {"clip": "Other", "name": "view", "visible": False,
                                "mask": {"rect": [10, 10, 80, 40]}, "from": 3, "to": 3})

    def test_what_inkscape_does_to_a_picture_is_taken_into_its_points(self):
        # a group moved with its paint on it, a rect turned, a path and a
        # circle scaled: the game keeps the points in the item's coordinates
        body = (HEAD % 'lk:frames="1"' + '<g inkscape:groupmode="layer" lk:frame="1"><g><g id="art">'
                '<g transform="translate(10,20)" style="fill:#ff0000;stroke:#000000;stroke-width:2">'
                '<rect x="0" y="0" width="4" height="2"/>'
                '<rect x="0" y="0" width="4" height="2" transform="rotate(90)" style="stroke:none"/></g>'
                '<path d="M 1 1 H 3 V 5 C 1 1 2 2 3 3 Z" transform="scale(2)" fill="#00ff00"/>'
                '<circle cx="1" cy="1" r="1" transform="matrix(3,0,0,3,1,1)" fill="#0000ff"/>'
                '<rect width="4" height="4" rx="1" transform="rotate(180)" fill="#fff"/>'
                '</g></g></g></svg>')
        rect, turned, path, circle, round_turned = self.read("ui/Moved.svg", body)["items"][0]["shape"]
        self.assertEqual(rect, {"rect": [10, 20, 4, 2], "fill": "#ff0000", "stroke": "#000000", "width": 2,
                                "join": "miter", "cap": "butt"})
        self.assertEqual(turned, {"poly": [10, 20, 10, 24, 8, 24, 8, 20], "fill": "#ff0000"})
        self.assertEqual(path, {"path": "M 2 2 L 6 2 L 6 10 C 2 2 4 4 6 6 Z", "fill": "#00ff00"})
        self.assertEqual(circle, {"circle": [4, 4, 3], "fill": "#0000ff"})
        self.assertTrue(round_turned["path"].startswith("M -1 0 L -3 0 C -3.55 0 -4 -0.45 -4 -1 L -4 -3"),
                        round_turned["path"])
        # a transform on the picture group itself, and on a text in its item:
        # the text's moves the item on every frame, its clone's too
        body = (HEAD % 'lk:frames="2"' + '<g inkscape:groupmode="layer" lk:frame="1">'
                '<g><g id="art" transform="translate(5,0)"><rect width="1" height="1" fill="#fff"/></g></g>'
                '<g transform="translate(10,10)"><text id="t" transform="rotate(90)" lk:width="9" lk:height="9">'
                'A</text></g></g><g inkscape:groupmode="layer" lk:frame="2">'
                '<use xlink:href="#t" transform="translate(20,10)" lk:key="x"/></g></svg>')
        shapes, text = self.read("ui/Moved.svg", body)["items"]
        self.assertEqual(shapes["shape"], [{"rect": [5, 0, 1, 1], "fill": "#fff"}])
        self.assertEqual((text["x"], text["y"], text["rotation"], text["keys"]), (10, 10, 90, [{"frame": 2, "x": 20}]))

    def test_a_clone_moved_where_the_item_holds_still_becomes_a_key(self):
        # frames 1, 2, 3: the clone on 2 stands where the item is (no key);
        # the one on 3 was dragged and made see-through, unmarked
        body = (HEAD % 'lk:frames="3"' +
                '<g inkscape:groupmode="layer" lk:frame="1"><g transform="translate(1,2)"><g id="a"/></g></g>'
                '<g inkscape:groupmode="layer" lk:frame="2"><use xlink:href="#a" transform="translate(1,2)"/></g>'
                '<g inkscape:groupmode="layer" lk:frame="3"><use xlink:href="#a" transform="translate(1,7)" '
                'opacity="0.5"/></g></svg>')
        item = self.read("ui/Dragged.svg", body)["items"][0]
        self.assertEqual(item["keys"], [{"frame": 3, "y": 7, "alpha": 0.5}])

    def test_the_package_written_out_again_reads_back_the_same(self):
        art = os.path.join(self.tmp, "art")
        self.write("level1/Room.svg", ROOM, art)
        self.write("ui/Other.svg", OTHER, art)
        self.write("shell/Shell.svg", HEAD % 'lk:frames="1"' + '<g inkscape:groupmode="layer" lk:frame="1"/></svg>', art)
        self.write("package.json", json.dumps({"stage": {"width": 800}, "root": "Shell"}), art)
        first = import_svg.build([art])
        pkg = os.path.join(self.tmp, "pkg")
        os.makedirs(pkg)
        for name, syms in first.items():
            with open(os.path.join(pkg, name), "w") as f:
                json.dump({"symbols": syms}, f)
        with open(os.path.join(pkg, "package.json"), "w") as f:
            json.dump({"stage": {}, "root": "Shell", "files": list(first)}, f)
        again = os.path.join(self.tmp, "again")
        export_svg.export(pkg, again)
        self.assertEqual(import_svg.build([again]), first)
        self.assertEqual([it["shape"] for it in first["ui.json"][0]["items"]],
                         [[{"poly": [0, 0, 4, 0, 4, 4], "fill": "#102030"},
                           {"line": [0, 0, 9, 9], "stroke": "#fff", "join": "miter", "cap": "butt"}]])

    def test_a_shape_reads_as_svg_draws_it(self):
        # what librsvg and Inkscape draw is what the package gets: a stroke
        # that names no ends or corners is butt and miter (the package's
        # own default is round), a rect's rx and ry each at most half its side
        pill = '<rect x="0" y="0" width="100" height="20" %s fill="#fff"/>'
        cases = [
            ("a stroke without cap or join", '<polyline points="0,0 9,9" fill="none" stroke="#fff"/>',
             {"line": [0, 0, 9, 9], "stroke": "#fff", "join": "miter", "cap": "butt"}),
            ("a round stroke", '<polyline points="0,0 9,9" fill="none" stroke="#fff" stroke-linejoin="round" '
                               'stroke-linecap="round"/>', {"line": [0, 0, 9, 9], "stroke": "#fff"}),
            ("a stroke's ends in its style", '<polyline points="0,0 9,9" style="fill:none;stroke:#fff;'
                                             'stroke-linejoin:bevel;stroke-linecap:square"/>',
             {"line": [0, 0, 9, 9], "stroke": "#fff", "join": "bevel", "cap": "square"}),
            ("no stroke, no ends", '<circle cx="1" cy="1" r="1" fill="#fff"/>', {"circle": [1, 1, 1], "fill": "#fff"}),
            ("a pill: rx and ry half the height", pill % 'rx="10" ry="10"', {"rect": [0, 0, 100, 20], "r": 10, "fill": "#fff"}),
            ("a disc: both past half the side", '<rect width="20" height="20" rx="30" ry="12.5" fill="#fff"/>',
             {"rect": [0, 0, 20, 20], "r": 10, "fill": "#fff"}),
            ("ry alone", pill % 'ry="4"', {"rect": [0, 0, 100, 20], "r": 4, "fill": "#fff"}),
            ("a rect with no height keeps its rx", '<rect width="8" height="-5" rx="2" fill="#fff"/>',
             {"rect": [0, 0, 8, -5], "r": 2, "fill": "#fff"}),
        ]
        for what, shape, want in cases:
            with self.subTest(what):
                body = (HEAD % 'lk:frames="1"' + '<g inkscape:groupmode="layer" lk:frame="1"><g><g id="art">%s'
                        '</g></g></g></svg>' % shape)
                self.assertEqual(self.read("ui/Shape.svg", body)["items"][0]["shape"], [want])

    def test_the_export_says_what_the_game_draws(self):
        # a stroke with the package's round ends, one with butt ends, a pill
        # whose radius is past half its height and a text of two lines
        pkg = os.path.join(self.tmp, "pkg")
        os.makedirs(pkg)
        shapes = [{"line": [0, 0, 9, 9], "stroke": "#fff"}, {"line": [0, 0, 9, 9], "stroke": "#fff", "cap": "butt"},
                  {"rect": [0, 0, 100, 20], "r": 30, "fill": "#fff"}, {"rect": [0, 0, 100, 21], "r": 30, "fill": "#fff"}]
        text = {"text": "Dial\nthree", "size": 10, "color": "#000000", "width": 40, "height": 30, "align": "center"}
        with open(os.path.join(pkg, "ui.json"), "w") as f:
            json.dump({"symbols": [{"name": "Pill", "frames": 1, "items": [{"shape": shapes}, text]}]}, f)
        with open(os.path.join(pkg, "package.json"), "w") as f:
            json.dump({"stage": {}, "root": "Pill", "files": ["ui.json"]}, f)
        out = os.path.join(self.tmp, "svg")
        export_svg.export(pkg, out)
        svg = open(os.path.join(out, "ui", "Pill.svg")).read()
        self.assertIn('stroke="#fff" stroke-linejoin="round" stroke-linecap="round"/>', svg)
        self.assertIn('stroke="#fff" stroke-linejoin="round" stroke-linecap="butt"/>', svg)
        self.assertIn('rx="10" ry="10"', svg)
        self.assertIn('rx="10.5" ry="10.5"', svg)
        self.assertRegex(svg, r'>Dial</tspan><tspan [^>]*>three</tspan></text>')
        back = import_svg.Reader(os.path.join(out, "ui", "Pill.svg"), None, {"Pill"}).read()["items"]
        self.assertEqual(back[0]["shape"], [{"line": [0, 0, 9, 9], "stroke": "#fff"},
                                            {"line": [0, 0, 9, 9], "stroke": "#fff", "cap": "butt"},
                                            {"rect": [0, 0, 100, 20], "r": 10, "fill": "#fff"},
                                            {"rect": [0, 0, 100, 21], "r": 10.5, "fill": "#fff"}])
        self.assertEqual(back[1]["text"], "Dial\nthree")

    def test_a_damaged_or_mislabelled_file_stops_the_import_naming_the_file_and_the_element(self):
        layer = '<g inkscape:groupmode="layer" inkscape:label="%s" lk:frame="%d">%s</g>'
        item = '<g id="it" inkscape:label="c1"><g id="art"><circle cx="0" cy="0" r="1" fill="#fff"/></g></g>'
        cases = [
            ("bad XML", HEAD % 'lk:frames="1"' + layer % ("1", 1, item), ["not readable SVG"]),
            ("two layers claim one frame", HEAD % 'lk:frames="2"' + layer % ("a1", 1, item) + layer % ("a2", 1, "")
             + "</svg>", ["'a2'", "claims frame 1"]),
            ("a clone of nothing", HEAD % 'lk:frames="2"' + layer % ("1", 1, item)
             + layer % ("2", 2, '<use xlink:href="#nothing" inkscape:label="c1"/>') + "</svg>",
             ["<use 'c1'", "'nothing'"]),
            ("a picture of no file of the art", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="m3"><image id="im" xlink:href="../ui/Gone.svg"/></g>') + "</svg>",
             ["<image id=im", "Gone.svg"]),
            ("a field that names no fact", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="t"><text id="tx" lk:width="9" lk:height="9">{a9.m9.solution.1}</text></g>')
             + "</svg>", ["<text id=tx", "{a9.m9.solution.1}"]),
            ("a field past the lock's dials", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="t"><text id="tx" lk:width="9" lk:height="9">{a1.m6.solution.3}</text></g>')
             + "</svg>", ["{a1.m6.solution.3}"]),
            ("a condition on no gate", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g id="g" inkscape:label="clueMark" lk:if="a1.m6.gates"><g id="x"/></g>') + "</svg>",
             ["'clueMark'", "a1.m6.gates"]),
            ("an ellipse turned", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="c1"><g id="art"><ellipse id="e1" rx="2" ry="1" '
                        'transform="rotate(3)"/></g></g>') + "</svg>", ["<ellipse id=e1", "turned"]),
            ("a skewed item", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="c1" transform="skewX(10)"><g id="art"/></g>') + "</svg>",
             ["'c1'", "transform"]),
            ("white space between a text's tspans", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="t"><text id="tx" xml:space="preserve" lk:width="9" lk:height="9">'
                        '<tspan>A</tspan>\n   <tspan>B</tspan></text></g>') + "</svg>",
             ["<text id=tx", "after line 1", "tspans"]),
            ("an indent before a text's first tspan", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="t"><text id="tx" lk:width="9" lk:height="9">\n  <tspan>A</tspan>'
                        '</text></g>') + "</svg>", ["<text id=tx", "before the first line"]),
            ("a pill's rx past half its height", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="c1"><g id="art"><rect id="r1" width="100" height="20" rx="30"/></g></g>')
             + "</svg>", ["<rect id=r1", "30 wide and 10 high", "10 here"]),
            ("corners of an ellipse", HEAD % 'lk:frames="1"' + layer % (
                "1", 1, '<g inkscape:label="c1"><g id="art"><rect id="r1" width="100" height="100" rx="3" ry="5"/>'
                        '</g></g>') + "</svg>", ["<rect id=r1", "3 wide and 5 high"]),
            ("an item shown again after a gap", HEAD % 'lk:frames="3"' + layer % ("1", 1, item) + layer % ("2", 2, "")
             + layer % ("3", 3, '<use xlink:href="#art" inkscape:label="c1"/>') + "</svg>", ["<use 'c1'", "again"]),
        ]
        for what, text, words in cases:
            with self.subTest(what):
                p = self.write("level1/Broken.svg", text)
                with self.assertRaises(import_svg.ArtError) as e:
                    import_svg.Reader(p, 1, {"Broken"}).read()
                msg = str(e.exception)
                self.assertTrue(msg.startswith(p + ": "), msg)
                for w in words:
                    self.assertIn(w, msg)


if __name__ == "__main__":
    unittest.main()
