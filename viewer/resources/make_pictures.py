#!/usr/bin/python3
"""Draws the program icon.

    viewer/resources/make_pictures.py [OUTPUT_DIR]   (default: the folder of this script)

Writes wavoscan.xpm (32 x 32, 16 colours) and wavoscan.png, the same icon for the
desktop, with wavoscan_64.png and wavoscan_128.png, its pixels doubled and quadrupled for
software centres and large launchers. The committed files are its output. The speed-button
glyphs are vector pictures of their own (open_folder_svg.h, open_door_svg.h), so that they
are sharp at every scale.
"""

import math
import os
import struct
import sys
import zlib

# The 16-colour palette the pictures draw from; "." is transparent.
PALETTE = {
    ".": None,
    "k": (0x00, 0x00, 0x00),  # black
    "r": (0x80, 0x00, 0x00),  # maroon
    "g": (0x00, 0x80, 0x00),  # green
    "o": (0x80, 0x80, 0x00),  # olive
    "n": (0x00, 0x00, 0x80),  # navy
    "p": (0x80, 0x00, 0x80),  # purple
    "t": (0x00, 0x80, 0x80),  # teal
    "s": (0xC0, 0xC0, 0xC0),  # silver
    "d": (0x80, 0x80, 0x80),  # grey
    "R": (0xFF, 0x00, 0x00),  # red
    "G": (0x00, 0xFF, 0x00),  # lime
    "y": (0xFF, 0xFF, 0x00),  # yellow
    "b": (0x00, 0x00, 0xFF),  # blue
    "w": (0xFF, 0xFF, 0xFF),  # white
}

def icon():
    """A red trace on a dark screen: quiet, a sharp first break, then a decaying coda."""
    size = 32
    grid = [["n"] * size for _ in range(size)]
    for i in range(size):
        grid[0][i] = grid[size - 1][i] = "k"
        grid[i][0] = grid[i][size - 1] = "k"
    for i in (8, 16, 24):  # grid lines, dotted
        for j in range(1, size - 1, 2):
            grid[j][i] = "t"
            grid[i][j] = "t"
    pick = 10
    for y in range(3, 29):  # the first-break pick
        grid[y][pick] = "y"
    mid = 16
    prev = mid
    for x in range(2, size - 2):
        t = x - pick
        a = 0.0 if t < 0 else 12.0 * math.exp(-t / 6.0) * math.sin(t * 1.6)
        y = max(2, min(size - 3, int(math.floor(mid - a + 0.5))))
        for yy in range(min(prev, y), max(prev, y) + 1):
            grid[yy][x] = "R"
        prev = y
    return ["".join(r) for r in grid]


def xpm(name, rows):
    used = sorted({c for r in rows for c in r})
    lines = ["/* XPM */", "static const char *%s[] = {" % name,
             '"%d %d %d 1",' % (len(rows[0]), len(rows), len(used))]
    for c in used:
        rgb = PALETTE[c]
        lines.append('"%s c %s",' % (c, "None" if rgb is None else "#%02X%02X%02X" % rgb))
    for i, r in enumerate(rows):
        lines.append('"%s"%s' % (r, "," if i + 1 < len(rows) else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = bytearray()
    for r in rows:
        raw.append(0)
        for c in r:
            rgb = PALETTE[c]
            raw += bytes((0, 0, 0, 0)) if rgb is None else bytes(rgb + (255,))
    ihdr = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def magnified(rows, factor):
    return ["".join(c * factor for c in r) for r in rows for _ in range(factor)]


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {
        "wavoscan.xpm": xpm("wavoscan", icon()),
    }
    for name, text in pictures.items():
        with open(os.path.join(outdir, name), "w") as f:
            f.write(text)
    with open(os.path.join(outdir, "wavoscan.png"), "wb") as f:
        f.write(png(icon()))
    for factor in (2, 4):
        with open(os.path.join(outdir, "wavoscan_%d.png" % (32 * factor)), "wb") as f:
            f.write(png(magnified(icon(), factor)))


if __name__ == "__main__":
    main()
