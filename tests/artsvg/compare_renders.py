#!/usr/bin/env python3
"""What an artist sees is what the game draws: every SVG source of the art
drawn by librsvg (rsvg-convert) and by the game (latchkey render-clip), at
frame 1 and at every labelled frame, and the two pictures compared.

    compare_renders.py --latchkey BIN --art PACKAGE_DIR --svg SVG_DIR --out DIR
                       [--facts FACTS_DIR] [--frames first|labelled|keys] [--jobs N]
                       [--only NAME ..] [--measures FILE.tsv]

For each symbol file SVG_DIR/**/NAME.svg and frame, DIR gets
NAME.fN.svg.png (librsvg's picture), NAME.fN.game.png (the game's) and,
for a clip that differs beyond the tolerance, NAME.fN.diff.png (the game's
picture in grey, the differing pixels red, those of texts orange). The
tolerance and its reasons are in docs/art-authoring.md ("What the artist
sees and what the game draws"). Exit status 0 when every picture is within
it, 1 otherwise (each failure named on stderr), 2 when something could not
be drawn at all.

Both renderers are given the same fonts: a fontconfig file naming only the
DejaVu folder (FONTCONFIG_FILE), so that neither can pick another family.

To draw a frame other than the first, the file is copied with that frame's
layer shown and the others hidden. A child clip (an <image> naming another
symbol's file) is drawn at its frame 1, as the game makes it: the copy
holds the child's file inline, as a nested <svg> over the child's viewBox.
librsvg draws a referenced SVG as a bitmap of its own size and then scales
that (a child scaled up comes out blurred), and refuses a file outside the
referring file's folder (../level1/Prop.svg); drawn inline, the child keeps
its vectors and its place in another folder does not matter.

Needs Debian's librsvg2-bin, python3-cairo and python3-numpy.
"""
import argparse
import concurrent.futures
import copy
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import cairo
import numpy as np

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
INK = "http://www.inkscape.org/namespaces/inkscape"
LK = "https://latchkey.games/ns/art/1"
for prefix, uri in (("", SVG), ("xlink", XLINK), ("inkscape", INK),
                    ("sodipodi", "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"), ("lk", LK)):
    ET.register_namespace(prefix, uri)

HREFS = ("{%s}href" % XLINK, "href")
GROUPMODE = "{%s}groupmode" % INK
LABEL = "{%s}label" % INK
FRAME = "{%s}frame" % LK

# The tolerance (docs/art-authoring.md). A pixel differs when one of its
# channels (premultiplied, 0..255) is more than THRESHOLD apart in the two
# pictures. A picture passes when no more than SHARE of the pixels either
# draws differ, and no TILE x TILE block has more than TILE_SHARE of its
# pixels differing (a small part moved or missing in a big room).
# Texts (the pixels near a text's glyphs) have their own.
THRESHOLD = 48
SHARE = 0.005
TILE = 16
TILE_SHARE = 0.25
TEXT_THRESHOLD = 48
TEXT_SHARE = 0.40
TEXT_INK = 0.10  # the texts' ink, the game's against librsvg's,
TEXT_INK_PIXELS = 200  # where the texts cover this many pixels at least
TEXT_REACH = 3  # pixels around a text's glyphs that count as the text's
TEXT_BLUR = 1  # texts compared blurred over 3 x 3 pixels

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class SourceError(Exception):
    """A source that cannot be drawn: a missing child file, no such layer."""


def href_of(el):
    for h in HREFS:
        if h in el.attrib:
            return h, el.attrib[h]
    return None, None


class Sources:
    """The SVG files under a folder by symbol name (the file's name)."""

    def __init__(self, folder):
        self.folder = folder
        self.files = {}
        for dirpath, _, names in os.walk(folder):
            for n in sorted(names):
                if n.endswith(".svg"):
                    self.files.setdefault(n[:-4], os.path.join(dirpath, n))
        self._trees = {}

    def tree(self, name):
        if name not in self._trees:
            try:
                self._trees[name] = ET.parse(self.files[name]).getroot()
            except ET.ParseError as e:
                raise SourceError("%s: %s" % (self.files[name], e))
        return self._trees[name]


def frame_layers(root):
    """The top-level layers that are frames: (frame number, label, element)."""
    out = []
    for el in root:
        if el.tag == "{%s}g" % SVG and el.get(GROUPMODE) == "layer" and el.get(FRAME):
            out.append((int(el.get(FRAME)), el.get(LABEL) or el.get(FRAME), el))
    return out


