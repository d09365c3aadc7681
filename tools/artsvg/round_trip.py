#!/usr/bin/env python3
"""The SVG sources and the package they make say the same: the package made
from the sources (with the art checks), written out as SVG again and made
once more, is the same package, number by number.

    round_trip.py FACTS_DIR [--art DIR ..]
"""
import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import export_svg  # noqa: E402
import import_svg  # noqa: E402
import same_package  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("facts")
    ap.add_argument("--art", action="append", default=[])
    a = ap.parse_args()
    art = a.art or [os.path.join(import_svg.REPO, "art")]
    tmp = tempfile.mkdtemp(prefix="artsvg_")
    try:
        first, svg, second = (os.path.join(tmp, n) for n in ("first", "svg", "second"))
        if import_svg.main(["--out", first, "--facts", a.facts] + sum((["--art", d] for d in art), [])):
            return 1
        export_svg.export(first, svg)
        if import_svg.main(["--out", second, "--facts", a.facts, "--art", svg, "--no-checks"]):
            return 1
        faults = same_package.compare(first, second)
        for f in faults[:40]:
            print("round_trip: %s" % f, file=sys.stderr)
        if faults:
            return 1
        print("round_trip: the sources' package, exported and made again, is the same")
        return 0
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    sys.exit(main())
