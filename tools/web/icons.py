#!/usr/bin/env python3
"""Draws the web app's icons (a switchback road up a mountain, a bus on it) as PNG files.

Usage: icons.py SITE_DIR  -- writes icon-192.png and icon-512.png there.
The picture is kept inside the middle 80% so that a launcher's round or rounded mask keeps it.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

# The road's bends, in units of the icon's side, bottom to top.
ROAD = [(0.22, 0.86), (0.78, 0.72), (0.30, 0.58), (0.70, 0.45), (0.42, 0.33)]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour(x, y):
    """The icon's colour at (x, y), both 0..1 from the top left."""
    sky = (int(60 + 90 * y), int(120 + 80 * y), int(200 + 40 * y))
    # The mountain: a wide peak with its top at 0.22.
    ridge = 0.22 + abs(x - 0.5) * 1.1
    pixel = sky if y < ridge else (70, 110 + int(40 * (1 - y)), 70)
    if y > ridge and y < ridge + 0.08 and y < 0.36:
        pixel = (235, 240, 245)  # snow on the peak
    road = min(segment_distance(x, y, *ROAD[i], *ROAD[i + 1]) for i in range(len(ROAD) - 1))
    if road < 0.045:
        pixel = (60, 60, 66)
    if road < 0.006:
        pixel = (240, 220, 120)  # the centre line
    # The bus on the lowest stretch, facing up the road.
    bx, by = 0.50, 0.79
    ax, ay = ROAD[1][0] - ROAD[0][0], ROAD[1][1] - ROAD[0][1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    along = (x - bx) * ux + (y - by) * uy
    across = -(x - bx) * uy + (y - by) * ux
    if abs(along) < 0.11 and -0.075 < across < 0.03:
        pixel = (250, 190, 40)
        if -0.06 < across < -0.02 and abs(along) < 0.095 and int((along + 0.11) / 0.04) % 2 == 0:
            pixel = (150, 200, 235)  # windows
    return pixel


def png(size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)
        for i in range(size):
            rows.extend(colour((i + 0.5) / size, (j + 0.5) / size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1])
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
