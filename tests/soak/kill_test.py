#!/usr/bin/env python3
"""Kills the real game with SIGKILL while it stores level 1, again and again.

Each round starts `latchkey run-script` on a data folder that holds one saved
level 1 (the same record every round), lets it Continue and store the level
over and over (background, Home Yes, the exit dialog), and kills it at a
random moment, most often while it is storing. After each kill:

- dare1.json is still there and is byte for byte the record the round started
  with or one of the records the uninterrupted script writes (found once,
  before the rounds, by running the script's prefixes to each save);
- nothing was moved aside as damaged;
- a second run-script starts the game on that folder and finds Continue
  offered on level 1's start page, and Continue opens a room;
- that second start did not change the record, and left no temporary file
  of a write the kill cut short (the store removes those when it opens).

The record's layout is not looked at: only whole records the game wrote count.

    tests/soak/kill_test.py build/release/latchkey            # 200 kills
    tests/soak/kill_test.py --kills 5000 --seed 7 build/release/latchkey

Exit code 0 when every round held, 1 at the first that did not (with the seed
and round, to replay), 2 when the harness itself could not run.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RECORD = "dare1.json"

# From the loader to level 1's start page.
TO_LEVEL1 = ["settle", "tap play_btn", "settle", "tap next_btns", "settle", "tap L1", "settle"]

# The first start: a New game on level 1, stored when the app goes to the
# background.
SETUP = TO_LEVEL1 + ["tap play_btn", "settle", "wait 2s", "deactivate", "expect store dare1 saved"]

# After a kill: the next start offers Continue, and Continue opens a room.
CHECK = TO_LEVEL1 + [
    "expect frame loadbtn 1",
    "tap loadbtn",
    "settle",
    "expect screen a5",
    "expect shell GAME_STARTED true",
]


def store_blocks(blocks, repeats):
    """The storing part of a round: blocks, each ending in one or more saves
    of the same state. Returns (lines, save_points): save_points lists, per
    block, the line counts after its first and after its last save."""
    lines = TO_LEVEL1 + ["expect frame loadbtn 1", "tap loadbtn", "settle"]
    points = []
    for r in range(blocks):
        lines.append("wait 1s")  # the countdown and score move: a new record
        kind = r % 3
        if kind == 0:
            # To the background and back, many times over.
            first = None
            for _ in range(repeats):
                lines += ["deactivate"]
                first = first or len(lines)
                lines += ["activate", "resume"]
            points.append((first, len(lines) - 2))
        elif kind == 1:
            # Home, Yes (stored), and back in through Continue.
            lines += ["tap HOME_BTN", "tap HomeMc/hmeYesBtn"]
            points.append((len(lines), len(lines)))
            lines += ["settle", "tap L1", "settle", "expect frame loadbtn 1", "tap loadbtn", "settle"]
        else:
            # The Back key opens the exit dialog (stored); No closes it.
            lines += ["key back"]
            points.append((len(lines), len(lines)))
            lines += ["settle", "tap ext_level/exNo", "settle"]
    return lines, points


class Harness:
    def __init__(self, binary, work, verbose):
        self.binary = binary
        self.work = work
        self.verbose = verbose
        self.scripts = os.path.join(work, "scripts")
        os.makedirs(self.scripts)

    def write_script(self, name, lines):
        path = os.path.join(self.scripts, name)
        with open(path, "w") as f:
            f.write("# ads: none\n" + "\n".join(lines) + "\n")
        return path

    def command(self, script, data):
        return [self.binary, "run-script", "--ads", "none", "--data-dir", data, script]

    def run(self, script, data):
        p = subprocess.run(self.command(script, data), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, timeout=120)
        return p.returncode, p.stdout

    def record(self, data):
        path = os.path.join(data, RECORD)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()


def put_record(data, blob):
    """Puts a record in place the way a careful writer does."""
    os.makedirs(data, exist_ok=True)
    tmp = os.path.join(data, "harness.tmp")
    with open(tmp, "wb") as f:
        f.write(blob)
    os.replace(tmp, os.path.join(data, RECORD))


def set_aside(data):
    return sorted(n for n in os.listdir(data) if n.startswith(RECORD + ".corrupt"))


def leftovers(data):
    """Temporary files of the store's writes: ".dare1.json.XXXXXX"."""
    return sorted(n for n in os.listdir(data) if n.startswith("." + RECORD + "."))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("binary", help="the latchkey binary")
    ap.add_argument("--kills", type=int, default=200, help="rounds, each ending in a kill")
    ap.add_argument("--seed", type=int, default=None, help="random seed (default: from the clock, printed)")
    ap.add_argument("--blocks", type=int, default=12, help="blocks of saves in one run")
    ap.add_argument("--repeats", type=int, default=60, help="background saves per background block")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else int(time.time() * 1000) % 1000000
    rng = random.Random(seed)
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="latchkey-kill-")
    h = Harness(binary, work, args.verbose)
    try:
        return soak(h, args, seed, rng)
    except (OSError, subprocess.SubprocessError) as e:
        print("kill test: cannot run %s: %s" % (binary, e), file=sys.stderr)
        return 2
    finally:
        if args.keep:
            print("work folder kept:", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def soak(h, args, seed, rng):
    def harness_error(msg):
        print("kill test: " + msg, file=sys.stderr)
        return 2

    # The record every round starts from.
    setup_dir = os.path.join(h.work, "setup")
    rc, out = h.run(h.write_script("setup.lks", SETUP), setup_dir)
    if rc != 0:
        return harness_error("the setup script failed:\n" + out)
    start = h.record(setup_dir)
    if start is None:
        return harness_error("the setup script stored nothing")

    lines, points = store_blocks(args.blocks, args.repeats)
    loop = h.write_script("store_loop.lks", lines)

    # The records the uninterrupted script writes: each block's prefix run to
    # its first and to its last save must leave the same record.
    written = {start}
    for i, (first, last) in enumerate(points):
        found = []
        for n in sorted({first, last}):
            d = os.path.join(h.work, "prefix")
            shutil.rmtree(d, ignore_errors=True)
            put_record(d, start)
            rc, out = h.run(h.write_script("prefix.lks", lines[:n]), d)
            if rc != 0:
                return harness_error("the store script's prefix to line %d failed:\n%s" % (n, out))
            found.append(h.record(d))
        if found[0] != found[-1]:
            return harness_error("block %d stores different records on repeated saves of one state" % i)
        if found[0] in written:
            return harness_error("block %d stores nothing new" % i)
        written.add(found[0])

    # The whole run, timed, to place the kills.
    d = os.path.join(h.work, "timing")
    put_record(d, start)
    t0 = time.monotonic()
    rc, out = h.run(loop, d)
    full = time.monotonic() - t0
    if rc != 0:
        return harness_error("the store script failed:\n" + out)
    if h.record(d) not in written:
        return harness_error("the store script's last record is none of its saves")

    print("kill test: seed %d, %d kills, %d distinct records, a full run takes %.2f s" %
          (seed, args.kills, len(written), full))

    data = os.path.join(h.work, "data")
    check = h.write_script("check.lks", CHECK)
    new_records = 0
    cut_writes = 0  # kills that left a temporary file: cut short in a write
    for k in range(1, args.kills + 1):
        put_record(data, start)
        start_ino = os.stat(os.path.join(data, RECORD)).st_ino
        proc = subprocess.Popen(h.command(loop, data), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t0 = time.monotonic()
        if rng.random() < 0.15:
            # Anywhere in the run, start-up and loading included.
            time.sleep(rng.uniform(0, full))
        else:
            # Once it stores (the record is a new file), somewhere in the storing.
            path = os.path.join(data, RECORD)
            while proc.poll() is None and time.monotonic() - t0 < full * 3:
                try:
                    if os.stat(path).st_ino != start_ino:
                        break
                except FileNotFoundError:
                    break
                time.sleep(0.0005)
            time.sleep(rng.uniform(0, max(0.0, full - (time.monotonic() - t0))))
        try:
            proc.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()

        def fail(msg):
            print("kill test: FAILED at kill %d of seed %d (%.3f s after the start): %s" %
                  (k, seed, time.monotonic() - t0, msg), file=sys.stderr)
            print("replay: %s --seed %d --kills %d --keep %s" % (sys.argv[0], seed, k, h.binary), file=sys.stderr)
            return 1

        blob = h.record(data)
        if blob is None:
            return fail(RECORD + " is missing")
        if blob not in written:
            return fail(RECORD + " (%d bytes) is none of the records the game wrote" % len(blob))
        if set_aside(data):
            return fail("a record was moved aside: " + ", ".join(set_aside(data)))
        new_records += blob != start
        cut_writes += bool(leftovers(data))
        rc, out = h.run(check, data)
        if rc != 0:
            return fail("the next start does not offer Continue:\n" + out)
        if h.record(data) != blob:
            return fail("the next start changed the record")
        if leftovers(data):
            return fail("the next start left temporary files behind: " + ", ".join(leftovers(data)))
        if h.verbose:
            print("kill %d: %s" % (k, "new record" if blob != start else "the old record"))

    print("kill test: passed, %d kills, %d left a newer record, %d cut a write short" %
          (args.kills, new_records, cut_writes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
