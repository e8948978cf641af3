#!/usr/bin/env python3
"""Draws the time-edit spin arrows.

    python3 make_arrows.py OUTDIR

writes OUTDIR/arw_up.png and OUTDIR/arw_down.png: 9 x 5 pixel solid triangles,
light grey on transparent, with 45-degree edges so that they stay crisp.
Standard library only; the output is the same on every run.
"""

import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 9, 5
COLOUR = (0xE6, 0xE6, 0xE6)


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    """rows: HEIGHT lists of WIDTH alpha values."""
    raw = b"".join(b"\x00" + b"".join(bytes(COLOUR + (a,)) for a in row) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def triangle(pointing_up):
    rows = []
    for y in range(HEIGHT):
        half = y if pointing_up else HEIGHT - 1 - y  # 0 at the tip
        centre = WIDTH // 2
        rows.append([255 if abs(x - centre) <= half else 0 for x in range(WIDTH)])
    return rows


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_arrows.py OUTDIR\n")
        return 1
    os.makedirs(argv[1], exist_ok=True)
    for name, up in (("arw_up.png", True), ("arw_down.png", False)):
        with open(os.path.join(argv[1], name), "wb") as f:
            f.write(png(triangle(up)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