def set_display(el, shown):
    style = re.sub(r"\s*display\s*:\s*[^;]*;?", "", el.get("style", "")).strip()
    if not shown:
        style = ("display:none;" + style) if style else "display:none"
    if style:
        el.set("style", style)
    elif "style" in el.attrib:
        del el.attrib["style"]


def show_frame(root, frame, path):
    layers = frame_layers(root)
    if frame not in {f for f, _, _ in layers}:
        raise SourceError("%s: no layer with lk:frame=\"%d\"" % (path, frame))
    for f, _, el in layers:
        set_display(el, f == frame)


def prefix_ids(root, prefix):
    """Gives every id under root the prefix, and every reference to one."""
    ids = {el.get("id") for el in root.iter() if el.get("id")}
    if not ids:
        return
    url = re.compile(r"url\(\s*#([^)\s]+)\s*\)")

    def fix_url(text):
        return url.sub(lambda m: "url(#%s%s)" % (prefix if m.group(1) in ids else "", m.group(1)), text)

    for el in root.iter():
        if el.get("id"):
            el.set("id", prefix + el.get("id"))
        for k, v in list(el.attrib.items()):
            if "url(" in v:
                el.set(k, fix_url(v))
            elif k in HREFS and v.startswith("#") and v[1:] in ids:
                el.set(k, "#" + prefix + v[1:])


def view_box(root, path):
    vb = root.get("viewBox")
    try:
        x, y, w, h = (float(v) for v in vb.replace(",", " ").split())
    except (AttributeError, ValueError):
        raise SourceError("%s: the root has no viewBox x y w h" % path)
    if w <= 0 or h <= 0:
        raise SourceError("%s: the viewBox is empty" % path)
    return x, y, w, h


class Fields:
    """The texts and items that follow the level facts, filled and chosen
    as the build does (tools/artsvg/import_svg.py), so that librsvg draws
    the clue's digits the game draws and not "{a4.m3.solution.1}"."""

    def __init__(self, facts_dir):
        sys.path.insert(0, os.path.join(REPO, "tools", "artsvg"))
        import import_svg
        import_svg.facts.use_dir(facts_dir)
        self.field = import_svg.field

    def apply(self, root, path):
        # a level's files lie in its folder (art/level2/); the others name their level
        m = re.match(r"level(\d+)$", os.path.basename(os.path.dirname(path)))
        level = int(m.group(1)) if m else None
        for parent in list(root.iter()):
            for el in list(parent):
                cond = el.get("{%s}if" % LK)
                if not cond:
                    continue
                neg = cond.strip().startswith("not ")
                v = self.field(cond.strip()[4:] if neg else cond, level)
                if not isinstance(v, bool):
                    raise SourceError("%s: lk:if '%s' names no gate of the facts" % (path, cond))
                if v == neg:
                    parent.remove(el)

        def one(match):
            v = self.field(match.group(1), level)
            if v is None or isinstance(v, bool):
                raise SourceError("%s: the template field {%s} names no fact" % (path, match.group(1)))
            return str(v)

        for text in root.iter("{%s}text" % SVG):
            for el in text.iter():
                if el.text and "{" in el.text:
                    el.text = re.sub(r"\{([^{}]*)\}", one, el.text)
                if el is not text and el.tail and "{" in el.tail:
                    el.tail = re.sub(r"\{([^{}]*)\}", one, el.tail)


class Resolver:
    """Copies of the sources with one frame shown and the children inline."""

    def __init__(self, sources, fields=None):
        self.sources = sources
        self.fields = fields
        self.count = 0

    def resolve(self, name, frame, depth=0):
        if depth > 32:
            raise SourceError("%s: children nested more than 32 deep (a file that holds itself?)" % name)
        path = self.sources.files[name]
        root = copy.deepcopy(self.sources.tree(name))
        show_frame(root, frame, path)
        if self.fields:
            self.fields.apply(root, path)
        # the hidden layers stay: a clone on the frame shown may name an
        # element of an earlier one
        self._inline(root, path, depth)
        return root

    def _inline(self, root, path, depth):
        for parent in list(root.iter()):
            for i, el in enumerate(list(parent)):
                if el.tag != "{%s}image" % SVG:
                    continue
                attr, href = href_of(el)
                if not href or href.startswith("data:") or not href.endswith(".svg"):
                    continue
                target = os.path.normpath(os.path.join(os.path.dirname(path), href))
                child = os.path.basename(target)[:-4]
                if child not in self.sources.files or os.path.normpath(self.sources.files[child]) != target:
                    raise SourceError("%s: <image> names %s, which is not among the sources" % (path, href))
                croot = self.resolve(child, 1, depth + 1)
                self.count += 1
                prefix_ids(croot, "c%d_" % self.count)
                vx, vy, vw, vh = view_box(croot, self.sources.files[child])
                g = ET.Element("{%s}g" % SVG)
                for k, v in el.attrib.items():
                    if k not in HREFS and k not in ("x", "y", "width", "height", "preserveAspectRatio"):
                        g.set(k, v)
                nested = ET.SubElement(g, "{%s}svg" % SVG)
                for k, default in (("x", "0"), ("y", "0"), ("width", None), ("height", None)):
                    nested.set(k, el.get(k, default) or ("%g" % (vw if k == "width" else vh)))
                nested.set("viewBox", "%g %g %g %g" % (vx, vy, vw, vh))
                if el.get("preserveAspectRatio"):
                    nested.set("preserveAspectRatio", el.get("preserveAspectRatio"))
                for c in croot:
                    nested.append(c)
                parent.remove(el)
                parent.insert(i, g)


