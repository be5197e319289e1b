#!/usr/bin/env python3
"""Makes the program's icons from its own screen.

  make_icons.py VOVOREV [--check]

Runs the built program VOVOREV headless under a two-line script (a picture
of the screen as it starts, then Alt+F4), takes the title bar's system-menu
box and the "V" beside it (a 17 x 17 square), and lays it, scaled by whole
pixels, on a tile of the title bar's own blue:

  packaging/icons/hicolor/SxS/apps/vovorev.png   S = 16 32 48 64 128 256
  platform/present/program_icon.h               the window's own icon, 64 x 64

The square does not fit 16 px whole: there it loses three rows and three
columns of the box's plain grey inside
and keeps a pixel of blue around it, as the larger sizes keep theirs: the
same drawing, every pixel still one of the screen's, none blended.
With --check nothing is written: the exit status is 1 when a committed file
differs (in pixels, for the pictures) from what the program draws now.
Standard library only, so the check runs wherever the tests do.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICON_DIR = os.path.join(ROOT, "packaging", "icons", "hicolor")
HEADER = os.path.join(ROOT, "platform", "present", "program_icon.h")
SIZES = (16, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZE = 64

# Where the program draws them in its normal state, as it starts: the
# system-menu box at x 138..148 and the "V" of the title at 149..154, both
# within rows 117..133 of the title bar.
SQUARE_X, SQUARE_Y, SQUARE_SIZE = 138, 117, 17
# A pixel of the title bar left of the box: the tile's colour.
BACKGROUND_AT = (136, 125)


def png_rows(path):
    """Width, height and rows of RGB bytes of an 8-bit RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 2, 0):
                raise ValueError(path + ": not 8-bit RGB without interlace")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride, rows, previous, i = width * 3, [], bytearray(width * 3), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = previous[x]
            c = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def png_bytes(pixels):
    """An 8-bit RGB PNG of a square of (r, g, b) tuples, row after row."""
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def screen_of(program):
    with tempfile.TemporaryDirectory() as folder:
        script, picture = os.path.join(folder, "icon.vsc"), os.path.join(folder, "screen.png")
        with open(script, "w") as f:
            f.write("snap %s\nkey alt+f4\n" % picture)
        env = dict(os.environ, VOVOREV_SCRIPT=script)
        run = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            raise RuntimeError("%s ended with status %d: %s" % (program, run.returncode, run.stdout.strip()))
        width, _, rows = png_rows(picture)
    return lambda x, y: tuple(rows[y][3 * x:3 * x + 3])


def without_repeats(square, size):
    """The square shrunk to size x size by dropping rows and columns the
    same as the box's first one inside its edge (plain grey, then the title
    bar), those nearest the middle first: the "V" keeps every line."""
    def drop(lines, count):
        middle = (len(lines) - 1) / 2
        plain = sorted((i for i in range(len(lines)) if lines[i] == lines[1]), key=lambda i: (abs(i - middle), i))
        if len(plain) < count:
            raise ValueError("the box has no %d plain lines to drop" % count)
        gone = set(plain[:count])
        return [line for i, line in enumerate(lines) if i not in gone]

    excess = len(square) - size
    rows = drop(square, excess)
    columns = drop([list(c) for c in zip(*rows)], excess)
    return [list(r) for r in zip(*columns)]


def tile(square, background, size):
    """The square scaled by whole pixels, centred on a size x size tile."""
    if size < len(square):
        square = without_repeats(square, size - 2)
    k = max(1, size // 20)
    side = k * len(square)
    left = (size - side) // 2
    out = [[background] * size for _ in range(size)]
    for y in range(side):
        for x in range(side):
            out[left + y][left + x] = square[y // k][x // k]
    return out


def header_text(pixels):
    colours = sorted({p for row in pixels for p in row})
    digits = "0123456789abcdef"
    assert len(colours) <= len(digits)
    lines = [
        "// The window's own icon, 64 x 64: made by packaging/make_icons.py from the",
        "// program's screen, as the installed icons are. Do not edit; run the script.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace platform {",
        "",
        "constexpr int kWindowIconSize = %d;" % len(pixels),
        "// 0xRRGGBB of each digit in the rows.",
        "constexpr std::uint32_t kWindowIconColours[] = {%s};" %
        ", ".join("0x%02x%02x%02x" % c for c in colours),
        "constexpr const char* kWindowIconRows[kWindowIconSize] = {",
    ]
    lines += ['    "%s",' % "".join(digits[colours.index(p)] for p in row) for row in pixels]
    lines += ["};", "", "}  // namespace platform", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--check"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    check = len(argv) == 3
    pixel = screen_of(argv[1])
    background = pixel(*BACKGROUND_AT)
    square = [[pixel(SQUARE_X + x, SQUARE_Y + y) for x in range(SQUARE_SIZE)] for y in range(SQUARE_SIZE)]
    # The square must stand on the title bar, else the program's layout moved.
    first, last = -1, SQUARE_SIZE
    ring = [(d, e) for d in range(first, last + 1) for e in (first, last)]
    for dx, dy in ring + [(e, d) for d, e in ring]:
        if pixel(SQUARE_X + dx, SQUARE_Y + dy) != background:
            print("make_icons: the title bar is not around (%d, %d) .. (%d, %d) any more" %
                  (SQUARE_X, SQUARE_Y, SQUARE_X + SQUARE_SIZE - 1, SQUARE_Y + SQUARE_SIZE - 1), file=sys.stderr)
            return 1
    stale = []
    for size in SIZES:
        pixels = tile(square, background, size)
        path = os.path.join(ICON_DIR, "%dx%d" % (size, size), "apps", "vovorev.png")
        if check:
            try:
                w, h, rows = png_rows(path)
                same = (w, h) == (size, size) and rows == [bytes(v for p in row for v in p) for row in pixels]
            except (OSError, ValueError):
                same = False
            if not same:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(png_bytes(pixels))
    text = header_text(tile(square, background, WINDOW_ICON_SIZE))
    if check:
        try:
            with open(HEADER) as f:
                if f.read() != text:
                    stale.append(HEADER)
        except OSError:
            stale.append(HEADER)
    else:
        with open(HEADER, "w") as f:
            f.write(text)
    for path in stale:
        print("make_icons: %s is not what the program draws now; run packaging/make_icons.py" %
              os.path.relpath(path, ROOT), file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
