"""The placeholder advertisements of the simulated ad networks. They are not
part of the game's own screens: the runtime shows them as overlays above the
root clip.

- AdFullScreen: covers the whole stage (so every press lands on it), says
  "Advertisement", names the kind in the text field `adKind`, and has the
  close control `adClose` at the top right.
- AdBanner: a strip the width of the stage; the shell puts it at the bottom
  edge once it has loaded.
"""
from core import STAGE_H, STAGE_W, alpha, circle, lin, line, rect

UI = "ui.json"
BANNER_H = 56
AD_YELLOW = "#f2c230"
AD_INK = "#1b1f27"


def _badge(sym, x, y, h):
    """The yellow 'Ad' mark that tells an advertisement from the game."""
    w = h * 1.6
    sym.shape([rect(x, y, w, h, h * 0.22, fill=AD_YELLOW, stroke=AD_INK, width=1.5)])
    sym.text("Ad", x, y + h * 0.14, w, h * 0.9, size=round(h * 0.55), bold=True, color=AD_INK, align="center")


def full_screen(pkg):
    s = pkg.symbol(UI, "AdFullScreen")
    s.shape([rect(0, 0, STAGE_W, STAGE_H, fill=lin(0, 0, 0, STAGE_H, "#2c3440", "#12161d"))])
    # diagonal stripes: nothing in the game looks like this
    for i in range(-6, 16):
        x = i * 70
        s.shape([line([x, STAGE_H, x + STAGE_H, 0], stroke=alpha("#ffffff", 0.04), width=22)])
    cx, cy, w, h = STAGE_W / 2, STAGE_H / 2, 520, 280
    x, y = cx - w / 2, cy - h / 2
    s.shape([rect(x + 6, y + 8, w, h, 18, fill=alpha("#000000", 0.45)),
             rect(x, y, w, h, 18, fill="#f4f5f7", stroke=AD_INK, width=2)])
    _badge(s, x + 20, y + 18, 30)
    s.text("Advertisement", x, y + 70, w, 50, size=40, bold=True, color=AD_INK, align="center")
    s.text("Interstitial", x, y + 132, w, 34, size=24, color="#3d4654", align="center", name="adKind")
    s.text("A stand-in for an ad network: nothing real is shown.", x + 30, y + 190, w - 60, 26, size=15,
           color="#5d6675", align="center", italic=True)
    s.text("Close it with the button at the top right.", x + 30, y + 218, w - 60, 26, size=15, color="#5d6675",
           align="center", italic=True)
    close = pkg.symbol(UI, "AdCloseButton")
    close.shape([circle(22, 22, 22, fill=alpha("#000000", 0.55), stroke="#ffffff", width=2)])
    close.shape([line([14, 14, 30, 30], stroke="#ffffff", width=4, cap="round"),
                 line([30, 14, 14, 30], stroke="#ffffff", width=4, cap="round")])
    s.clip(close, name="adClose", x=STAGE_W - 60, y=14)
    return s


def banner(pkg):
    s = pkg.symbol(UI, "AdBanner")
    s.shape([rect(0, 0, STAGE_W, BANNER_H, fill=lin(0, 0, 0, BANNER_H, "#f4f5f7", "#d9dce2")),
             line([0, 0.75, STAGE_W, 0.75], stroke=AD_INK, width=1.5)])
    _badge(s, 12, (BANNER_H - 24) / 2, 24)
    s.text("Advertisement", 60, 14, 300, 30, size=20, bold=True, color=AD_INK)
    s.text("banner stand-in", 240, 18, 300, 24, size=15, color="#5d6675", italic=True)
    return s


def build(pkg):
    full_screen(pkg)
    banner(pkg)