def whole_box(box):
    """The viewBox widened to whole units: both pictures on the same grid."""
    import math
    x, y, w, h = box
    x0, y0 = math.floor(x + 1e-9), math.floor(y + 1e-9)
    return x0, y0, max(1, math.ceil(x + w - 1e-9) - x0), max(1, math.ceil(y + h - 1e-9) - y0)


def write_svg(root, box, scale, path):
    x, y, w, h = box
    root.set("viewBox", "%d %d %d %d" % (x, y, w, h))
    root.set("width", "%d" % round(w * scale))
    root.set("height", "%d" % round(h * scale))
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)


def without_texts(root):
    out = copy.deepcopy(root)
    for parent in list(out.iter()):
        for el in list(parent):
            if el.tag == "{%s}text" % SVG:
                parent.remove(el)
    return out


def has_text(root):
    return any(el.tag == "{%s}text" % SVG for el in root.iter())


def load_png(path):
    """Premultiplied BGRA pixels, height x width x 4."""
    s = cairo.ImageSurface.create_from_png(path)
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    a = np.frombuffer(s.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w, :]
    return a.astype(np.int16)


def grow(mask, reach):
    out = mask.copy()
    for _ in range(reach):
        g = out.copy()
        g[1:, :] |= out[:-1, :]
        g[:-1, :] |= out[1:, :]
        g[:, 1:] |= out[:, :-1]
        g[:, :-1] |= out[:, 1:]
        out = g
    return out


def blurred(a, reach):
    """Each channel averaged over the (2 reach + 1)^2 square around a pixel."""
    h, w = a.shape[:2]
    p = np.pad(a.astype(np.int32), ((reach + 1, reach), (reach + 1, reach), (0, 0)), mode="edge")
    c = p.cumsum(axis=0).cumsum(axis=1)
    n = 2 * reach + 1
    s = c[n:n + h, n:n + w] - c[:h, n:n + w] - c[n:n + h, :w] + c[:h, :w]
    return s // (n * n)


