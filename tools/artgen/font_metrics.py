"""How wide a line of text is drawn: the advance widths of DejaVu Sans (the
font every text of the art uses), read from the font files themselves, so
that layouts and checks can place text by its real size.

The renderer draws a line glyph after glyph with no kerning, so a line's
width is the sum of its characters' advances. An italic line has the same
advances as the upright one (the renderer slants the upright face where no
oblique file is installed)."""
import os
import struct

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FILES = {False: "DejaVuSans.ttf", True: "DejaVuSans-Bold.ttf"}

_cache = {}


class FontMissing(Exception):
    pass


def _read(bold):
    if bold in _cache:
        return _cache[bold]
    path = os.path.join(FONT_DIR, FILES[bold])
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise FontMissing("cannot read %s (Debian package fonts-dejavu-core): %s" % (path, e))
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = off
    upem = struct.unpack(">H", data[tables["head"] + 18:tables["head"] + 20])[0]
    metrics = struct.unpack(">H", data[tables["hhea"] + 34:tables["hhea"] + 36])[0]
    cmap = _cmap4(data, tables["cmap"])
    hmtx = tables["hmtx"]

    def advance(ch):
        g = min(cmap(ord(ch)), metrics - 1)
        return struct.unpack(">H", data[hmtx + 4 * g:hmtx + 4 * g + 2])[0] / upem

    _cache[bold] = {}, advance
    return _cache[bold]


def _cmap4(data, at):
    """The Unicode (3, 1) subtable, format 4: code point -> glyph index."""
    sub = None
    for i in range(struct.unpack(">H", data[at + 2:at + 4])[0]):
        pid, eid, off = struct.unpack(">HHI", data[at + 4 + 8 * i:at + 12 + 8 * i])
        if (pid, eid) == (3, 1):
            sub = at + off
    if sub is None or struct.unpack(">H", data[sub:sub + 2])[0] != 4:
        raise FontMissing("the font has no Unicode character map")
    n2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
    n = n2 // 2
    ends = struct.unpack(">%dH" % n, data[sub + 14:sub + 14 + n2])
    starts = struct.unpack(">%dH" % n, data[sub + 16 + n2:sub + 16 + 2 * n2])
    deltas = struct.unpack(">%dh" % n, data[sub + 16 + 2 * n2:sub + 16 + 3 * n2])
    ro = sub + 16 + 3 * n2
    offsets = struct.unpack(">%dH" % n, data[ro:ro + n2])

    def glyph(c):
        for k in range(n):
            if starts[k] <= c <= ends[k]:
                if offsets[k] == 0:
                    return (c + deltas[k]) & 0xFFFF
                a = ro + 2 * k + offsets[k] + 2 * (c - starts[k])
                g = struct.unpack(">H", data[a:a + 2])[0]
                return (g + deltas[k]) & 0xFFFF if g else 0
        return 0
    return glyph


def text_width(text, size, bold=False):
    """The width in pixels of one line of text at size px."""
    memo, advance = _read(bool(bold))
    w = 0.0
    for ch in text:
        if ch not in memo:
            memo[ch] = advance(ch)
        w += memo[ch]
    return w * size
