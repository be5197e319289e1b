#!/usr/bin/env python3
"""Packs the installed icons into one Windows .ico: make_ico.py OUT.ico PNG...

Each entry a 32-bit BGRA bitmap with its AND mask, the form every Windows
(and wine) reads alike. The PNGs are read with make_icons.py's reader, so
standard library only."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "packaging"))
from make_icons import png_rows  # noqa: E402


def bitmap_entry(path):
    width, height, rows = png_rows(path)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b""
    for row in reversed(rows):  # bottom row first
        pixels += b"".join(bytes((row[3 * x + 2], row[3 * x + 1], row[3 * x], 255)) for x in range(width))
    mask_stride = ((width + 31) // 32) * 4
    return width, height, header + pixels + bytes(mask_stride * height)


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    entries = [bitmap_entry(p) for p in pngs]
    offset = 6 + 16 * len(entries)
    directory, images = struct.pack("<HHH", 0, 1, len(entries)), b""
    for width, height, data in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        images += data
    with open(out, "wb") as f:
        f.write(directory + images)


if __name__ == "__main__":
    main()
