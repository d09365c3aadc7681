#!/usr/bin/env python3
"""The centre on the stage of the first placement named NAME on the root
symbol's frame labelled LABEL (searched through nested clips), from the
art: the bounds of what it draws. Prints "X Y".

    stage_point.py ART_DIR LABEL NAME
"""
import json, math, os, re, sys

art = sys.argv[1]
pkg = json.load(open(os.path.join(art, "package.json")))
symbols = {}
for f in pkg["files"]:
    for s in json.load(open(os.path.join(art, f)))["symbols"]:
        symbols[s["name"]] = s

def mul(m, n):  # m after n; (a, b, c, d, tx, ty)
    a, b, c, d, tx, ty = m
    a2, b2, c2, d2, tx2, ty2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * tx2 + c * ty2 + tx, b * tx2 + d * ty2 + ty)

def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])

def state(item, frame):
    st = {k: item.get(k, v) for k, v in
          (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1), ("visible", True))}
    for k in sorted(item.get("keys", []), key=lambda k: k["frame"]):
        if k["frame"] <= frame:
            st.update({f: k[f] for f in st if f in k})
    return st

def local(item, frame):
    st = state(item, frame)
    r = math.radians(st["rotation"])
    co, si = math.cos(r), math.sin(r)
    return (co * st["scaleX"], si * st["scaleX"], -si * st["scaleY"], co * st["scaleY"],
            st["x"], st["y"])

def spans(sym, item, frame):
    return item.get("from", 1) <= frame <= item.get("to", sym.get("frames", 1))

def shape_points(s):
    if "rect" in s:
        x, y, w, h = s["rect"]
        return [(x, y), (x + w, y + h)]
    if "ellipse" in s:
        cx, cy, rx, ry = s["ellipse"]
        return [(cx - rx, cy - ry), (cx + rx, cy + ry)]
    if "circle" in s:
        cx, cy, r = s["circle"]
        return [(cx - r, cy - r), (cx + r, cy + r)]
    for key in ("poly", "line"):
        if key in s:
            v = s[key]
            return list(zip(v[0::2], v[1::2]))
    if "path" in s:
        pts, cur, cmd = [], [0, 0], "M"
        for tok in re.findall(r"[MLHVCQZmlhvcqz]|-?[\d.]+(?:e-?\d+)?", s["path"]):
            if tok.isalpha():
                cmd = tok.upper()
                continue
            v = float(tok)
            if cmd == "H":
                cur = [v, cur[1]]; pts.append(tuple(cur))
            elif cmd == "V":
                cur = [cur[0], v]; pts.append(tuple(cur))
            else:
                cur.append(v)
                if len(cur) == 4:
                    cur = cur[2:]; pts.append(tuple(cur))
        return pts
    return []

def bounds(sym, frame, m, out):
    for item in sym.get("items", []):
        if not spans(sym, item, frame) or not state(item, frame)["visible"]:
            continue
        mm = mul(m, local(item, frame))
        if "shape" in item:
            shapes = item["shape"] if isinstance(item["shape"], list) else [item["shape"]]
            for s in shapes:
                out += [apply(mm, x, y) for x, y in shape_points(s)]
        elif "text" in item:
            w, h = item.get("width", 200), item.get("height", 24)
            out += [apply(mm, 0, 0), apply(mm, w, h)]
        elif "clip" in item:
            bounds(symbols[item["clip"]], 1, mm, out)

def find(sym, frame, m, name, depth=0):
    for item in reversed(sym.get("items", [])):  # frontmost first
        if not spans(sym, item, frame) or "clip" not in item:
            continue
        mm = mul(m, local(item, frame))
        if item.get("name") == name:
            return item, mm
        if depth < 8:
            hit = find(symbols[item["clip"]], 1, mm, name, depth + 1)
            if hit:
                return hit
    return None

label, name = sys.argv[2], sys.argv[3]
root = symbols[pkg["root"]]
labels = root.get("labels", {})
if label not in labels:
    sys.exit("the root symbol has no label " + label)
hit = find(root, labels[label], (1, 0, 0, 1, 0, 0), name)
if not hit:
    sys.exit("no %s on the root's %s" % (name, label))
item, m = hit
pts = []
bounds(symbols[item["clip"]], 1, m, pts)
if not pts:
    sys.exit(name + " draws nothing")
xs, ys = [p[0] for p in pts], [p[1] for p in pts]
print("%.1f %.1f" % ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2))
