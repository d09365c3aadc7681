"""An item a thing yields that lies on something there (a shelf, a rim, a
case's floor) sits on it: the lowest point of its picture, placed at the
thing's anchor and size, is the top of its support, give or take
REST_SLACK - not floating above it, not sunk into it.

A thing says what its item lies on with Prop.rests_on, the support's top (y)
in the thing's own coordinates; a thing whose item hangs, stands in a hole
or lies in the dark of an opening says nothing, and is not measured. The
generator measures every one as it places the item (spots.py, level3/spots.py)
and fails the build on a fault.
"""
from check_layout import rgba, shape_box

REST_SLACK = 2.5   # px: anti-aliasing, and a stroke's half that overlaps


def lowest(shapes):
    """The lowest y a picture draws, strokes included (pads that draw nothing left out)."""
    low = None
    for s in shapes:
        if "stroke" not in s and ("fill" not in s or (isinstance(s["fill"], str) and (rgba(s["fill"]) or [0, 0, 0, 1])[3] < 0.05)):
            continue
        b = shape_box(s)
        if b:
            low = b[3] if low is None else max(low, b[3])
    return low


def rest_fault(prop, shapes, anchor=None):
    """What is wrong with the item (its picture's shapes) lying at the prop's anchor, or None."""
    top = getattr(prop, "rests_on", None)
    low = lowest(shapes)
    if top is None or low is None:
        return None
    ax, ay = anchor or prop.anchor
    bottom = ay + low * prop.item_scale
    if bottom < top - REST_SLACK:
        return "floats %.1f px above what it lies on (its lowest point at y %.1f, the support's top at %g)" % (
            top - bottom, bottom, top)
    if bottom > top + REST_SLACK:
        return "sinks %.1f px into what it lies on (its lowest point at y %.1f, the support's top at %g)" % (
            bottom - top, bottom, top)
    return None


def check(prop, shapes, where, anchor=None):
    fault = rest_fault(prop, shapes, anchor)
    if fault:
        raise ValueError("%s: the item it yields %s" % (where, fault))
