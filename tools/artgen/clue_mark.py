"""The lamp of a lock that waits on clues, one look for the whole game: a
small plate beside the lock's dials or buttons with an eye, dark while a
clue the lock needs has not been seen ("dim"), lit green once it has
("lit"). The level code picks the label and dims the dials with it, so a
player who knows a code but sees the lamp dark knows to look at the clue
again."""
from core import alpha, circle, lin, path, rad, rect
from draw import CREAM, INK

NAME = "ClueMark"
W, H = 112, 30       # the plate, centred on the origin


def _eye(cx, cy, colour, pupil):
    return [path("M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (cx - 9, cy, cx, cy - 8, cx + 9, cy, cx, cy + 8, cx - 9, cy),
                 fill=colour, stroke=INK, width=1.4, join="round"),
            circle(cx, cy, 3.2, fill=pupil)]


def symbol(pkg):
    """The shared ClueMark symbol (in ui.json), made once."""
    if pkg.has(NAME):
        return pkg.get(NAME)
    s = pkg.symbol("ui.json", NAME, frames=2, labels={"dim": 1, "lit": 2}, stopped=True)
    s.shape([rect(-W / 2 + 2, -H / 2 + 3, W, H, H / 2, fill=alpha("#000000", 0.45)),
             rect(-W / 2, -H / 2, W, H, H / 2, fill=lin(0, -H / 2, 0, H / 2, "#3a3f46", "#1c1f24"), stroke=INK,
                  width=2)])
    lx = -W / 2 + 16
    # dim: a dark lamp and "see the clue"
    s.shape([circle(lx, 0, 11, fill=rad(lx - 3, -3, 12, "#6a6e74", "#33363b"), stroke=INK, width=1.5)]
            + _eye(lx, 0, "#8a8e94", "#2a2c30"), frm=1, to=1)
    s.text("see the clue", lx + 13, -8, W - 34, size=11, color=alpha(CREAM, 0.75), align="center", frm=1, to=1)
    # lit: a green lamp with its glow and "ready"
    s.shape([circle(lx, 0, 16, fill=rad(lx, 0, 16, alpha("#9cff9c", 0.6), alpha("#9cff9c", 0))),
             circle(lx, 0, 11, fill=rad(lx - 3, -3, 12, "#e8ffe0", "#3ac04a"), stroke=INK, width=1.5)]
            + _eye(lx, 0, "#f4fff0", "#0a3a10"), frm=2, to=2)
    s.text("ready", lx + 13, -8, W - 34, size=12, bold=True, color="#b8f5b0", align="center", frm=2, to=2)
    return s


def place(sym, pkg, x, y, **span):
    """Puts the lamp clueMark at (x, y) of sym."""
    return sym.clip(symbol(pkg), name="clueMark", x=x, y=y, **span)
