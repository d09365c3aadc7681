"""Art checks on how a drawing's parts sit together, over every symbol of a
package:

- a text keeps clear of the frame it is written in: its lines' ink (capitals'
  height, with the descenders of the letters that have them) stays TEXT_CLEARANCE
  px inside the smallest drawn rect that holds it, drawn before it in the
  same symbol;
- an item's picture (a level's LnItemK) is not hidden: opaque shapes drawn
  after it on the same frame cover no more than HIDDEN_SHARE of what it draws;
- two buttons a level shows together (the close-up's close button and the
  menu buttons) stay CONTROL_GAP apart.

Both measure in the symbol's own coordinates, placements applied (no
rotation), from the measures check_layout.py keeps.
"""
import re

from check_layout import covered, covers_point, on, paint_at, place, shape_box, shape_covers_room, text_lines, unite

TEXT_CLEARANCE = 2.0    # px between a line's ink and its frame's inner edge
HIDDEN_SHARE = 0.5      # of an item's picture that later shapes may cover
DESCENDERS = set("gjpqy(),;[]{}|_")
DESCENT = 0.23          # ems below the baseline that descenders reach
ITEM_PICTURE = re.compile(r"L\d+Item\d+$")


def text_ink(it):
    """Each line's ink box: text_lines' figures' height, down to the descenders where the line has them."""
    out = []
    size = it.get("size", 12) * it.get("scaleY", 1)
    for line, b in text_lines(it):
        if DESCENDERS & set(line):
            b = [b[0], b[1], b[2], b[3] + DESCENT * size]
        out.append((line, b))
    return out


def _frames(sym, it):
    return range(it.get("from", 1), it.get("to", sym["frames"]) + 1)


def _rects_before(sym, items, i, frame):
    """The stroked rects of items before item i on the frame, as (outer box,
    stroke width, index of their item)."""
    out = []
    for k, it in enumerate(items[:i]):
        if "shape" not in it or not on(it, frame, sym):
            continue
        if any(shape_covers_room(s) and "fill" in s for s in it["shape"]):
            out = []   # a close view's backdrop or dim: what lies under it is no frame
        for s in it["shape"]:
            if "rect" in s and "stroke" in s:   # a frame has an edge; a gloss or a band does not
                out.append((place(it, shape_box(s)), s.get("width", 1) * it.get("scaleX", 1), k))
    return out


def _hidden_under(sym, items, k, i, frame, b):
    """Whether opaque shapes between items k and i cover the box b (its corners and centre)."""
    pts = [(b[0], b[1]), (b[2], b[1]), (b[0], b[3]), (b[2], b[3]), ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)]
    between = [it for it in items[k + 1:i] if "shape" in it and on(it, frame, sym)]
    return all(covered(between, x, y) for x, y in pts)


def _clear(s):
    """A pad that draws nothing one could see."""
    f = s.get("fill")
    if "stroke" in s:
        return False
    c = paint_at(f, 0, 0) if isinstance(f, str) else None
    return c is not None and c[3] < 0.05


def _inside(b, r):
    return r[0] <= b[0] and r[1] <= b[1] and b[2] <= r[2] and b[3] <= r[3]


def text_frame_faults(syms):
    """Texts whose ink comes within TEXT_CLEARANCE of the frame they are written in."""
    faults = []
    for sym in syms.values():
        items = sym.get("items", [])
        for i, it in enumerate(items):
            if "text" not in it or not it["text"].strip():
                continue
            told = set()
            for frame in _frames(sym, it):
                rects = _rects_before(sym, items, i, frame)
                for line, b in text_ink(it):
                    # the frame it is written in: a rect round it, not one hidden under what is drawn between
                    holders = [(r, w) for r, w, k in rects if _inside(b, r) and
                               not _hidden_under(sym, items, k, i, frame, b)]
                    if not holders:
                        continue
                    r, w = min(holders, key=lambda rw: (rw[0][2] - rw[0][0]) * (rw[0][3] - rw[0][1]))
                    inner = [r[0] + w / 2, r[1] + w / 2, r[2] - w / 2, r[3] - w / 2]
                    gap = min(b[0] - inner[0], b[1] - inner[1], inner[2] - b[2], inner[3] - b[3])
                    if gap < TEXT_CLEARANCE and line not in told:
                        told.add(line)
                        faults.append("%s: symbol '%s': the text %r comes within %.1f px of its frame's edge "
                                      "(%g, %g)-(%g, %g); keep %g px clear" %
                                      (sym.get("_file", "?"), sym["name"], line, max(gap, 0), *[round(v, 1) for v in r],
                                       TEXT_CLEARANCE))
    return faults


