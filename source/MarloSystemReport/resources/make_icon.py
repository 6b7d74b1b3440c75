#!/usr/bin/env python3
"""Draws the report program's icon in its three sizes: report_icon_16.png,
report_icon_32.png and report_icon_48.png. A sheet of lines with a folded
corner and a blue keyframe diamond on it, the product's mark. Plain Python, no
image library: run it again after changing it and commit the pictures beside
it.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, size, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def clamp(x):
    return max(0.0, min(1.0, x))


def draw(size):
    s = size / 32.0
    left, right, top, bottom = 6 * s, 26 * s, 2 * s, 30 * s
    fold = 7 * s
    outline = (60, 60, 70)
    paper = (250, 250, 245)
    line = (150, 160, 175)
    key = (40, 110, 210)
    samples = 4
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    colour = None
                    inside = left <= px <= right and top <= py <= bottom
                    folded = px - (right - fold) > py - top
                    if inside and not folded:
                        edge = min(px - left, right - px, py - top, bottom - py)
                        colour = outline if edge < max(1.0, s) else paper
                        # Lines of text on the sheet.
                        if colour == paper and left + 3 * s <= px <= right - 3 * s:
                            for n in range(5):
                                ly = top + (9 + 4 * n) * s
                                if ly <= py < ly + max(1.0, 1.2 * s):
                                    colour = line
                        # The keyframe diamond in the lower right.
                        cx, cy, r = right - 6 * s, bottom - 6 * s, 5 * s
                        if abs(px - cx) + abs(py - cy) <= r:
                            colour = key
                    elif inside and folded and px - (right - fold) <= py - top + max(1.0, s):
                        colour = outline
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]),
                            int(255 * clamp(acc[3] / n))))
        pixels.append(row)
    return pixels


if __name__ == "__main__":
    for size in (16, 32, 48):
        write_png(os.path.join(HERE, f"report_icon_{size}.png"), size, draw(size))
