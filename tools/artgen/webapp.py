#!/usr/bin/python3
"""The installable web app's pictures, drawn like the rest of the art: the
home-screen icons (any and maskable), the apple-touch-icon, the favicon, the
"turn your phone sideways" picture, and the web app manifest that names the
icons and the screenshots and takes its colours from the palette.

    webapp.py --out SITE_DIR [--screenshots SITE_DIR/screenshots]

writes SITE_DIR/manifest.webmanifest, SITE_DIR/favicon.ico and
SITE_DIR/icons/*. The screenshots are the game's own (screenshot-1.png,
screenshot-2.png, ... as the game's renderer drew them); the manifest lists
them in that order with their sizes. Needs Debian's python3-cairo (the
pictures are painted by the same shape painter as preview.py).
"""
import argparse
import io
import json
import math
import os
import re
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from core import alpha, circle, ellipse, lin, path, rad, rect, xform  # noqa: E402
from draw import (BRASS, BRASS_D, BRASS_L, DUSK, INK, NIGHT0, NIGHT1, NIGHT2, WOOD, WOOD_D,  # noqa: E402
                  door_shapes, icon_padlock, key_shapes)
from preview import draw_shape, geometry  # noqa: E402

NAME = "Latchkey"
# (the page's own <meta name="description"> says the same)
DESCRIPTION = ("An escape-room game in three levels: search the rooms, take what you find, "
               "work the locks and open the door. Plays offline, by touch, mouse or keyboard.")
# The page behind the stage and the splash screen: the night of the backdrops.
BACKGROUND = NIGHT0
THEME = NIGHT0

ICON_SIZES = (192, 512)
APPLE_TOUCH = 180
FAVICON_SIZES = (16, 32, 48)
# The rotate picture's size in CSS pixels (it is vector art: sharp at any density).
ROTATE_W, ROTATE_H = 360, 220


# ---------------------------------------------------------------- pictures
# A picture is a list of (shapes, transform) groups; a transform is
# (dx, dy, scale, degrees), applied in that order around the group's origin.

def _stars(seed, n, x0, y0, w, h):
    s = seed * 7919
    out = []
    for i in range(n):
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        x = x0 + s % int(w)
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        y = y0 + s % int(h)
        out.append(circle(x, y, 2.2 + (i % 3) * 1.2, fill=alpha("#fff6dc", 0.45 + (i % 3) * 0.15)))
    return out


def night(size, seed=3, corner=0):
    """The dusk-blue sky with its glow and a few stars, size x size."""
    return [
        rect(0, 0, size, size, corner, fill=lin(0, 0, 0, size, NIGHT0, NIGHT1, (1, NIGHT2))),
        ellipse(size / 2, size * 1.02, size * 0.75, size * 0.42,
                fill=rad(size / 2, size * 1.02, size * 0.75, (0, alpha(DUSK, 0.75)), (1, alpha(DUSK, 0)))),
    ] + _stars(seed, 14, size * 0.08, size * 0.06, size * 0.84, size * 0.38)


def emblem():
    """The game's door with its padlock and a key leaning on it, in a 512 box
    and inside the middle 80 % circle (the part a maskable icon keeps)."""
    door = door_shapes(186, 150, 140, 236, colour="#7a4524")
    floor = [ellipse(256, 392, 150, 26, fill=rad(256, 392, 150, (0, alpha("#000000", 0.45)), (1, alpha("#000000", 0))))]
    glow = [circle(256, 270, 170, fill=rad(256, 270, 170, (0, alpha(BRASS_L, 0.35)), (1, alpha(BRASS_L, 0))))]
    lock = icon_padlock(256, 300, 96)
    return [(glow, None), (floor, None), (door, None), (lock, None),
            (key_shapes(1.45), (362, 318, 1.0, -56))]


def icon_any(size):
    """The icon as the browser shows it: a rounded tile (see tile()), the corners clear."""
    s = size / 512
    return [(night(512), (0, 0, s, 0))] + [(sh, _then(t, s)) for sh, t in _zoom(emblem(), 1.12)]


def tile(size, corner=0.19):
    return rect(0, 0, size, size, size * corner)


def icon_full(size, zoom=1.0):
    """Full bleed: the maskable icon and the apple-touch-icon (the system cuts the shape)."""
    s = size / 512
    return [(night(512), (0, 0, s, 0))] + [(sh, _then(t, s)) for sh, t in _zoom(emblem(), zoom)]