def worst_tile(differs, within):
    """The largest share of differing pixels in any TILE x TILE block on a
    grid of TILE / 2 (so a part of TILE x TILE anywhere fills a third of one
    at least), counting the pixels that are `within`, and its corner."""
    half = TILE // 2
    h, w = differs.shape
    H, W = -(-h // half) * half + half, -(-w // half) * half + half
    d = np.zeros((H, W), np.int32)
    d[:h, :w] = differs & within
    ds = d.reshape(H // half, half, W // half, half).sum(axis=(1, 3))
    ds = ds[:-1, :-1] + ds[1:, :-1] + ds[:-1, 1:] + ds[1:, 1:]
    # of the whole block: along a curved edge every pixel drawn is an
    # antialiased one
    share = ds / float(TILE * TILE)
    i = np.unravel_index(np.argmax(share), share.shape)
    return float(share[i]), (int(i[1]) * half, int(i[0]) * half)


def compare(svg_png, game_png, text_png=None):
    """Measures two pictures (and, when the source has texts, librsvg's
    picture without them). Returns a dict of measures and the verdict."""
    a, b = load_png(svg_png), load_png(game_png)
    if a.shape != b.shape:
        return {"ok": False, "why": "sizes differ: %dx%d and %dx%d" % (a.shape[1], a.shape[0], b.shape[1], b.shape[0])}
    delta = np.abs(a - b).max(axis=2)
    drawn = (a[:, :, 3] > 0) | (b[:, :, 3] > 0)
    text = np.zeros(delta.shape, bool)
    if text_png:
        t = load_png(text_png)
        ink_svg = np.abs(a - t).max(axis=2)
        text = grow(ink_svg > 0, TEXT_REACH)
    pic = drawn & ~text
    m = {"drawn": int(drawn.sum())}
    m["share"] = float((delta[pic] > THRESHOLD).sum()) / max(1, int(drawn.sum()))
    m["tile"], m["tile_at"] = worst_tile(delta > THRESHOLD, pic)
    m["text_pixels"] = int(text.sum())
    if text.any():
        # glyphs placed a pixel apart (the game rounds each advance to a
        # whole pixel, librsvg does not) are alike once both are blurred
        ys, xs = np.nonzero(text)
        y0, y1 = max(0, ys.min() - TEXT_BLUR), ys.max() + TEXT_BLUR + 1
        x0, x1 = max(0, xs.min() - TEXT_BLUR), xs.max() + TEXT_BLUR + 1
        near = np.abs(blurred(a[y0:y1, x0:x1], TEXT_BLUR) - blurred(b[y0:y1, x0:x1], TEXT_BLUR)).max(axis=2)
        delta = delta.copy()
        delta[y0:y1, x0:x1] = np.where(text[y0:y1, x0:x1], near, delta[y0:y1, x0:x1])
        m["text_share"] = float((delta[text] > TEXT_THRESHOLD).sum()) / int(text.sum())
        # how much the texts draw, over the picture without them
        ink_game = np.where(text, np.abs(b - t).max(axis=2), 0)
        m["text_ink"] = abs(float(ink_game.sum()) - float(ink_svg.sum())) / max(1.0, float(ink_svg.sum()))
    why = []
    if m["share"] > SHARE:
        why.append("%.2f%% of its pixels differ by more than %d (allowed %.2f%%)" % (100 * m["share"], THRESHOLD, 100 * SHARE))
    if m["tile"] > TILE_SHARE:
        why.append("%.0f%% of the %dx%d block at (%d, %d) differs (allowed %.0f%%)" % (
            100 * m["tile"], TILE, TILE, m["tile_at"][0], m["tile_at"][1], 100 * TILE_SHARE))
    if text.any() and m["text_share"] > TEXT_SHARE:
        why.append("texts: %.1f%% of their pixels differ by more than %d, blurred (allowed %.0f%%)" % (
            100 * m["text_share"], TEXT_THRESHOLD, 100 * TEXT_SHARE))
    if m["text_pixels"] >= TEXT_INK_PIXELS and m["text_ink"] > TEXT_INK:
        why.append("texts: the game's draw %.1f%% more or less ink (allowed %.0f%%)" % (
            100 * m["text_ink"], 100 * TEXT_INK))
    m["ok"] = not why
    m["why"] = "; ".join(why)
    m["_arrays"] = (b, delta, text)
    return m


def write_diff(path, game, delta, text):
    """The game's picture in grey, the pixels beyond the tolerance red
    (orange in texts)."""
    h, w = delta.shape
    grey = (game[:, :, :3].mean(axis=2) * 0.5 + 64).astype(np.uint8)
    out = np.zeros((h, w, 4), np.uint8)
    out[:, :, 0] = out[:, :, 1] = out[:, :, 2] = grey
    out[:, :, 3] = 255
    red = (delta > THRESHOLD) & ~text
    orange = (delta > TEXT_THRESHOLD) & text
    out[red] = (0, 0, 255, 255)
    out[orange] = (0, 160, 255, 255)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    buf = np.ndarray((h, s.get_stride() // 4, 4), np.uint8, s.get_data())
    buf[:, :w, :] = out
    s.mark_dirty()
    s.write_to_png(path)


def font_config(folder, font_dir):
    """A fontconfig file that knows the DejaVu folder alone."""
    path = os.path.join(folder, "fonts.conf")
    os.makedirs(os.path.join(folder, "fontcache"), exist_ok=True)
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n"
                # outlines unhinted in both: hinting is the machine's
                # setting, not the art's
                '  <match target="font"><edit name="hinting" mode="assign"><bool>false</bool></edit></match>\n'
                "</fontconfig>\n" % (font_dir, os.path.join(folder, "fontcache")))
    return path


def frames_to_draw(root, which):
    layers = frame_layers(root)
    if which == "first":
        return [1]
    if which == "keys":
        return sorted({f for f, _, _ in layers})
    return sorted({1} | {f for f, label, _ in layers if label != str(f)})


def run(cmd, env):
    p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        raise SourceError("%s exits with %d: %s" % (os.path.basename(cmd[0]), p.returncode, p.stderr.strip()))
    if p.stderr.strip():  # librsvg warns of what it could not draw
        raise SourceError("%s: %s" % (os.path.basename(cmd[0]), p.stderr.strip()))


def job(args, sources, fields, name, frame, env):
    base = os.path.join(args.out, "%s.f%d" % (name, frame))
    root = Resolver(sources, fields).resolve(name, frame)
    box = whole_box(view_box(root, sources.files[name]))
    write_svg(root, box, args.scale, base + ".svg")
    svg_png, game_png = base + ".svg.png", base + ".game.png"
    run(["rsvg-convert", "-o", svg_png, base + ".svg"], env)
    text_png = None
    if has_text(root):
        write_svg(without_texts(root), box, args.scale, base + ".notext.svg")
        text_png = base + ".notext.png"
        run(["rsvg-convert", "-o", text_png, base + ".notext.svg"], env)
    run([args.latchkey, "render-clip", name, "--frame", str(frame), "--box", "%d,%d,%d,%d" % box,
         "--scale", "%g" % args.scale, "--art", args.art, "-o", game_png], env)
    m = compare(svg_png, game_png, text_png)
    game, delta, text = m.pop("_arrays", (None, None, None))
    if not m["ok"] and delta is not None:
        m["diff"] = base + ".diff.png"
        write_diff(m["diff"], game, delta, text)
    m.update(name=name, frame=frame, svg_png=svg_png, game_png=game_png)
    return m


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--latchkey", required=True, help="the game's binary")
    ap.add_argument("--art", required=True, help="the art package the game draws from")
    ap.add_argument("--svg", required=True, help="the folder of SVG sources")
    ap.add_argument("--out", required=True, help="where the pictures go")
    ap.add_argument("--frames", choices=("first", "labelled", "keys"), default="labelled",
                    help="frame 1 only, frame 1 and every labelled frame (default), or every keyframe")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--jobs", type=int, default=2, help="pictures drawn at once")
    ap.add_argument("--font-dir", default=FONT_DIR)
    ap.add_argument("--facts", help="the levels' facts (build/release/level_facts): fills the template "
                    "fields and conditions; needs python3-lxml")
    ap.add_argument("--only", nargs="*", help="these symbols only")
    ap.add_argument("--measures", help="write every picture's measures here (tab-separated)")
    args = ap.parse_args(argv)

    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)
    sources = Sources(args.svg)
    fields = Fields(args.facts) if args.facts else None
    if not sources.files:
        print("compare_renders: no SVG under %s" % args.svg, file=sys.stderr)
        return 2
    names = sorted(args.only) if args.only else sorted(sources.files)
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = font_config(tempfile.mkdtemp(prefix="fonts.", dir=args.out), args.font_dir)
    todo = []
    errors = []
    for n in names:
        if n not in sources.files:
            errors.append("%s: no such SVG under %s" % (n, args.svg))
            continue
        try:
            todo += [(n, f) for f in frames_to_draw(sources.tree(n), args.frames)]
        except SourceError as e:
            errors.append(str(e))
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(job, args, sources, fields, n, f, env): (n, f) for n, f in todo}
        for fut in concurrent.futures.as_completed(futures):
            n, f = futures[fut]
            try:
                results.append(fut.result())
            except SourceError as e:
                errors.append("%s frame %d: %s" % (n, f, e))
    results.sort(key=lambda m: (m["name"], m["frame"]))
    if args.measures:
        with open(args.measures, "w") as f:
            f.write("symbol\tframe\tdrawn\tshare\ttile\ttext_pixels\ttext_share\ttext_ink\n")
            for m in results:
                f.write("%s\t%d\t%d\t%.5f\t%.3f\t%d\t%.5f\t%.3f\n" % (
                    m["name"], m["frame"], m["drawn"], m.get("share", 0), m.get("tile", 0), m["text_pixels"],
                    m.get("text_share", 0), m.get("text_ink", 0)))
    failed = [m for m in results if not m["ok"]]
    for m in failed:
        print("compare_renders: %s frame %d differs: %s\n  what the artist sees: %s\n  what the game draws: %s%s"
              % (m["name"], m["frame"], m["why"], m["svg_png"], m["game_png"],
                 "\n  where: %s" % m["diff"] if m.get("diff") else ""), file=sys.stderr)
    for e in sorted(errors):
        print("compare_renders: cannot draw %s" % e, file=sys.stderr)
    print("compare_renders: %d pictures of %d symbols; %d within the tolerance, %d beyond it, %d not drawn"
          % (len(todo), len(names), len(results) - len(failed), len(failed), len(errors)))
    return 2 if errors else 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
