#!/usr/bin/python3
"""The desktop's icon: the web app's icon (a rounded tile, the corners clear)
at the sizes of the freedesktop.org hicolor theme.

    desktop_icons.py --out DIR

writes DIR/<N>x<N>/apps/latchkey.png for each size, ready to be installed
under share/icons/hicolor/. Needs Debian's python3-cairo.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from webapp import _write, icon_any, png_bytes, tile  # noqa: E402

SIZES = (32, 48, 64, 128, 256, 512)
NAME = "latchkey"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the hicolor folder to fill")
    a = ap.parse_args()
    for size in SIZES:
        folder = os.path.join(a.out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        _write(os.path.join(folder, NAME + ".png"), png_bytes(icon_any(size), size, tile(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
