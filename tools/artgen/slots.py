"""The one look of every place an item goes, in levels 2 and 3: a dark
plate sunk into the surface, a pale rim round it, and the item's outline
traced on it in chalk - never filled in, so that an empty slot reads as a
slot and not as the thing that belongs there."""
from core import alpha, geometry_only, lin, rect, xform
from pictures import picture

CHALK = "#fff1b0"


def outline(kind, scale=1.0):
    """The item's outline, traced and unfilled."""
    out = []
    for s in xform(picture(kind), 0, 0, scale):
        g = geometry_only(s)
        if len(g) == 1 and "r" in g:
            continue
        g["stroke"] = alpha(CHALK, 0.7)
        g["width"] = 1.6
        g["join"] = "round"
        out.append(g)
    return out


def slot_shapes(kind, w, h, scale=1.0):
    """A slot w x h centred on the origin, for the item drawn as kind at scale."""
    return [rect(-w / 2 + 1, -h / 2 + 2, w, h, 10, fill=alpha("#ffffff", 0.12)),
            rect(-w / 2, -h / 2, w, h, 10, fill=lin(0, -h / 2, 0, h / 2, alpha("#050403", 0.85), alpha("#241e18", 0.8)),
                 stroke=alpha("#000000", 0.7), width=2),
            rect(-w / 2 + 3, -h / 2 + 3, w - 6, h - 6, 8, stroke=alpha(CHALK, 0.3), width=1.5)] + outline(kind, scale)
