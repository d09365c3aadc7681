#!/usr/bin/python3
"""The desktop's icon: the web app's icon (a rounded tile, the corners clear)
at the sizes of the freedesktop.org hicolor theme, and the same drawing as
an SVG for scalable/.

    desktop_icons.py --out DIR [--name NAME]

writes DIR/<N>x<N>/apps/NAME.png for each size and DIR/scalable/apps/NAME.svg,
ready to be installed under share/icons/hicolor/. At 16 and 24 pixels the
tile would be a blur, so those draw the favicon's close-up of the door and
padlock. Needs Debian's python3-cairo.
"""
import argparse
import io
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from webapp import _write, favicon, icon_any, paint, png_bytes, tile  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SMALL = 24  # up to this size, the favicon's drawing
SVG_SIZE = 512


def svg_bytes(groups, size, clip):
    buf = io.BytesIO()
    surf = cairo.SVGSurface(buf, size, size)
    surf.restrict_to_version(cairo.SVG_VERSION_1_1)
    surf.set_document_unit(cairo.SVGUnit.PX)  # a 512-pixel icon, not 512 points
    paint(cairo.Context(surf), groups, clip)
    surf.finish()
    return buf.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the hicolor folder to fill")
    ap.add_argument("--name", default="latchkey", help="the icon's name (the desktop entry's Icon=)")
    a = ap.parse_args()
    for size in SIZES:
        folder = os.path.join(a.out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        png = png_bytes(favicon(size), size) if size <= SMALL else png_bytes(icon_any(size), size, tile(size))
        _write(os.path.join(folder, a.name + ".png"), png)
    folder = os.path.join(a.out, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    _write(os.path.join(folder, a.name + ".svg"), svg_bytes(icon_any(SVG_SIZE), SVG_SIZE, tile(SVG_SIZE)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
