#!/usr/bin/env python3
"""Draws the example menu's icon (a gold disc on a rounded navy square) at 16, 32 and 48
pixels, as a 32-bit icon file."""
import math
import os
import struct
import sys


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(size):
            cx, cy = x + 0.5 - size / 2, y + 0.5 - size / 2
            r = size * 0.18
            half = size / 2 - 0.5
            qx, qy = max(abs(cx) - (half - r), 0), max(abs(cy) - (half - r), 0)
            alpha = max(0.0, min(1.0, r - math.hypot(qx, qy) + 0.5))
            d = math.hypot(cx, cy)
            if d <= size * 0.30:
                colour = (64, 182, 232)  # blue, green, red
            else:
                t = y / size
                colour = (round(84 + 44 * t), round(38 + 74 * t), round(16 + 2 * t))
            row += bytes((*colour, round(alpha * 255)))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # the alpha channel decides; the mask stays clear
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + pixels + mask


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    entries = b""
    for size, data in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(examples, "icon.ico"))
