#!/usr/bin/env python3
"""Whether two PNG files hold the same picture, pixel for pixel (the bytes
may differ: another zlib level, other chunks).

    same_pixels.py COMMITTED MADE [--fix "COMMAND"]
    same_pixels.py --self-test

Exit 0 when they match; 1 with the first pixel that differs, and the command
that draws the committed one again (--fix), when they do not; 2 when a file
cannot be read. Only the standard library: 8-bit grey, grey+alpha, RGB, RGBA
and palette pictures, not interlaced (what cairo and most tools write).
"""
import argparse
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class Unreadable(Exception):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(path):
    """(width, height, rows of RGBA bytes)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise Unreadable("%s: %s" % (path, e.strerror))
    if not data.startswith(SIGNATURE):
        raise Unreadable("%s: not a PNG file" % path)
    pos, head, idat, palette, trns = len(SIGNATURE), None, [], None, None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise Unreadable("%s: cut short" % path)
        pos += 12 + length
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[k:k + 3]) for k in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if head is None:
        raise Unreadable("%s: no IHDR" % path)
    w, h, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in CHANNELS or interlace:
        raise Unreadable("%s: depth %d, colour type %d, interlace %d not read here" % (path, depth, colour, interlace))
    n = CHANNELS[colour]
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise Unreadable("%s: %s" % (path, e))
    stride = w * n
    if len(raw) != h * (stride + 1):
        raise Unreadable("%s: %d bytes of pixels for %d x %d" % (path, len(raw), w, h))
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - n] if x >= n else 0
            b = prev[x]
            c = prev[x - n] if x >= n else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                line[x] = (line[x] + _paeth(a, b, c)) & 255
            elif kind != 0:
                raise Unreadable("%s: row %d has filter %d" % (path, y, kind))
        rows.append(_rgba(bytes(line), colour, palette, trns))
        prev = line
    return w, h, rows


def _rgba(line, colour, palette, trns):
    if colour == 6:
        return line
    out = bytearray()
    if colour == 2:
        for k in range(0, len(line), 3):
            out += line[k:k + 3] + b"\xff"
    elif colour == 0:
        for v in line:
            out += bytes((v, v, v, 255))
    elif colour == 4:
        for k in range(0, len(line), 2):
            out += bytes((line[k], line[k], line[k], line[k + 1]))
    else:
        for v in line:
            if palette is None or v >= len(palette):
                raise Unreadable("palette index %d out of range" % v)
            alpha = trns[v] if trns is not None and v < len(trns) else 255
            out += bytes(palette[v]) + bytes((alpha,))
    return bytes(out)


def first_difference(a, b):
    """None when the pictures match, else what differs, in words."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        return "%d x %d against %d x %d" % (wa, ha, wb, hb)
    differing, first = 0, None
    for y in range(ha):
        if ra[y] == rb[y]:
            continue
        for x in range(wa):
            pa, pb = ra[y][4 * x:4 * x + 4], rb[y][4 * x:4 * x + 4]
            if pa != pb:
                differing += 1
                if first is None:
                    first = "(%d, %d): RGBA %s against %s" % (x, y, tuple(pa), tuple(pb))
    return None if first is None else "%d pixels differ, the first at %s" % (differing, first)


def encode(w, h, rgb, filters, colour=2):
    """A PNG of w x h RGB pixels, row y written with filter filters[y % len]:
    the self-test's own, so that every filter the reader undoes is tried."""
    n, stride, raw, prev = 3, w * 3, bytearray(), bytes(w * 3)
    for y in range(h):
        line, kind = rgb[y * stride:(y + 1) * stride], filters[y % len(filters)]
        out = bytearray()
        for x in range(stride):
            a = line[x - n] if x >= n else 0
            b = prev[x]
            c = prev[x - n] if x >= n else 0
            pred = (0, a, b, (a + b) >> 1, _paeth(a, b, c))[kind]
            out.append((line[x] - pred) & 255)
        raw += bytes((kind,)) + out
        prev = line
    if colour == 6:  # the same pixels with an opaque alpha, unfiltered
        raw = bytearray()
        for y in range(h):
            raw += b"\0" + b"".join(rgb[k:k + 3] + b"\xff" for k in range(y * stride, (y + 1) * stride, 3))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def self_test():
    import os
    import random
    import tempfile
    rng = random.Random(7)
    w, h = 7, 10
    rgb = bytes(rng.randrange(256) for _ in range(w * h * 3))
    with tempfile.TemporaryDirectory() as d:
        def write(name, data):
            path = os.path.join(d, name)
            with open(path, "wb") as f:
                f.write(data)
            return decode(path)
        plain = write("plain.png", encode(w, h, rgb, [0]))
        want = [b"".join(rgb[k:k + 3] + b"\xff" for k in range(y * w * 3, (y + 1) * w * 3, 3)) for y in range(h)]
        faults = []
        if plain != (w, h, want):
            faults.append("an unfiltered picture is read wrong")
        for filters, name in (([1], "sub"), ([2], "up"), ([3], "average"), ([4], "paeth"), ([0, 1, 2, 3, 4], "mixed")):
            if write(name + ".png", encode(w, h, rgb, filters)) != plain:
                faults.append("filter %s: another picture than unfiltered" % name)
        if write("rgba.png", encode(w, h, rgb, [0], colour=6)) != plain:
            faults.append("opaque RGBA: another picture than RGB")
        one = bytearray(rgb)
        one[3 * (2 * w + 5) + 1] ^= 1  # pixel (5, 2), green, one level
        diff = first_difference(plain, write("one.png", encode(w, h, bytes(one), [4])))
        if diff != "1 pixels differ, the first at (5, 2): RGBA %s against %s" % (
                tuple(want[2][20:24]), tuple(want[2][20:21]) + (want[2][21] ^ 1,) + tuple(want[2][22:24])):
            faults.append("one pixel one level off: %s" % diff)
        if first_difference(plain, write("small.png", encode(w, h - 1, rgb[:w * (h - 1) * 3], [0]))) is None:
            faults.append("a picture a row shorter passes")
        try:
            write("cut.png", encode(w, h, rgb, [0])[:60])
            faults.append("a file cut short is read")
        except Unreadable:
            pass
    for f in faults:
        print("same_pixels self-test: %s" % f, file=sys.stderr)
    if not faults:
        print("same_pixels self-test: every case as expected")
    return 1 if faults else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("committed")
    ap.add_argument("made")
    ap.add_argument("--fix", help="the command that draws the committed picture again")
    a = ap.parse_args()
    try:
        diff = first_difference(decode(a.committed), decode(a.made))
    except Unreadable as e:
        print("same_pixels: %s" % e, file=sys.stderr)
        return 2
    if diff is None:
        print("%s: the same picture as %s" % (a.committed, a.made))
        return 0
    print("%s is not what the build draws (%s): %s" % (a.committed, a.made, diff), file=sys.stderr)
    if a.fix:
        print("draw it again with: %s" % a.fix, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