def favicon(size):
    """Small: the door and padlock only, close up, on a rounded tile."""
    s = size / 512
    back = [rect(0, 0, 512, 512, 110, fill=lin(0, 0, 0, 512, NIGHT1, NIGHT2))]
    door = door_shapes(146, 96, 220, 380, colour="#7a4524")
    lock = icon_padlock(256, 320, 170)
    return [(back, (0, 0, s, 0)), (door, (0, 0, s, 0)), (lock, (0, 0, s, 0))]


def _zoom(groups, z):
    """Groups scaled by z about the 512 box's centre."""
    out = []
    for sh, t in groups:
        dx, dy, sc, deg = t or (0, 0, 1, 0)
        out.append((sh, (256 + (dx - 256) * z, 256 + (dy - 256) * z, sc * z, deg)))
    return out


def _then(t, s):
    dx, dy, sc, deg = t
    return (dx * s, dy * s, sc * s, deg)


def phone(w, h, screen):
    """A phone centred on the origin, w x h, its screen showing screen()."""
    r = min(w, h) * 0.12
    out = [rect(-w / 2, -h / 2, w, h, r, fill=lin(0, -h / 2, 0, h / 2, "#2c2f38", "#14161c"), stroke=INK, width=3),
           rect(-w / 2 + 2.5, -h / 2 + 2.5, w - 5, h - 5, r - 2, stroke=BRASS_D, width=1.5)]
    bw = min(w, h) * 0.08
    sx, sy, sw, sh = -w / 2 + bw, -h / 2 + bw, w - 2 * bw, h - 2 * bw
    out.append(rect(sx, sy, sw, sh, r * 0.35, fill="#05070d"))
    out += screen(sx, sy, sw, sh)
    return out


def _stage_scene():
    """The play page's house door and Play button, on the 800 x 480 stage."""
    out = [rect(0, 0, 800, 480, fill=lin(0, 0, 0, 480, NIGHT0, NIGHT1, (0.75, NIGHT2), (1, DUSK))),
           rect(0, 360, 800, 120, fill=lin(0, 360, 0, 480, WOOD, WOOD_D))]
    out += door_shapes(340, 140, 120, 220, colour="#7a4524")
    out += icon_padlock(400, 262, 56)
    out.append(rect(285, 384, 230, 72, 36, fill=lin(0, 384, 0, 456, BRASS_L, BRASS), stroke=INK, width=4))
    out.append(path("M 340 400 L 372 420 L 340 440 Z", fill=INK))
    return out


def mini_stage(x, y, w, h):
    """The play page in little, as tall as the screen and centred on it."""
    s = min(h / 480, w / 800)
    return xform(_stage_scene(), x + (w - 800 * s) / 2, y + (h - 480 * s) / 2, s)


def squashed(x, y, w, h):
    """The stage on a tall screen: small and dim, with the night around it."""
    return mini_stage(x, y, w, h) + [rect(x, y, w, h, 2, fill=alpha("#05070d", 0.55))]


def arrow_arc(cx, cy, r, a0, a1, width, colour=BRASS):
    """A thick curved arrow from angle a0 to a1 (degrees, clockwise on screen)."""
    def pt(a, rr):
        return cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a))
    steps = 16
    pts = [pt(a0 + (a1 - a0) * k / steps, r) for k in range(steps + 1)]
    d = "M %g %g" % pts[0] + "".join(" L %g %g" % p for p in pts[1:])
    body = [path(d, stroke=INK, width=width + 5, cap="round"),
            path(d, stroke=lin(cx, cy - r, cx, cy + r, BRASS_L, colour, (1, BRASS_D)), width=width, cap="round")]
    ahead = math.degrees(width * 2.4 / r) * (1 if a1 > a0 else -1)
    tip = pt(a1 + ahead, r)
    o, i = pt(a1, r + width * 1.5), pt(a1, r - width * 1.5)
    head = path("M %g %g L %g %g L %g %g Z" % (o[0], o[1], tip[0], tip[1], i[0], i[1]),
                fill=lin(o[0], o[1], i[0], i[1], BRASS_L, colour, (1, BRASS_D)), stroke=INK, width=2.5, join="round")
    return body + [head]


def rotate_picture():
    """A tall phone, a brass arrow turning it, and the same phone sideways with the game on show."""
    tall = phone(78, 140, squashed)
    wide = phone(160, 100, mini_stage)
    # (the glow stays inside the picture's box: an SVG cuts what is outside)
    glow = [ellipse(270, 140, 88, 78, fill=rad(270, 140, 88, (0, alpha(BRASS_L, 0.22)), (1, alpha(BRASS_L, 0))))]
    return [(glow, None), (tall, (62, 112, 1, -8)), (arrow_arc(150, 96, 46, 210, 322, 9), None),
            (wide, (270, 140, 1, 0))]