def _visible(s):
    if "fill" in s and not _clear(s):
        return True
    return False


def picture_points(syms, name, n=9):
    """Points (in the picture symbol's coordinates) where its visible fills draw: an n x n grid over its box."""
    sym = syms[name]
    shapes = [(it, s) for it in sym.get("items", []) if "shape" in it and on(it, 1, sym) for s in it["shape"]
              if _visible(s)]
    box = None
    for it, s in shapes:
        b = shape_box(s)
        box = unite(box, place(it, b) if b else None)
    if box is None:
        return []
    pts = []
    for j in range(n):
        for i in range(n):
            x = box[0] + (box[2] - box[0]) * (i + 0.5) / n
            y = box[1] + (box[3] - box[1]) * (j + 0.5) / n
            for it, s in shapes:
                sx, sy = it.get("scaleX", 1), it.get("scaleY", 1)
                if covers_point(s, (x - it.get("x", 0)) / sx, (y - it.get("y", 0)) / sy):
                    pts.append((x, y))
                    break
    return pts


def hidden_item_faults(syms):
    """Item pictures placed where opaque shapes drawn after them cover most of them."""
    faults, points = [], {}
    for sym in syms.values():
        items = sym.get("items", [])
        for i, it in enumerate(items):
            pic = it.get("clip")
            if not pic or not ITEM_PICTURE.match(pic) or pic not in syms or it.get("alpha", 1) < 0.5:
                continue
            if pic not in points:
                points[pic] = picture_points(syms, pic)
            pts = [(it.get("x", 0) + px * it.get("scaleX", 1), it.get("y", 0) + py * it.get("scaleY", 1))
                   for px, py in points[pic]]
            if not pts:
                continue
            for frame in _frames(sym, it):
                later = [o for o in items[i + 1:] if "shape" in o and on(o, frame, sym)]
                hid = sum(1 for x, y in pts if covered(later, x, y))
                if hid > HIDDEN_SHARE * len(pts):
                    faults.append("%s: symbol '%s': item picture %s%s at (%g, %g) is %d%% hidden by shapes drawn "
                                  "after it on frame %d" % (sym.get("_file", "?"), sym["name"], pic,
                                                            " (%s)" % it["name"] if it.get("name") else "",
                                                            it.get("x", 0), it.get("y", 0),
                                                            round(100 * hid / len(pts)), frame))
                    break
    return faults


CONTROL_GAP = 4.0   # px between two buttons' drawings (shadows included) that a finger tells apart


def apart_faults(syms, sym, firsts, others, frame, gap=CONTROL_GAP):
    """Buttons of a symbol (by instance name, as drawn on the frame) that come
    within gap of one another: a tap meant for one lands on the other."""
    from check_layout import DrawnBounds
    drawn = DrawnBounds(syms)

    def box(name):
        # shown or not yet: a button the code shows (a close-up's close button) counts where it waits
        it = next((i for i in sym.get("items", []) if i.get("name") == name and
                   i.get("from", 1) <= frame <= i.get("to", sym["frames"])), None)
        if it is None or it.get("clip") not in syms:
            return None
        b = drawn(it["clip"])
        return place(it, b) if b else None

    faults = []
    for a in firsts:
        ba = box(a)
        for o in others:
            bo = box(o)
            if ba is None or bo is None:
                continue
            apart = max(bo[0] - ba[2], ba[0] - bo[2], bo[1] - ba[3], ba[1] - bo[3])
            if apart < gap:
                how = "overlaps %s by %.1f px" % (o, -apart) if apart < 0 else "comes within %.1f px of %s" % (apart, o)
                faults.append("%s: symbol '%s': %s %s (keep %g px apart)" % (sym.get("_file", "?"), sym["name"], a,
                                                                             how, gap))
    return faults
