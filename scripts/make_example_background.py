#!/usr/bin/env python3
"""Draws the example menu's background: a rounded panel on a magenta key colour, written
as an RLE8 bitmap so that the file stays small."""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 620, 440
KEY = (255, 0, 255)
RADIUS = 30
GRADIENT_STEPS = 160


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


palette = [KEY]
top, bottom = (16, 38, 84), (18, 112, 128)
gradient_base = len(palette)
palette += [lerp(top, bottom, i / (GRADIENT_STEPS - 1)) for i in range(GRADIENT_STEPS)]
EDGE = len(palette); palette.append((190, 215, 240))
RULE = len(palette); palette.append((110, 165, 205))
GOLD = len(palette); palette.append((232, 182, 64))
GOLD_DARK = len(palette); palette.append((170, 120, 30))
GLOW = len(palette); palette += [lerp((40, 80, 130), (70, 130, 170), i / 15) for i in range(16)]


def inside_rounded(x, y, left, top_, right, bottom_, r):
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top_ + r), bottom_ - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    if not inside_rounded(x + 0.5, y + 0.5, 8, 8, WIDTH - 8, HEIGHT - 8, RADIUS):
        return 0
    if not inside_rounded(x + 0.5, y + 0.5, 11, 11, WIDTH - 11, HEIGHT - 11, RADIUS - 3):
        return EDGE
    d = math.hypot(x - 520, y - 96)
    if d <= 52:
        return GOLD if d <= 44 else GOLD_DARK
    if d <= 80:
        return GLOW + min(15, int((80 - d) / 28 * 16))
    if 98 <= y <= 99 and 40 <= x <= 440:
        return RULE
    t = (y - 11) / (HEIGHT - 22)
    return gradient_base + min(GRADIENT_STEPS - 1, max(0, int(t * GRADIENT_STEPS)))


def rle8_row(indices):
    out = bytearray()
    i = 0
    while i < len(indices):
        run = 1
        while i + run < len(indices) and run < 255 and indices[i + run] == indices[i]:
            run += 1
        out += bytes((run, indices[i]))
        i += run
    return out + b"\x00\x00"


def main(path):
    data = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        data += rle8_row([pixel(x, y) for x in range(WIDTH)])
    data[-2:] = b"\x00\x01"  # the last end of line becomes end of bitmap
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, len(data), 3780, 3780,
                       len(palette), 0)
    with open(path, "wb") as f:
        f.write(header + info + colours + data)


if __name__ == "__main__":
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(examples, "background.bmp"))
