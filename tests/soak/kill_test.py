#!/usr/bin/env python3
"""Kills the real game with SIGKILL while it stores level 1, again and again.

Each round starts `latchkey run-script` on a data folder that holds one saved
level 1 (the same record every round), lets it Continue and store the level
over and over (background, Home Yes, the exit dialog), and kills it at a
random point, most often while it is storing. A point is a count of the
calls by which the game touches files (open, read, write, fsync, rename,
close...): the counter preloaded into the game (kill_point.cpp) sends SIGKILL
on entering the call of that number. The game runs on its virtual clock, so
the same script makes the same calls: the kills, and so the verdict, are
the same on every machine, fast or slow. After each kill:

- dare1.json is still there and is byte for byte the record the round started
  with or one of the records the uninterrupted script writes (found once,
  before the rounds, by running the script's prefixes to each save);
- nothing was moved aside as damaged;
- a second run-script starts the game on that folder and finds Continue
  offered on level 1's start page, and Continue opens a room;
- that second start did not change the record, and left no temporary file
  of a write the kill cut short (the store removes those when it opens).

The record's layout is not looked at: only whole records the game wrote count.

    tests/soak/kill_test.py --kill-point build/release/tests/soak/liblatchkey_kill_point.so \
        build/release/latchkey                                 # 200 kills, seed 1
    tests/soak/kill_test.py --kills 5000 --seed 7 --kill-point ... build/release/latchkey

The time limit on each run of the game only catches a hang; it is far above
what a healthy run takes on a slow machine with the sanitizers.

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

RECORD = "dare1.json"

# A run of the game that takes longer than this hangs.
HANG_SECONDS = 300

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
    def __init__(self, binary, kill_point, work, verbose):
        self.binary = binary
        self.kill_point = kill_point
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

    def counted(self, **env):
        """The environment of a run with the call counter preloaded: killed
        at call `at`, or writing its tally to `tally`."""
        e = dict(os.environ)
        e["LD_PRELOAD"] = self.kill_point
        # The counter comes before the sanitizers' runtime, where there is one.
        e["ASAN_OPTIONS"] = (e.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0").lstrip(":")
        e.pop("LATCHKEY_KILL_AT", None)
        e.pop("LATCHKEY_KILL_TALLY", None)
        if "at" in env:
            e["LATCHKEY_KILL_AT"] = str(env["at"])
        if "tally" in env:
            e["LATCHKEY_KILL_TALLY"] = env["tally"]
        return e

    def run(self, script, data, env=None):
        p = subprocess.run(self.command(script, data), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, timeout=HANG_SECONDS, env=env)
        return p.returncode, p.stdout

    def killed_at(self, script, data, at):
        """Runs the script until the counter kills it at call `at`; the exit status."""
        p = subprocess.run(self.command(script, data), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=HANG_SECONDS, env=self.counted(at=at))
        return p.returncode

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
    ap.add_argument("--kill-point", required=True, help="the call counter to preload (liblatchkey_kill_point.so)")
    ap.add_argument("--kills", type=int, default=200, help="rounds, each ending in a kill")
    ap.add_argument("--seed", type=int, default=1, help="random seed of the kill points (default 1)")
    ap.add_argument("--blocks", type=int, default=12, help="blocks of saves in one run")
    ap.add_argument("--repeats", type=int, default=60, help="background saves per background block")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    seed = args.seed
    rng = random.Random(seed)
    binary = os.path.abspath(args.binary)
    kill_point = os.path.abspath(args.kill_point)
    if not os.path.isfile(kill_point):
        print("kill test: no call counter at %s" % kill_point, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="latchkey-kill-")
    h = Harness(binary, kill_point, work, args.verbose)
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

    # The whole run, counted, to place the kills: its calls, and the first
    # that starts a store.
    d = os.path.join(h.work, "tally")
    put_record(d, start)
    tally = os.path.join(h.work, "tally.txt")
    rc, out = h.run(loop, d, env=h.counted(tally=tally))
    if rc != 0:
        return harness_error("the store script failed:\n" + out)
    if h.record(d) not in written:
        return harness_error("the store script's last record is none of its saves")
    try:
        with open(tally) as f:
            total, first_store = (int(w) for w in f.read().split())
    except (OSError, ValueError):
        return harness_error("the call counter wrote no tally (is %s preloadable?)" % h.kill_point)
    if not 0 < first_store <= total:
        return harness_error("the call counter saw no store in %d calls" % total)

    print("kill test: seed %d, %d kills, %d distinct records, a full run makes %d file calls, "
          "the first store at call %d" % (seed, args.kills, len(written), total, first_store))

    data = os.path.join(h.work, "data")
    check = h.write_script("check.lks", CHECK)
    new_records = 0
    cut_writes = 0  # kills that left a temporary file: cut short in a write
    for k in range(1, args.kills + 1):
        put_record(data, start)
        if rng.random() < 0.15:
            # Anywhere in the run, start-up and loading included.
            at = rng.randint(1, total)
        else:
            # Somewhere in the storing.
            at = rng.randint(first_store, total)
        rc = h.killed_at(loop, data, at)

        def fail(msg):
            print("kill test: FAILED at kill %d of seed %d (at file call %d): %s" % (k, seed, at, msg),
                  file=sys.stderr)
            print("replay: %s --seed %d --kills %d --keep --kill-point %s %s" %
                  (sys.argv[0], seed, k, h.kill_point, h.binary), file=sys.stderr)
            return 1

        if rc != -signal.SIGKILL:
            # The same script makes the same calls: one that ends before
            # the point, or fails, is a fault of the game or of the counter.
            return fail("the run was not killed at its point (exit status %d)" % rc)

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
