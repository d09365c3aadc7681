"""The hint opens each level's walkthrough page at the player's next step.

  check_hint_steps.py LATCHKEY SCRIPTS_DIR PAGES_DIR

For each level whose script the build made (SCRIPTS_DIR/levelN.lks) the script that draws its page (SCRIPTS_DIR/levelN.lks, one
"# step K" block per step of the page, in the page's order) is played up to
step K, for K at the start, in the middle and near the end; there the player
asks for a hint (a video first, as for every first hint of a visit), and the
address opened must be the page at step K's anchor. The page must hold that
anchor, with the step's answer still behind its questions.
"""
import os
import re
import subprocess
import sys
import tempfile

HINT = ["tap HINT_BTN", "tap vid_Btn", "expect ad showing video", "ad close", "settle"]


def levels(scripts):
    """The level numbers the build made a walkthrough script for."""
    found = [re.fullmatch(r"level(\d+)\.lks", name) for name in os.listdir(scripts)]
    return sorted(int(m.group(1)) for m in found if m)


def step_starts(lines):
    """Line index of each "# step K" marker, by K."""
    starts = {}
    for i, line in enumerate(lines):
        m = re.fullmatch(r"# step (\d+)", line.strip())
        if m:
            starts[int(m.group(1))] = i
    return starts


def points(count):
    """The steps to ask at: the first, the second, the middle, the last two."""
    return sorted({k for k in (1, 2, (count + 1) // 2, count - 1, count) if 1 <= k <= count})


def prefix(lines, start, level, k):
    """The script up to step k, then the hint and what it must open."""
    # The pictures belong to the page build; the game's state is the same without them.
    played = [line for line in lines[:start] if not line.startswith("screenshot ")]
    return "\n".join(played + HINT + ["expect opened walkthrough %d step %d" % (level, k)]) + "\n"


def anchor_hides_answer(page, k):
    """The step's item holds its questions closed: nothing opens at the anchor."""
    m = re.search(r'<li id="step-%d">(.*?)</li>' % k, page, re.S)
    return m is not None and "<details" in m.group(1) and " open" not in m.group(1).split(">", 1)[0]


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    latchkey, scripts, pages = argv[1:]
    failures = []
    if not levels(scripts):
        failures.append("no level's walkthrough script in %s" % scripts)
    with tempfile.TemporaryDirectory(prefix="latchkey-hint-steps-") as work:
        for level in levels(scripts):
            with open(os.path.join(scripts, "level%d.lks" % level), encoding="utf-8") as f:
                lines = f.read().split("\n")
            with open(os.path.join(pages, "level%d.html" % level), encoding="utf-8") as f:
                page = f.read()
            starts = step_starts(lines)
            if sorted(starts) != list(range(1, len(starts) + 1)) or not starts:
                failures.append("level %d: the script's steps are not numbered 1..N" % level)
                continue
            page_steps = [int(n) for n in re.findall(r'<li id="step-(\d+)">', page)]
            if page_steps != list(range(1, len(starts) + 1)):
                failures.append("level %d: the page lists steps %s, the script %d" % (level, page_steps, len(starts)))
                continue
            for k in points(len(starts)):
                if not anchor_hides_answer(page, k):
                    failures.append("level %d: step %d's answer is not behind its questions" % (level, k))
                path = os.path.join(work, "level%d_step%d.lks" % (level, k))
                with open(path, "w", encoding="utf-8") as f:
                    f.write(prefix(lines, starts[k], level, k))
                p = subprocess.run([latchkey, "run-script", "--data-dir", os.path.join(work, "data%d_%d" % (level, k)),
                                    path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
                if p.returncode != 0:
                    failures.append("level %d, step %d: %s" % (level, k, p.stdout.strip()))
                else:
                    print("level %d, step %d: the hint opens level%d.html#step-%d" % (level, k, level, k))
    for f in failures:
        print("check_hint_steps: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
