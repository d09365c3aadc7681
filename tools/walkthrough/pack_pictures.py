"""The walkthrough pictures as the pages ship them: the script runner writes
each step's picture as a PNG of the game's own drawing (some 90 kB at 560
pixels); Debian's cwebp turns it into a lossy WebP of a fifth of that,
codes and rings as legible, and colours kept (a palette of 256 turned small
clue items, a purple crown or a red torch, into other colours). The PNG is
removed: the pages show only the WebP."""
import concurrent.futures
import os
import subprocess

# Quality 85 keeps a dial's digits and a panel's small print sharp at the
# page's width; sharp_yuv keeps thin coloured edges (the ring) from bleeding.
CWEBP_OPTIONS = ["-quiet", "-q", "85", "-sharp_yuv", "-m", "6", "-metadata", "none"]


def packed_name(src):
    """The page's address of the picture the runner wrote as src."""
    root, ext = os.path.splitext(src)
    return root + ".webp" if ext.lower() == ".png" else src


def pack_one(cwebp, path):
    out = os.path.splitext(path)[0] + ".webp"
    if not os.path.exists(path):
        if os.path.exists(out):
            return out  # packed by an earlier run
        raise SystemExit("walkthrough: no picture %s (did the level's script run with --screenshots?)" % path)
    tmp = out + ".tmp"
    subprocess.run([cwebp] + CWEBP_OPTIONS + [path, "-o", tmp], check=True)
    os.replace(tmp, out)
    os.remove(path)
    return out


def pack(cwebp, out_dir, names):
    """Packs every picture of names (relative to out_dir); returns
    {runner's name: page's name}."""
    names = sorted(set(names))
    jobs = min(8, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for f in [pool.submit(pack_one, cwebp, os.path.join(out_dir, n)) for n in names]:
            f.result()
    return {n: packed_name(n) for n in names}
