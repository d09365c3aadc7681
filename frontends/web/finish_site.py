#!/usr/bin/env python3
"""Finishes the built site once every file is in it:

- each file's content hash becomes its version, and the page asks for every
  file as NAME?v=VERSION, so that a server may keep those for good while the
  page itself is revalidated;
- the page (index.html) is written from its template with those addresses,
  an import map for its modules and the table of versions its script reads;
- the service worker (sw.js) is written with the list of every file and the
  build's hash, which names its cache: the files it keeps on install (the
  game, and the walkthrough pages' text), and those it keeps only once a
  page has asked for them (the walkthrough pages' pictures: a stuck player
  looks at a step or two, and a first visit should not download them all;
  the art's JSON symbol files where the site has the art's binary copy,
  which the page reads instead; and the web app's screenshots, which only
  the browser's install dialog shows);
- gzip and brotli copies (NAME.gz, NAME.br) are written beside each file they
  make smaller, for a server to send as they are.

    finish_site.py --site DIR --page index.html --worker service_worker.js [--brotli PROGRAM]

Whatever is in the site folder is listed: nothing here names the art, the
sounds or the pages one by one.
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

PAGE = "index.html"
WORKER = "sw.js"
# Written here, or only build bookkeeping: never listed.
SKIP_SUFFIXES = (".gz", ".br", ".stamp", ".tmp")
# Already compressed: no copies.
PACKED = (".png", ".jpg", ".jpeg", ".webp", ".gif", ".ico", ".woff", ".woff2", ".mp3", ".ogg", ".opus", ".m4a",
          ".zip")
# Kept by the service worker once asked for, not on install.
ON_DEMAND_FOLDER = "assets/walkthrough/"
SCREENSHOTS_FOLDER = "screenshots/"
PICTURES = (".png", ".jpg", ".jpeg", ".webp", ".gif")
ART = "assets/art/"
ART_INDEX = ART + "package.json"
ART_COPY = ART + "package.bin"
# A copy is kept only if it saves at least this share of the bytes.
MIN_SAVING = 0.1
MIN_SIZE = 512


def art_files(site):
    """The art's JSON symbol files, as package.json lists them."""
    try:
        with open(os.path.join(site, ART_INDEX), encoding="utf-8") as f:
            return [ART + name for name in json.load(f).get("files", [])]
    except (OSError, ValueError, AttributeError, TypeError):
        return []


def on_demand_files(site, files):
    """The files the service worker keeps only once asked for."""
    later = {rel for rel in files
             if rel.startswith((ON_DEMAND_FOLDER, SCREENSHOTS_FOLDER)) and rel.lower().endswith(PICTURES)}
    if ART_COPY in files:
        later.update(rel for rel in art_files(site) if rel in files)
    return later


def version_of(data):
    return hashlib.sha256(data).hexdigest()[:12]


def site_files(site):
    """Every file the site serves, as paths relative to it with '/'."""
    out = []
    for root, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for f in sorted(files):
            if f.startswith(".") or f.endswith(SKIP_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(root, f), site).replace(os.sep, "/")
            if rel in (PAGE, WORKER):
                continue
            out.append(rel)
    return out


# href="x", src="x" and url("x") that name a file of the site.
REF = re.compile(r'''(\b(?:href|src)=")([^"#?:]+)(")|(\burl\(")([^"#?:)]+)("\))''')


def preloads(site, versions):
    """The page's other modules and the art package's files (its binary copy
    where the site has one, else its JSON), asked for with the page rather
    than once the file naming them has come: round trips less on a slow
    network."""
    out = ['<link rel="modulepreload" href="%s?v=%s">' % (p, v) for p, v in sorted(versions.items())
           if p.endswith(".js") and "/" not in p and p != "latchkey.js"]
    # (package.json is the template's own preload.)
    art = [ART_COPY] if ART_COPY in versions else art_files(site)
    for rel in art:
        if rel in versions:
            out.append('<link rel="preload" href="%s?v=%s" as="fetch" crossorigin>' % (rel, versions[rel]))
    return "\n".join(out)


