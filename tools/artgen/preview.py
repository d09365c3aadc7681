#!/usr/bin/python3
"""Draws one frame of an art package symbol to a PNG, to look at the art
without the game. A developer tool only (needs python3-cairo); the build never
runs it.

    preview.py ART_DIR SYMBOL [FRAME] -o out.png [--child NAME=FRAME ...] [--set NAME:x=0,y=0,visible=1]
    preview.py ART_DIR --screens OUTDIR      # every screen of the game, one PNG each

Children are drawn at their frame 1, with keyframes applied, unless --child
gives another frame for every instance of that name. Text is placed like the
game's renderer does it: first baseline at 0.8 x size below the box's top.
"""
import argparse
import json
import math
import os
import re
import sys

import cairo


def load(art_dir):
    with open(os.path.join(art_dir, "package.json")) as f:
        pkg = json.load(f)
    syms = {}
    for name in pkg["files"]:
        with open(os.path.join(art_dir, name)) as f:
            for s in json.load(f)["symbols"]:
                syms[s["name"]] = s
    return pkg, syms


def colour(c):
    h = c.lstrip("#")
    if len(h) in (3, 4):
        h = "".join(ch * 2 for ch in h)
    v = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
    if len(v) == 3:
        v.append(1.0)
    return v


def paint(ctx, p):
    if isinstance(p, str):
        ctx.set_source_rgba(*colour(p))
        return
    if "linear" in p:
        g = cairo.LinearGradient(*p["linear"])
    else:
        g = cairo.RadialGradient(*p["radial"])
    for off, c in p["stops"]:
        g.add_color_stop_rgba(off, *colour(c))
    ctx.set_source(g)


TOKEN = re.compile(r"[A-Za-z]|-?\d*\.?\d+(?:[eE][-+]?\d+)?")


def path_text(ctx, d):
    toks = TOKEN.findall(d)
    i, cmd = 0, None
    pen = (0, 0)

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        if toks[i].isalpha():
            cmd = toks[i]
            i += 1
            if cmd in "Zz":
                ctx.close_path()
                continue
        if cmd == "M":
            pen = (num(), num())
            ctx.move_to(*pen)
            cmd = "L"
        elif cmd == "L":
            pen = (num(), num())
            ctx.line_to(*pen)
        elif cmd == "H":
            pen = (num(), pen[1])
            ctx.line_to(*pen)
        elif cmd == "V":
            pen = (pen[0], num())
            ctx.line_to(*pen)
        elif cmd == "C":
            a, b, c, e, x, y = (num() for _ in range(6))
            ctx.curve_to(a, b, c, e, x, y)
            pen = (x, y)
        elif cmd == "Q":
            a, b, x, y = (num() for _ in range(4))
            px, py = pen
            ctx.curve_to(px + 2 / 3 * (a - px), py + 2 / 3 * (b - py), x + 2 / 3 * (a - x), y + 2 / 3 * (b - y), x, y)
            pen = (x, y)
        else:
            raise ValueError("bad path " + d)


def geometry(ctx, s):
    ctx.new_path()
    if "rect" in s:
        x, y, w, h = s["rect"]
        r = min(s.get("r", 0), w / 2, h / 2)
        if r <= 0:
            ctx.rectangle(x, y, w, h)
        else:
            ctx.new_sub_path()
            ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
            ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
            ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
            ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
            ctx.close_path()
    elif "circle" in s or "ellipse" in s:
        if "circle" in s:
            cx, cy, rx = s["circle"]
            ry = rx
        else:
            cx, cy, rx, ry = s["ellipse"]
        if rx > 0 and ry > 0:
            ctx.save()
            ctx.translate(cx, cy)
            ctx.scale(rx, ry)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
    elif "poly" in s or "line" in s:
        v = s.get("poly") or s.get("line")
        ctx.move_to(v[0], v[1])
        for k in range(2, len(v), 2):
            ctx.line_to(v[k], v[k + 1])
        if "poly" in s:
            ctx.close_path()
    elif "path" in s:
        path_text(ctx, s["path"])


JOINS = {"miter": cairo.LINE_JOIN_MITER, "round": cairo.LINE_JOIN_ROUND, "bevel": cairo.LINE_JOIN_BEVEL}
CAPS = {"butt": cairo.LINE_CAP_BUTT, "round": cairo.LINE_CAP_ROUND, "square": cairo.LINE_CAP_SQUARE}


