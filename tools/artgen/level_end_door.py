"""The door the level-end sequence opens: each level's own way out.

Three parts, each a stopped clip with one frame per level (labels a1, a2, ..),
all on one frame the shell's code picks from the level's number:
- the doorway: the door's frame and the light beyond it;
- the leaf of an arched door, hung on its left edge at x 0;
- the leaf of a round door, hung on its left edge at x 0.
The sequence swings the leaves open by squeezing them towards x 0; a level
draws nothing in the leaf its door has not got."""
import level_art
from core import alpha, ellipse, rad, xform
from draw import door_shapes

SHELL = "shell.json"
PARTS = ("doorway", "doorLeaf", "roundLeaf")   # the instance names in the sequence's clip

ARCH_W, ARCH_H = 140, 260          # the arched door, top-left at (-70, -110) about the doorway's centre
ROUND_S, ROUND_DY = 0.8, 12        # the round door: the vault's door at this size, its centre this far down
ROUND_R = 148 * ROUND_S            # its leaf's half-width


def _doorway(kind, colour):
    """colour: an arched door's, or for a round one the module that draws the vault."""
    out = [ellipse(0, 150, 140, 16, fill=alpha("#000000", 0.4))]
    if kind == "arched":
        out += door_shapes(-ARCH_W / 2, -110, ARCH_W, ARCH_H, colour, open_frac=1.0)
        out += [ellipse(0, 40, 60, 90, fill=rad(0, 40, 90, alpha("#ffffff", 0.9), alpha("#fff2c0", 0)))]
    else:
        # the vault's doorway wide open; the sequence swings the leaf
        out += xform(colour.vault_opening(1.0) + colour.vault_ring(), 0, ROUND_DY, ROUND_S)
    return out


def _leaf(kind, colour, part):
    if part == "doorLeaf" and kind == "arched":
        return door_shapes(0, -110, ARCH_W, ARCH_H, colour)[2:]
    if part == "roundLeaf" and kind == "round":
        return xform(colour.vault_leaf(148), ROUND_R, 0, ROUND_S)
    return []


def build(pkg):
    """The three parts, and where the sequence places each (x, y of its origin)."""
    # (kind, colour) of each level's way out, as its room draws it
    exits = {n: art.EXIT for n, art in level_art.levels()}
    syms = {}
    for part, name in zip(PARTS, ("CompleteDoorway", "CompleteDoorLeaf", "CompleteRoundLeaf")):
        s = pkg.symbol(SHELL, name, frames=len(exits), labels={"a%d" % n: n for n in exits}, stopped=True)
        for n, (kind, colour) in sorted(exits.items()):
            shapes = _doorway(kind, colour) if part == "doorway" else _leaf(kind, colour, part)
            if shapes:
                s.shape(shapes, frm=n, to=n)
        syms[part] = s
    # the doorway about (400, 250); each leaf at its hinge
    return syms, {"doorway": (400, 250), "doorLeaf": (400 - ARCH_W / 2, 250),
                  "roundLeaf": (400 - ROUND_R, 250 + ROUND_DY)}

