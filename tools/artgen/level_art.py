"""Each level's art package: level N is drawn by the module levelN.level
(tools/artgen/levelN/level.py, or the same in a folder build_art.py is given
with --levels-from), for every level the facts list. Such a module has

    build(pkg)   draws the level clip Level<N>Clip and all it holds
    CARD_DOOR    the colour of the door on its level-select card
    EXIT         its way out as the level-end sequence opens it:
                 ("arched", colour), or ("round", m) with m drawing the
                 vault (m.vault_opening, m.vault_ring, m.vault_leaf)
"""
import importlib

import facts


def module(n):
    try:
        return importlib.import_module("level%d.level" % n)
    except ModuleNotFoundError as e:
        if e.name not in ("level%d" % n, "level%d.level" % n):
            raise
        raise SystemExit("artgen: level %d is in the facts but no package level%d/ draws it "
                         "(tools/artgen/level%d/level.py, or a folder given with --levels-from)" % (n, n, n))


def levels():
    """(number, module) for every level of the facts, in their order."""
    return [(n, module(n)) for n in facts.LEVELS]