def draw_shape(ctx, s):
    geometry(ctx, s)
    if "fill" in s and "line" not in s:
        paint(ctx, s["fill"])
        ctx.fill_preserve()
    if "stroke" in s:
        paint(ctx, s["stroke"])
        ctx.set_line_width(s.get("width", 1))
        ctx.set_line_join(JOINS[s.get("join", "round")])
        ctx.set_line_cap(CAPS[s.get("cap", "round")])
        ctx.stroke_preserve()
    ctx.new_path()


def draw_text(ctx, it, text):
    size = it.get("size", 16)
    ctx.select_font_face(it.get("font", "DejaVu Sans"),
                         cairo.FONT_SLANT_ITALIC if it.get("italic") else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if it.get("bold") else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ctx.set_source_rgba(*colour(it.get("color", "#000000")))
    w = it.get("width", 200)
    lh = it.get("lineHeight", 1.2) * size
    for n, ln in enumerate(text.split("\n")):
        adv = ctx.text_extents(ln).x_advance
        align = it.get("align", "left")
        x = 0 if align == "left" else (w - adv) / 2 if align == "center" else w - adv
        ctx.move_to(x, 0.8 * size + n * lh)
        ctx.show_text(ln)


def state_at(it, frame):
    keys = [dict({"frame": it.get("from", 1)}, **{k: it[k] for k in
                                                 ("x", "y", "rotation", "scaleX", "scaleY", "alpha", "visible", "tween")
                                                 if k in it})]
    for k in it.get("keys", []):
        nk = {kk: vv for kk, vv in keys[-1].items() if kk != "tween"}
        nk.update(k)
        keys.append(nk)
    cur = keys[0]
    nxt = None
    for i, k in enumerate(keys):
        if k["frame"] <= frame:
            cur = k
            nxt = keys[i + 1] if i + 1 < len(keys) else None
    st = {f: cur.get(f, d) for f, d in (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1),
                                        ("alpha", 1), ("visible", True))}
    if cur.get("tween") and nxt:
        t = (frame - cur["frame"]) / (nxt["frame"] - cur["frame"])
        for f, d in (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1), ("alpha", 1)):
            st[f] = st[f] + (nxt.get(f, d) - st[f]) * t
    return st


def render(ctx, syms, name, frame, opts, depth=0):
    sym = syms[name]
    for it in sym["items"]:
        if not (it.get("from", 1) <= frame <= it.get("to", sym["frames"])):
            continue
        st = state_at(it, frame)
        inst = it.get("name")
        if inst and inst in opts.sets:
            st.update(opts.sets[inst])
        if not st["visible"]:
            continue
        ctx.save()
        if "mask" in it:
            geometry(ctx, it["mask"])
            ctx.clip()
        ctx.translate(st["x"], st["y"])
        ctx.rotate(math.radians(st["rotation"]))
        ctx.scale(st["scaleX"], st["scaleY"])
        group = st["alpha"] < 1
        if group:
            ctx.push_group()
        if "shape" in it:
            sh = it["shape"]
            for s in (sh if isinstance(sh, list) else [sh]):
                draw_shape(ctx, s)
        elif "text" in it:
            draw_text(ctx, it, it["text"])
        else:
            child_frame = opts.children.get(inst, 1) if inst else 1
            render(ctx, syms, it["clip"], child_frame, opts, depth + 1)
        if group:
            ctx.pop_group_to_source()
            ctx.paint_with_alpha(max(0, st["alpha"]))
        ctx.restore()


class Opts:
    def __init__(self, children=None, sets=None):
        self.children = children or {}
        self.sets = sets or {}


def write_png(pkg, syms, name, frame, out, opts, scale=1.0):
    w, h = pkg["stage"]["width"], pkg["stage"]["height"]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w * scale), int(h * scale))
    ctx = cairo.Context(surf)
    ctx.scale(scale, scale)
    ctx.set_source_rgba(*colour(pkg["stage"].get("background", "#000")))
    ctx.paint()
    render(ctx, syms, name, frame, opts)
    surf.write_to_png(out)


def label_frame(syms, name, frame):
    if isinstance(frame, str):
        return syms[name]["labels"][frame]
    return frame


