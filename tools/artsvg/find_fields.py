#!/usr/bin/env python3
"""Finds what of the generated art follows the level facts, for the one-time
export to SVG: the generator (tools/artgen) draws the package again from
facts changed one number at a time (each dial of each lock one face on, each
press order's button, each level's title) and with each lock's gate emptied,
and every place that differs becomes a template field or a condition.

    find_fields.py FACTS_DIR OUT.json [--levels-from DIR ..]

OUT.json: {"symbols": {SYMBOL: {ITEM_INDEX: {"text": "{a1.m6.solution.1}"}
or {"if": "a1.m6.gate"}}}, "unmapped": [...]}: "unmapped" lists every
difference that is neither (a drawing laid out for the numbers it shows).
"""
import copy
import difflib
import json
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "artgen"))

import build_art  # noqa: E402
import facts  # noqa: E402


def real(d):
    docs = {"game": json.load(open(os.path.join(d, "game.json")))}
    for c in docs["game"]["levels"]:
        docs["level%d" % c["level"]] = json.load(open(os.path.join(d, "level%d.json" % c["level"])))
    return docs


def generate(docs):
    facts.use(docs)
    pkg = build_art.build()
    return {s.name: s.to_json() for syms in pkg.files.values() for s in syms}


def numbers(docs):
    """(level, room, spot, what, the list itself, its largest value)."""
    out = []
    for c in docs["game"]["levels"]:
        n = c["level"]
        lv = docs["level%d" % n]
        for s in lv["spots"]:
            p = s["pattern"]
            if p["kind"] == "DialLock":
                out.append((n, s["room"], s["spot"], "solution", p, p["faces"]))
            elif p["kind"] == "PressOrder":
                out.append((n, s["room"], s["spot"], "order", p, max(p["order"])))
        if lv.get("rules"):
            faces = {}
            for s in lv["rules"]["spots"]:
                for kind, key in (("Dials", "solution"), ("Tiles", "solution"), ("Wheel", "order")):
                    for st in facts.rule_steps(s["inner"], kind) + facts.rule_steps(s["view"], kind):
                        out.append((n, s["room"], s["spot"], key, st, faces.get(kind, max(st[key]))))
    return out


def aligned(a, b):
    """Pairs of items (index in a or None, item a, item b) that differ."""
    A = [json.dumps(i, sort_keys=True) for i in a]
    B = [json.dumps(i, sort_keys=True) for i in b]
    out = []
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, A, B, autojunk=False).get_opcodes():
        if op == "equal":
            continue
        for k in range(max(i2 - i1, j2 - j1)):
            ia = i1 + k if i1 + k < i2 else None
            out.append((ia, a[ia] if ia is not None else None, b[j1 + k] if j1 + k < j2 else None))
    return out


def main():
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("facts")
    ap.add_argument("out")
    ap.add_argument("--levels-from", action="append", default=[])
    ap.add_argument("--level", type=int, action="append", default=[], help="change these levels' facts alone")
    a = ap.parse_args()
    for extra in a.levels_from:
        sys.path.insert(1, os.path.abspath(extra))
    d, out_path, only = a.facts, a.out, set(a.level)
    base = generate(real(d))
    fields, unmapped = {}, []

    def note(sym, idx, what):
        fields.setdefault(sym, {}).setdefault(str(idx), {}).update(what)

    def runs():
        docs0 = real(d)
        for i, (n, room, spot, key, rec, top) in enumerate(numbers(docs0)):
            if only and n not in only:
                continue
            for j in range(len(rec[key])):
                docs = real(d)
                r = numbers(docs)[i][4]
                old = r[key][j]
                r[key][j] = old % top + 1 if top > 1 else old + 1
                yield ("a%d.m%d.%s.%d" % (room, spot, key, j + 1), n, str(old), str(r[key][j])), docs
            if rec.get("gate"):
                docs = real(d)
                r = numbers(docs)[i][4]
                r["gate"] = []
                yield ("a%d.m%d.gate" % (room, spot), n, None, None), docs
        for c in docs0["game"]["levels"]:
            if only and c["level"] not in only:
                continue
            docs = real(d)
            for c2 in docs["game"]["levels"]:
                if c2["level"] == c["level"]:
                    c2["title"] = c2["title"] + " (changed)"
            yield ("level%d.title" % c["level"], c["level"], c["title"], c["title"] + " (changed)"), docs

    for (path, level, old, new), docs in runs():
        try:
            got = generate(docs)
        except Exception as e:   # a number the generator cannot draw: its clues are not templates
            unmapped.append("%s: the generator stops on the changed facts (%r)" % (path, e))
            continue
        for sym, s in base.items():
            t = got.get(sym)
            if t == s:
                continue
            if t is None or {k: v for k, v in t.items() if k != "items"} != {k: v for k, v in s.items() if k != "items"}:
                unmapped.append("%s: %s changes its timeline" % (path, sym))
                continue
            in_shell = not sym.startswith("L%d" % level) and level_of(sym) != level
            full = path if not in_shell or path.startswith("level") else "level%d.%s" % (level, path)
            for idx, a, b in aligned(s["items"], t["items"]):
                if old is None:
                    if a is not None and b is None and a.get("name") == "clueMark":
                        note(sym, idx, {"if": full})
                    else:
                        unmapped.append("%s: %s item %s" % (path, sym, idx))
                    continue
                if a and b and "text" in a and "text" in b:
                    tmpl = fields.get(sym, {}).get(str(idx), {}).get("text", a["text"])
                    t2 = template(tmpl, a["text"], b["text"], old, new, full)
                    if t2 is None:
                        unmapped.append("%s: %s item %d text %r -> %r" % (path, sym, idx, a["text"], b["text"]))
                    else:
                        note(sym, idx, {"text": t2})
                    rest = [k for k in set(a) | set(b) if k != "text" and a.get(k) != b.get(k)]
                    if rest:
                        unmapped.append("%s: %s item %d laid out for its text (%s)" % (
                            path, sym, idx, ", ".join(sorted(rest))))
                else:
                    unmapped.append("%s: %s item %s drawn for the number" % (path, sym, idx))
    with open(out_path, "w") as f:
        json.dump({"symbols": fields, "unmapped": sorted(set(unmapped))}, f, indent=1)
    print("find_fields: %d symbols with fields, %d places unmapped" % (len(fields), len(set(unmapped))))


def level_of(sym):
    m = re.match(r"L(\d+)", sym)
    return int(m.group(1)) if m else None


def template(tmpl, real_text, changed, old, new, path):
    """The template with the run of `old` that became `new` made a field."""
    if path.endswith("title"):
        if changed == real_text.replace(old, new):
            return tmpl.replace(old, "{%s}" % path)
        return None
    ta, tb = re.findall(r"\d+|\D+", real_text), re.findall(r"\d+|\D+", changed)
    if len(ta) != len(tb):
        return None
    spots = [k for k, (x, y) in enumerate(zip(ta, tb)) if x != y]
    if not spots or any(ta[k] != old or tb[k] != new for k in spots):
        return None
    # the template's own runs line up with the text's: fields already made count as one run
    tt = re.findall(r"\{[^{}]*\}|\d+|[^{}\d]+", tmpl)
    if len(tt) != len(ta):
        return None
    for k in spots:
        tt[k] = "{%s}" % path
    return "".join(tt)


if __name__ == "__main__":
    main()
