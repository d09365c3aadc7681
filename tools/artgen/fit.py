"""Fits every close view of a level into the part of the room area that the
HUD leaves free: the clock plate and the menu buttons along the top, the back
arrow at the bottom right. A close view that reaches under them is scaled
down about the room's centre (and moved down a little where there is room)
until it clears them; the dims that cover the whole room grow back to cover
it. A view that would have to shrink below MIN_SCALE is left for its art to
be redrawn (check_layout names it). Measured like check_layout measures it."""
import check_layout as cl

CENTRE = (445, 240)
# Where a close view may not draw: the clock plate, the menu buttons, the back arrow.
ZONES = [(100, 0, 338, 58), (632, 0, 800, 63), (712, 340, 800, 420)]
# Smaller than this, a close view's clues and figures stop reading well.
MIN_SCALE = 0.82


class _Syms(dict):
    """The package's symbols as their JSON, made when first asked for."""

    def __init__(self, pkg):
        super().__init__()
        self.pkg = pkg

    def __missing__(self, name):
        d = self.pkg.get(name).to_json()
        self[name] = d
        return d


def _clear(boxes, s, dy):
    cx, cy = CENTRE
    for b in boxes:
        t = (cx + (b[0] - cx) * s, cy + (b[1] - cy) * s + dy, cx + (b[2] - cx) * s, cy + (b[3] - cy) * s + dy)
        if not cl.inside(t, cl.ROOM, 0):
            return False
        if any(cl.overlap(cl._grow(t, -cl.SLACK), z) for z in ZONES):
            return False
    return True


def fit_inner(pkg, spot_sym, inst):
    """Places spot_sym's inner clip inst so that it clears the HUD."""
    item = next((it for it in spot_sym.items if it.get("name") == inst), None)
    if item is None:
        return
    lay = cl.Layout(_Syms(pkg))
    inner = pkg.get(item["clip"])
    boxes = [b for b, _ in lay.pieces(inner.name, range(1, inner.frames + 1))]
    if not boxes or _clear(boxes, 1.0, 0):
        return
    for k in range(100, round(MIN_SCALE * 100) - 1, -1):
        s = k / 100
        for dy in (0, 6, 12, 18, 24, -6):
            if _clear(boxes, s, dy):
                return _place(inner, item, s, dy)
    # nothing fits: left as it is, for check_layout to name


def _place(inner, item, s, dy):
    cx, cy = CENTRE
    item["x"] = cx - cx * s
    item["y"] = cy - cy * s + dy
    item["scaleX"] = item["scaleY"] = s
    # a dim over the whole room stays over the whole room
    for it in inner.items:
        if it.get("rotation") or it.get("keys"):
            continue
        ix, iy, sx, sy = it.get("x", 0), it.get("y", 0), it.get("scaleX", 1), it.get("scaleY", 1)
        for sh in it.get("shape", []):
            r = sh.get("rect")
            if not r or not cl.covers_room((ix + r[0] * sx, iy + r[1] * sy, ix + (r[0] + r[2]) * sx,
                                            iy + (r[1] + r[3]) * sy)):
                continue
            x0 = ((cl.ROOM[0] - 1 - item["x"]) / s - ix) / sx
            y0 = ((cl.ROOM[1] - 1 - item["y"]) / s - iy) / sy
            x1 = ((cl.ROOM[2] + 1 - item["x"]) / s - ix) / sx
            y1 = ((cl.ROOM[3] + 1 - item["y"]) / s - iy) / sy
            sh["rect"] = [x0, y0, x1 - x0, y1 - y0]
            sh.pop("r", None)


def fit_level(pkg, spec):
    """Every zoom spot of every room of the level."""
    for k in range(1, spec.rooms + 1):
        room = pkg.get(spec.sym("Room%d" % k))
        for it in room.items:
            name = it.get("name", "")
            if not name.startswith("m") or "clip" not in it:
                continue
            fit_inner(pkg, pkg.get(it["clip"]), name + "_1")
