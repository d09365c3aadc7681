#!/usr/bin/env python3
"""The README's picture against what the game draws now:

    check_screenshot.py LATCHKEY DOCS_DIR OUT_DIR

runs DOCS_DIR/screenshot.lks with LATCHKEY run-script into OUT_DIR and
compares its screenshot.png with DOCS_DIR/screenshot.png, pixel for pixel.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import same_pixels  # noqa: E402


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    latchkey, docs, out = sys.argv[1:]
    made = os.path.join(out, "screenshot.png")
    if os.path.exists(made):
        os.remove(made)
    os.makedirs(out, exist_ok=True)
    script = os.path.join(docs, "screenshot.lks")
    run = subprocess.run([latchkey, "run-script", "--screenshots", out, script], timeout=120)
    if run.returncode != 0:
        print("%s: exit %d" % (script, run.returncode), file=sys.stderr)
        return 1
    sys.argv = [sys.argv[0], os.path.join(docs, "screenshot.png"), made, "--fix",
                "build/release/latchkey run-script --screenshots docs docs/screenshot.lks"]
    return same_pixels.main()


if __name__ == "__main__":
    sys.exit(main())