def write_page(template, versions, preloads=""):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    marker = "<!-- site files -->"
    if marker not in text:
        raise SystemExit("finish_site: %s has no %s line" % (template, marker))

    def versioned(m):
        pre, ref, post = (m.group(1), m.group(2), m.group(3)) if m.group(1) else (m.group(4), m.group(5), m.group(6))
        rel = ref[2:] if ref.startswith("./") else ref
        if rel not in versions:
            return m.group(0)
        return "%s%s?v=%s%s" % (pre, ref, versions[rel], post)

    text = REF.sub(versioned, text)
    modules = {"./" + p: "./%s?v=%s" % (p, v) for p, v in versions.items() if p.endswith((".js", ".mjs"))}
    table = json.dumps(versions, separators=(",", ":"), sort_keys=True).replace("</", "<\\/")
    block = ('<script type="importmap">%s</script>\n<script type="application/json" id="site-files">%s</script>'
             % (json.dumps({"imports": modules}, separators=(",", ":"), sort_keys=True), table))
    return text.replace(marker, block + ("\n" + preloads if preloads else ""))


def write_worker(template, files, later, build):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key in ("'__BUILD__'", "__FILES__", "__ON_DEMAND__"):
        if key not in text:
            raise SystemExit("finish_site: %s has no %s" % (template, key))

    def listing(on_demand):
        return json.dumps([[p, v] for p, v in sorted(files.items()) if (p in later) == on_demand],
                          separators=(",", ":"))

    return (text.replace("'__BUILD__'", json.dumps(build)).replace("__FILES__", listing(False))
            .replace("__ON_DEMAND__", listing(True)))


def write_if_changed(path, text):
    data = text.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def fresh(copy, source):
    try:
        return os.stat(copy).st_mtime_ns >= os.stat(source).st_mtime_ns
    except FileNotFoundError:
        return False


def compress(path, brotli):
    """Writes path.gz and path.br where they pay; removes those that do not."""
    size = os.path.getsize(path)
    wanted = size >= MIN_SIZE and not path.lower().endswith(PACKED)
    jobs = [(".gz", None)] + ([(".br", brotli)] if brotli else [])
    if not brotli and os.path.exists(path + ".br") and not fresh(path + ".br", path):
        os.remove(path + ".br")  # no brotli here: an old copy would be a wrong one
    for suffix, program in jobs:
        out = path + suffix
        if not wanted:
            if os.path.exists(out):
                os.remove(out)
            continue
        if fresh(out, path):
            continue
        tmp = out + ".tmp"
        if program:
            subprocess.run([program, "-q", "11", "-f", "-o", tmp, path], check=True)
            os.utime(tmp)  # brotli gives the copy its file's time: it is newer than that
        else:
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), 9, mtime=0)
            with open(tmp, "wb") as f:
                f.write(data)
        if os.path.getsize(tmp) > size * (1 - MIN_SAVING):
            os.remove(tmp)
            if os.path.exists(out):
                os.remove(out)
        else:
            os.replace(tmp, out)


def drop_orphans(site):
    """Compressed copies whose file has gone."""
    for root, _, files in os.walk(site):
        for f in files:
            if f.endswith((".gz", ".br")) and not os.path.exists(os.path.join(root, f[:-3])):
                os.remove(os.path.join(root, f))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", required=True)
    ap.add_argument("--page", required=True, help="the page's template")
    ap.add_argument("--worker", required=True, help="the service worker's template")
    ap.add_argument("--brotli", help="the brotli program (no .br copies without it)")
    a = ap.parse_args()

    versions = {}
    for rel in site_files(a.site):
        with open(os.path.join(a.site, rel), "rb") as f:
            versions[rel] = version_of(f.read())
    page = write_page(a.page, versions, preloads(a.site, versions))
    listed = dict(versions)
    listed[PAGE] = version_of(page.encode("utf-8"))
    with open(a.worker, "rb") as f:
        worker_code = f.read()
    build = version_of("".join("%s %s\n" % kv for kv in sorted(listed.items())).encode() + worker_code)
    write_if_changed(os.path.join(a.site, PAGE), page)
    later = on_demand_files(a.site, listed)
    write_if_changed(os.path.join(a.site, WORKER), write_worker(a.worker, listed, later, build))

    drop_orphans(a.site)
    todo = [os.path.join(a.site, rel) for rel in list(listed) + [WORKER]]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for f in [pool.submit(compress, p, a.brotli) for p in todo]:
            f.result()
    total = sum(os.path.getsize(os.path.join(a.site, p)) for p in listed)
    shown = sum(os.path.getsize(os.path.join(a.site, p)) for p in later)
    print("site: %d files, %.1f MB kept on install; %d files, %.1f MB, kept once asked for; build %s"
          % (len(listed) - len(later), (total - shown) / 1e6, len(later), shown / 1e6, build))
    return 0


if __name__ == "__main__":
    sys.exit(main())
