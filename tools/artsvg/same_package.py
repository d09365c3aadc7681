#!/usr/bin/env python3
"""Says whether two art packages hold the same art: every symbol, item,
shape and number alike (a whole number and the same float count as one; a
placement field at its default counts as absent, so do a stroke's round
ends and corners; a rect's corner radius counts as the game draws it, at
most half the shorter side), the items of a symbol in
the same order where they share a frame.

    same_package.py DIR_A DIR_B      # exit 0 when the same, else the first differences
"""
import json
import os
import sys

DEFAULTS = {"x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "alpha": 1, "visible": True,
            "from": 1, "tween": False, "bold": False, "italic": False, "align": "left"}


def load(d):
    with open(os.path.join(d, "package.json")) as f:
        idx = json.load(f)
    syms = {}
    for name in idx["files"]:
        with open(os.path.join(d, name)) as f:
            for s in json.load(f)["symbols"]:
                syms[s["name"]] = (name, s)
    idx = dict(idx)
    idx.pop("files")
    return idx, sorted(set(f for f, _ in syms.values())), syms


def norm_shape(sh):
    """A shape as the game draws it: a stroke's round ends and corners are
    the package's default; a rect's corners round at most half its shorter
    side."""
    sh = {k: v for k, v in sh.items() if not (k in ("join", "cap") and v == "round")}
    if "rect" in sh and "r" in sh:
        w, h = sh["rect"][2:4]
        if w > 0 and h > 0:
            sh["r"] = min(sh["r"], w / 2, h / 2)
    return sh


def norm_item(it, frames):
    d = {k: v for k, v in it.items() if DEFAULTS.get(k, object()) != v}
    if d.get("to") == frames:
        del d["to"]
    if "shape" in d:
        d["shape"] = [norm_shape(sh) for sh in d["shape"]]
    if "mask" in d:
        d["mask"] = norm_shape(d["mask"])
    return d


def diff(a, b, path, out):
    if len(out) > 30:
        return
    if isinstance(a, bool) or isinstance(b, bool):
        if a is not b:
            out.append("%s: %r / %r" % (path, a, b))
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if a != b:
            out.append("%s: %r / %r" % (path, a, b))
    elif isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                out.append("%s.%s: only in %s" % (path, k, "the first" if k in a else "the second"))
            else:
                diff(a[k], b[k], "%s.%s" % (path, k), out)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            out.append("%s: %d / %d entries" % (path, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            diff(x, y, "%s[%d]" % (path, i), out)
    elif a != b:
        out.append("%s: %r / %r" % (path, a, b))


def live_order(s):
    """For each frame, the items shown, back to front: what the order of a
    symbol's items means."""
    n = s["frames"]
    return [[json.dumps(norm_item(it, n), sort_keys=True) for it in s["items"]
             if it.get("from", 1) <= f <= it.get("to", n)] for f in range(1, n + 1)]


def compare(da, db):
    ia, fa, sa = load(da)
    ib, fb, sb = load(db)
    out = []
    diff(ia, ib, "package.json", out)
    if fa != fb:
        out.append("files %s / %s" % (fa, fb))
    for name in sorted(set(sa) | set(sb)):
        if name not in sa or name not in sb:
            out.append("symbol %s only in %s" % (name, da if name in sa else db))
            continue
        (f1, s1), (f2, s2) = sa[name], sb[name]
        if f1 != f2:
            out.append("symbol %s in %s / %s" % (name, f1, f2))
        h1 = {k: v for k, v in s1.items() if k != "items"}
        h2 = {k: v for k, v in s2.items() if k != "items"}
        h1.setdefault("stopped", False), h2.setdefault("stopped", False)
        diff(h1, h2, name, out)
        n = s1["frames"]
        i1 = [norm_item(it, n) for it in s1["items"]]
        i2 = [norm_item(it, n) for it in s2["items"]]
        if i1 != i2 and sorted(map(lambda x: json.dumps(x, sort_keys=True), i1)) == \
                sorted(map(lambda x: json.dumps(x, sort_keys=True), i2)):
            # the same items: the same art when every frame shows them in one order
            if live_order(s1) != live_order(s2):
                out.append("%s: the items stand in another order on a frame" % name)
            continue
        diff(i1, i2, name + ".items", out)
    return out


if __name__ == "__main__":
    errs = compare(sys.argv[1], sys.argv[2])
    for e in errs[:40]:
        print(e)
    sys.exit(1 if errs else 0)