# ---------------------------------------------------------------- output

def paint(ctx, groups, clip=None):
    """Draws the groups; clip, a shape in the picture's own units, cuts them all."""
    if clip:
        geometry(ctx, clip)
        ctx.clip()
    for shapes, t in groups:
        ctx.save()
        if t:
            dx, dy, sc, deg = t
            ctx.translate(dx, dy)
            ctx.rotate(math.radians(deg))
            ctx.scale(sc, sc)
        for s in shapes:
            draw_shape(ctx, s)
        ctx.restore()


def png_bytes(groups, size, clip=None):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    paint(cairo.Context(surf), groups, clip)
    out = io.BytesIO()
    surf.write_to_png(out)
    return out.getvalue()


def write_svg(groups, w, h, file):
    surf = cairo.SVGSurface(file, w, h)
    surf.restrict_to_version(cairo.SVG_VERSION_1_1)
    paint(cairo.Context(surf), groups)
    surf.finish()


def ico_bytes(pngs):
    """A .ico holding PNG images (every browser reads those)."""
    head = struct.pack("<HHH", 0, 1, len(pngs))
    entries, data = b"", b""
    offset = 6 + 16 * len(pngs)
    for size, png in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return head + entries + data


SCREENSHOT = re.compile(r"^screenshot-(\d+)\.png$")


def png_size(path_):
    with open(path_, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit("webapp: %s is not a PNG file" % path_)
    return struct.unpack(">II", head[16:24])


def screenshots(folder, site):
    """The manifest's entries for folder's screenshot-N.png, by N; each one
    wide, as the stage is."""
    names = sorted((int(m.group(1)), n) for n in os.listdir(folder) for m in [SCREENSHOT.match(n)] if m)
    out = []
    for _, name in names:
        file = os.path.join(folder, name)
        w, h = png_size(file)
        if w <= h:
            raise SystemExit("webapp: %s is %d x %d, not wide" % (file, w, h))
        out.append({"src": os.path.relpath(file, site).replace(os.sep, "/"), "sizes": "%dx%d" % (w, h),
                    "type": "image/png", "form_factor": "wide"})
    return out


def manifest(shots=()):
    icons = []
    for size in ICON_SIZES:
        icons.append({"src": "icons/icon-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png",
                      "purpose": "any"})
    for size in ICON_SIZES:
        icons.append({"src": "icons/maskable-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png",
                      "purpose": "maskable"})
    return {
        # The app's name on its host, which a browser keeps it by whatever
        # the start URL becomes. An id is taken from the host's root, never
        # from the manifest's folder: the game in any folder of a host is one
        # app there, as it is one player's saved levels (the page's
        # localStorage belongs to the host too).
        "id": "/latchkey",
        "name": NAME,
        "short_name": NAME,
        "description": DESCRIPTION,
        # Relative to the manifest: the site works from any folder of a host.
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "landscape",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "categories": ["games"],
        "icons": icons,
        "screenshots": list(shots),
    }


def _write(path_, data):
    tmp = path_ + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path_)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the site folder")
    ap.add_argument("--screenshots", help="a folder in it with the game's screenshot-N.png")
    a = ap.parse_args()
    shots = screenshots(a.screenshots, a.out) if a.screenshots else []
    icons = os.path.join(a.out, "icons")
    os.makedirs(icons, exist_ok=True)
    for size in ICON_SIZES:
        _write(os.path.join(icons, "icon-%d.png" % size), png_bytes(icon_any(size), size, tile(size)))
        _write(os.path.join(icons, "maskable-%d.png" % size), png_bytes(icon_full(size), size))
    _write(os.path.join(icons, "apple-touch-icon.png"), png_bytes(icon_full(APPLE_TOUCH, 1.08), APPLE_TOUCH))
    _write(os.path.join(a.out, "favicon.ico"), ico_bytes([(s, png_bytes(favicon(s), s)) for s in FAVICON_SIZES]))
    buf = io.BytesIO()
    write_svg(rotate_picture(), ROTATE_W, ROTATE_H, buf)
    _write(os.path.join(icons, "rotate.svg"), buf.getvalue())
    # the manifest last: the build's output marker appears only when all is written
    _write(os.path.join(a.out, "manifest.webmanifest"), (json.dumps(manifest(shots), indent=2) + "\n").encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