# The screens worth looking at: (file, symbol, frame or label, children, sets).
def screens(syms):
    # the levels are those the package draws a level clip for
    levels = sorted(int(m.group(1)) for m in (re.fullmatch(r"Level(\d+)Clip", k) for k in syms) if m)
    locked = {"L%d" % n: 2 for n in levels[1:]}  # every card but the first as it starts
    out = [
        ("root_a1_loader", "GAME_MC", "a1", {}, {}),
        ("loader_f40", "LoaderAnim", 40, {}, {}),
        ("loader_f60", "LoaderAnim", 60, {}, {}),
        ("loader_last", "LoaderAnim", "a4", {}, {}),
        ("root_a2_play", "GAME_MC", "a2", {}, {}),
        ("root_a3_instructions", "GAME_MC", "a3", {}, {}),
        ("root_a4_levels", "GAME_MC", "a4", locked, {}),
        ("root_a4_open", "GAME_MC", "a4", {}, {}),
        ("root_a4_unlock", "GAME_MC", "a4", locked, {"level_ad": {"x": 0, "y": 0}}),
        ("root_a4_exit", "GAME_MC", "a4", locked, {"ext_level": {"x": 0, "y": 0}}),
        ("levelend_a3", "LevelCompleteAnim", "a3", {}, {}),
        ("levelend_a4", "LevelCompleteAnim", "a4", {}, {}),
        ("levelend_f12", "LevelCompleteAnim", 12, {}, {}),
        ("levelend_f20_level3", "LevelCompleteAnim", 20, {"doorway": 3, "doorLeaf": 3, "roundLeaf": 3}, {}),
        ("loading_panel", "LoadingPanel", 1, {}, {}),
    ]
    for lv in levels:
        clip = "Level%dClip" % lv
        labels = syms[clip]["labels"]
        closed = {"InWind": syms["L%dInWind" % lv]["frames"]}  # the code closes it at the start of play
        out.append(("L%d_start" % lv, clip, "StartPage", {}, {}))
        out.append(("L%d_start_nocontinue" % lv, clip, "StartPage", {"loadbtn": 2}, {}))
        for lab in sorted(labels, key=lambda k: labels[k]):
            if lab.startswith("a"):
                out.append(("L%d_room_%s" % (lv, lab), clip, lab, closed, {}))
        out.append(("L%d_final" % lv, clip, "FinalPage", {}, {}))
        out.append(("L%d_closeup" % lv, clip, "a1", {"InWind": 1, "md1": 2}, {
            "CloseBtn": {"visible": True}, "md1": {"x": 45, "y": 95}, "md2": {"x": 45, "y": 180},
            "md3": {"x": 45, "y": 265}, "md4": {"x": 45, "y": 350}, "md5": {"x": 45, "y": 435}}))
        if lv == 1:
            for panel in ("MuteMc", "HomeMc", "watch_vid", "popUp"):
                out.append(("L1_panel_%s" % panel, clip, "a2", closed, {panel: {"visible": True}}))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("art_dir")
    ap.add_argument("symbol", nargs="?")
    ap.add_argument("frame", nargs="?", default="1")
    ap.add_argument("-o", "--out", default="preview.png")
    ap.add_argument("--child", action="append", default=[], help="NAME=FRAME")
    ap.add_argument("--set", action="append", default=[], help="NAME:x=0,y=0,visible=1")
    ap.add_argument("--screens", metavar="OUTDIR")
    ap.add_argument("--scale", type=float, default=1.0)
    a = ap.parse_args()
    pkg, syms = load(a.art_dir)
    if a.screens:
        os.makedirs(a.screens, exist_ok=True)
        for fname, sym, frame, children, sets in screens(syms):
            write_png(pkg, syms, sym, label_frame(syms, sym, frame), os.path.join(a.screens, fname + ".png"),
                      Opts(children, sets), a.scale)
        print("wrote", len(screens(syms)), "screens to", a.screens)
        return 0
    if not a.symbol:
        ap.error("give a symbol or --screens")
    children = {}
    for c in a.child:
        k, v = c.split("=")
        children[k] = int(v)
    sets = {}
    for s in a.set:
        k, v = s.split(":")
        d = {}
        for kv in v.split(","):
            f, val = kv.split("=")
            d[f] = bool(int(val)) if f == "visible" else float(val)
        sets[k] = d
    frame = a.frame if not a.frame.isdigit() else int(a.frame)
    write_png(pkg, syms, a.symbol, label_frame(syms, a.symbol, frame), a.out, Opts(children, sets), a.scale)
    return 0


if __name__ == "__main__":
    sys.exit(main())
