"""The lamp of a lock that waits on clues, one look for the whole game: a
small flat plate beside the lock's dials or buttons with an eye, dark and
reading "needs its clue" while a clue the lock needs has not been seen
("dim"), lit green and reading "ready" once it has ("lit"). It is a state,
not a button: flat, without the raised shadow of the game's buttons, its
words saying how the lock is rather than what to do. The level code picks
the label and dims the dials with it, so a player who knows a code but sees
the lamp dark knows to look at the clue again."""
from core import alpha, circle, path, rad, rect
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
    s.shape([rect(-W / 2, -H / 2, W, H, 6, fill=alpha("#15171b", 0.82), stroke=alpha(CREAM, 0.35), width=1)])
    lx = -W / 2 + 16
    # dim: a dark lamp and "needs its clue"
    s.shape([circle(lx, 0, 11, fill=rad(lx - 3, -3, 12, "#6a6e74", "#33363b"), stroke=INK, width=1.5)]
            + _eye(lx, 0, "#8a8e94", "#2a2c30"), frm=1, to=1)
    s.text("needs its clue", lx + 12, -7, W - 30, size=10, italic=True, color=alpha(CREAM, 0.8), align="center",
           frm=1, to=1)
    # lit: a green lamp with its glow and "ready"
    s.shape([circle(lx, 0, 16, fill=rad(lx, 0, 16, alpha("#9cff9c", 0.6), alpha("#9cff9c", 0))),
             circle(lx, 0, 11, fill=rad(lx - 3, -3, 12, "#e8ffe0", "#3ac04a"), stroke=INK, width=1.5)]
            + _eye(lx, 0, "#f4fff0", "#0a3a10"), frm=2, to=2)
    s.text("ready", lx + 13, -8, W - 34, size=12, bold=True, color="#b8f5b0", align="center", frm=2, to=2)
    return s


def place(sym, pkg, x, y, **span):
    """Puts the lamp clueMark at (x, y) of sym."""
    return sym.clip(symbol(pkg), name="clueMark", x=x, y=y, **span)
