"""The mark a level card wears once the level has been finished: a ribbon
across the top of its picture with a medal, the word "Finished" and the
text field `bestTxt` the shell fills with the best score. The clip
`doneMark` starts hidden; the shell shows it for a finished level."""
from core import alpha, circle, line, poly
from draw import BRASS, BRASS_D, BRASS_L, CREAM, INK

MARK = "CardFinishedMark"


def mark(pkg):
    if pkg.has(MARK):
        return MARK
    s = pkg.symbol("shell.json", MARK)
    top, bottom = 54, 86
    # the ribbon, its tail cut in a notch at the right
    s.shape([poly([20, top + 4, 196, top + 4, 188, (top + bottom) / 2 + 2, 196, bottom + 4, 20, bottom + 4],
                  fill=alpha("#000000", 0.4))])
    s.shape([poly([18, top, 194, top, 186, (top + bottom) / 2, 194, bottom, 18, bottom], fill="#3f8a4c",
                  stroke=INK, width=2),
             line([24, top + 4, 186, top + 4], stroke=alpha("#ffffff", 0.3), width=2)])
    # the medal, with a tick
    s.shape([circle(28, 70, 21, fill=alpha("#000000", 0.4)),
             circle(26, 68, 20, fill=BRASS, stroke=INK, width=2),
             circle(26, 68, 14, fill=BRASS_L, stroke=BRASS_D, width=1.5),
             line([18, 68, 24, 75, 35, 61], stroke=INK, width=3.5, cap="round", join="round")])
    s.text("Finished", 50, top + 1, 134, 14, size=11, bold=True, color=alpha(CREAM, 0.9), align="center")
    s.text("Best 0", 50, top + 13, 134, 19, size=15, bold=True, color=BRASS_L, align="center", name="bestTxt")
    return MARK


def place(pkg, card):
    """Puts the mark on a level card, on both of its looks, hidden."""
    card.clip(mark(pkg), name="doneMark", visible=False)
