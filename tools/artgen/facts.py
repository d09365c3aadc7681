"""The levels' facts, as the build exports them from the C++ content tables
(docs/level-facts.md): sizes, spots with their patterns, solutions and gates,
level 3's rule records, and the names and labels the game binds to. The art's
template fields are filled from these, and the art is checked against them;
nothing here writes a fact down again.

    facts.use_dir(DIR)      # game.json, and levelN.json for each level it lists
    facts.LEVELS            # (1, 2, 3): the levels' numbers, in game.json's order
    facts.level(1)["spots"]
"""
import json
import os

LEVELS = ()

_docs = None


def use_dir(d):
    """Reads the export in folder d; a missing or broken file stops the build."""
    docs = {"game": _read(d, "game")}
    for c in docs["game"].get("levels", []):
        name = "level%d" % c["level"]
        docs[name] = _read(d, name)
    use(docs)


def _read(d, name):
    p = os.path.join(d, name + ".json")
    try:
        with open(p) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit("artgen: the level facts %s cannot be read (%s); the build's level_facts "
                         "target writes them" % (p, e))
    if doc.get("format") != 1:
        raise SystemExit("artgen: %s: format %r, wants 1" % (p, doc.get("format")))
    return doc


def use(docs):
    """Takes the facts as parsed documents: {"game": .., "level1": .., ..}, a
    levelN for each level game.json lists."""
    global _docs, LEVELS
    _docs = docs
    LEVELS = tuple(c["level"] for c in docs["game"]["levels"]) if docs else ()


def title(n):
    """Level n's name on its level-select card, from the registry."""
    for c in game()["levels"]:
        if c["level"] == n:
            return c["title"]
    raise KeyError(n)


def _doc(name):
    if _docs is None:
        raise SystemExit("artgen: no level facts loaded (import_svg.py --facts DIR)")
    return _docs[name]


def level(n):
    return _doc("level%d" % n)


def game():
    return _doc("game")


def spots(n):
    """Level n's spot records by (room, spot)."""
    return {(s["room"], s["spot"]): s for s in level(n)["spots"]}


def spot(n, room, k):
    return spots(n)[(room, k)]


def pattern(n, room, k):
    return spot(n, room, k)["pattern"]


def pattern_name(s):
    """A spot record's pattern with the variant that changes how it is drawn
    and moves: lock, panel_lock (behind a panel tap), replay, dial (behind a
    panel), dial_open, press_open, press_panel, tap, view, two_tap (two taps),
    two_item (a tap, then an item), two_items, loose (an item lying in the
    room) or door."""
    p = s["pattern"]
    kind = p["kind"]
    if kind == "ItemLock":
        return "replay" if p["replayFrom"] else "panel_lock" if p["panel"] else "lock"
    if kind == "DialLock":
        return "dial" if p["panel"] else "dial_open"
    if kind == "PressOrder":
        return "press_panel" if p["panel"] else "press_open"
    if kind == "TwoStep":
        return ("two_items" if p["first"]["item"] else "two_item") if p["second"]["item"] else "two_tap"
    return {"TapTrigger": "tap", "ViewClue": "view", "PickupSpot": "loose", "ExitDoor": "door"}[kind]


def solution(n, room, k):
    """A dial lock's faces from dial 1, or a press order's buttons."""
    p = pattern(n, room, k)
    return list(p["solution"] if p["kind"] == "DialLock" else p["order"])


def level_clip(n):
    """The level clip's path from the root ('a5:StartGameMc/a1:MainGameMc1')."""
    for c in game()["levels"]:
        if c["level"] == n:
            return c["path"]
    raise KeyError(n)


def spot_needs(s):
    """A spot record's art needs by path below the spot clip ('' the clip itself)."""
    return {r["path"]: r for r in s["artNeeds"]}


def rule_spot(n, room, k):
    """A rule level's spot: its view and inner programs."""
    for s in level(n)["rules"]["spots"]:
        if (s["room"], s["spot"]) == (room, k):
            return s
    raise KeyError((room, k))


def rule_steps(program, kind):
    """Every step of one kind in a program, child views' programs included."""
    out = []
    for lab in program:
        for st in lab["steps"]:
            if st["step"] == kind:
                out.append(st)
            if st["step"] == "ChildView":
                out += rule_steps(st["program"], kind)
    return out


def item_names(n):
    """Level n's items by number, as its names header spells them: {1: 'winding_key', ..}."""
    return {e["n"]: e["name"] for e in level(n)["itemNames"]}


def flag_names(n):
    """Level n's progress flags by number: {37: 'moon_safe_open', ..}."""
    return {e["n"]: e["name"] for e in level(n)["flagNames"]}


def item(n, name):
    """The number of level n's item called name."""
    for k, v in item_names(n).items():
        if v == name:
            return k
    raise KeyError("level %d has no item %r" % (n, name))


def flag(n, name):
    """The number of level n's flag called name."""
    for k, v in flag_names(n).items():
        if v == name:
            return k
    raise KeyError("level %d has no flag %r" % (n, name))


def check_item_art(n, item_art):
    """A level's pictures by item number (ITEM_ART: None, then item 1..) must
    be its items' names, each with one prefix the level's art shares
    ('ws_spanner' for the spanner): a table that numbers its items otherwise
    than the content does stops the build."""
    names = item_names(n)
    count = level(n)["items"]
    if sorted(names) != list(range(1, count + 1)):
        raise SystemExit("artgen: level %d names items %s, wants 1..%d" % (n, sorted(names), count))
    if len(item_art) != count + 1:
        raise SystemExit("artgen: level %d draws %d items, its facts have %d" % (n, len(item_art) - 1, count))
    first = item_art[1]
    prefix = first[:len(first) - len(names[1])] if first.endswith(names[1]) else None
    wrong = [k for k in range(1, count + 1) if prefix is None or item_art[k] != prefix + names[k]]
    if wrong:
        raise SystemExit("artgen: level %d's item pictures do not follow its item names: %s" % (
            n, ", ".join("%d %s (named %s)" % (k, item_art[k], names[k]) for k in wrong)))
