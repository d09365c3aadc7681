"""The HTML of the walkthrough pages: one ordered list of steps, each step's
answer hidden behind two questions (where, then what), so that a stuck
player can look up one step without reading the rest."""
import html

CSS = """\
body { margin: 0; font: 17px/1.45 "DejaVu Sans", sans-serif; background: #1d1712; color: #f3e9d8; }
main { max-width: 52rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.5rem; margin: .5rem 0; }
a { color: #f2c66d; }
ol.steps { padding-left: 2.2rem; }
ol.steps > li { margin: .8rem 0; padding: .5rem .7rem; background: #2c231b; border-radius: .5rem; }
details { margin: .3rem 0; }
summary { cursor: pointer; display: inline-block; padding: .45rem .9rem; border-radius: .4rem;
          background: #7a5a2e; color: #fff; font-weight: bold; min-height: 1.5rem; }
details[open] > summary { background: #4f3b1f; }
details > p { margin: .5rem 0; }
img { display: block; width: 100%; height: auto; border-radius: .3rem; margin: .4rem 0; }
.what { margin-left: .2rem; }
"""


def room_text(p):
    if p["kind"] == "closeUp":
        return None
    return "Room %d" % p["room"]


def item_text(n, taken_at):
    step = taken_at.get(n)
    return "the item you picked up in step %d" % step if step else "item %d" % n


def where_text(step, taken_at, window_items):
    p = step["place"]
    if p["kind"] == "spot":
        if step.get("continues"):
            return "Room %d, the same close view, still open." % p["room"]
        return "Room %d, spot %d: tap the ringed place to look closer." % (p["room"], p["at"])
    if p["kind"] in ("roomView", "inRoom"):
        return "Room %d, in the room itself: the ringed place." % p["room"]
    if p["kind"] == "room":
        return "Room %d, lying in the room: the ringed item." % p["room"]
    item = window_items.get(p["at"])
    return "Any room: tap %s in the Items panel to look at it closely." % item_text(item, taken_at)


NUMBERS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"]


def times(n):
    return "once" if n == 1 else "twice" if n == 2 else "%s times" % (NUMBERS[n] if n < len(NUMBERS) else n)


def runs(seq):
    out = []
    for b in seq:
        if out and out[-1][0] == b:
            out[-1][1] += 1
        else:
            out.append([b, 1])
    return out


def what_text(step, taken_at):
    kind = step["do"]
    parts = []
    if step["panel"] and not step.get("continues"):
        parts.append("Tap the cover to open it first.")
    if kind == "look":
        parts.append("Just look: what this view shows is a clue that a later step needs.")
    elif kind == "tap":
        parts.append("Tap the ringed part.")
    elif kind == "use":
        items = [item_text(n, taken_at) for n in step["items"]]
        parts.append("Select %s in the Items panel, then tap the ringed place." % items[0])
        for more in items[1:]:
            parts.append("Then select %s and tap the same place." % more)
        if step["keepsItem"]:
            parts.append("The item stays with you for another use.")
    elif kind == "dials":
        code = " \u00b7 ".join(str(f) for f in step["code"])
        taps = ", ".join("dial %d %s" % (k, times(f - 1)) for k, f in enumerate(step["code"], 1) if f > 1)
        parts.append("Set the dials, from the first (ringed), to faces %s (from a fresh view: tap %s)." % (code, taps))
        if step["button"]:
            parts.append("Then press the button.")
    elif kind == "buttons":
        parts.append("Press the buttons in this order: %s (the first to press is ringed)."
                     % ", ".join(str(b) for b in step["code"]))
    elif kind == "wheel":
        presses = ", then ".join("button %d %s" % (b, times(n)) for b, n in runs(step["code"]))
        parts.append("Press %s (button %d is ringed)." % (presses, step["code"][0]))
    elif kind == "tiles":
        swaps = ", ".join("%d\u2194%d" % (a, b) for a, b in step["swaps"])
        parts.append("Swap the tiles pairwise (tap one, then its neighbour), tiles numbered row by row "
                     "from the top left: %s." % swaps)
    elif kind == "take":
        parts.append("Tap the ringed item to pick it up.")
    elif kind == "closeUp":
        parts.append("Read what it shows: a clue that a later step needs.")
    if step["takes"] and kind != "take":
        parts.append("Pick up what it gives you.")
    if step.get("then"):
        parts.append("Wait a moment: what this sets going finishes by itself.")
    if step["closesItself"]:
        parts.append("The view closes by itself.")
    if step["exit"] or any(t["exit"] for t in step.get("then", [])):
        parts.append("That is the way out: the level is done.")
    return " ".join(parts)


def image(src, alt):
    return '<img src="%s" alt="%s" width="560" height="336" loading="lazy">' % (html.escape(src), html.escape(alt))


def step_item(n, step, shots, taken_at, window_items):
    where = where_text(step, taken_at, window_items)
    what = what_text(step, taken_at)
    lines = ['<li id="step-%d">' % n,
             '<details class="where"><summary>Where?</summary>',
             '<p>%s</p>' % html.escape(where)]
    if "room" in shots:
        lines.append(image(shots["room"], "Step %d: the place in its room" % n))
    lines += [image(shots["where"], "Step %d: where it happens" % n),
             '<details class="what"><summary>What to do?</summary>',
             '<p>%s</p>' % html.escape(what)]
    if "what" in shots:
        lines.append(image(shots["what"], "Step %d done" % n))
    lines += ['</details>', '</details>', '</li>']
    return "\n".join(lines)


def head(title):
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>%s</title>\n<link rel="stylesheet" href="walkthrough.css">\n</head>\n' % html.escape(title))


def page(facts, steps, pictures):
    n = facts["level"]
    taken_at = {}
    for k, s in enumerate(steps, start=1):
        for item in s["takes"]:
            taken_at.setdefault(item, k)
    window_items = {w["window"]: w["item"] for w in facts["windows"]}
    items = [step_item(k, s, pictures[k - 1], taken_at, window_items) for k, s in enumerate(steps, start=1)]
    return (head("Latchkey: level %d walkthrough" % n) +
            '<body>\n<main>\n<h1>Level %d walkthrough</h1>\n' % n +
            '<p>Every step out, in order. Each answer stays hidden until you ask: first where it happens, '
            'then what to do there. <a href="index.html">All levels</a></p>\n'
            '<ol class="steps">\n' + "\n".join(items) + '\n</ol>\n</main>\n</body>\n</html>\n')


def index(levels):
    links = "\n".join('<li><a href="level%d.html">Level %d</a></li>' % (n, n) for n in levels)
    return (head("Latchkey walkthroughs") +
            '<body>\n<main>\n<h1>Latchkey walkthroughs</h1>\n<ul>\n' + links + '\n</ul>\n</main>\n</body>\n</html>\n')
