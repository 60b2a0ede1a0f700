#!/usr/bin/env python3
"""Draws the About box's images and writes them as the resource compiler wants them.

res/alarms.ico  the program icon: an alarm clock at 16, 22, 32 and 44 pixels square
res/logo.bmp    the logo: the clock and "VELUN ALARMS" in white on a dark blue band, 101 x 19

Both are 8 bits per pixel with one palette, a ramp from white to the dark blue 0x003399, so
that edges drawn at a part of a pixel keep their shade. Shapes are sampled 4 x 4 times per
pixel. Run it again after changing a drawing; the output is the same on every run.

    python3 scripts/make_about_images.py [OUTPUT_FOLDER]
"""

import math
import os
import struct
import sys

BLUE = (0x00, 0x33, 0x99)
WHITE = (0xFF, 0xFF, 0xFF)
SUBSAMPLES = 4
ICON_SIZES = (16, 22, 32, 44)
LOGO_SIZE = (101, 19)


def palette():
    """256 RGBQUADs (blue, green, red, 0): index 0 is white, 255 the dark blue."""
    out = bytearray()
    for i in range(256):
        r, g, b = (round(w + (c - w) * i / 255) for w, c in zip(WHITE, BLUE))
        out += bytes((b, g, r, 0))
    return bytes(out)


# ---------------------------------------------------------------- the drawing

def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def clock(x, y):
    """The alarm clock in a unit square: None outside it, else 1 for blue and 0 for white.
    Later parts paint over earlier ones."""
    cx, cy = 0.5, 0.56
    colour = None
    # Two bells behind the face, and the knob between them.
    for bx in (0.21, 0.79):
        if math.hypot(x - bx, y - 0.19) <= 0.14:
            colour = 1
    if abs(x - 0.5) <= 0.05 and 0.08 <= y <= 0.22:
        colour = 1
    # Legs.
    for lx, fx in ((0.32, 0.18), (0.68, 0.82)):
        if segment_distance(x, y, lx, 0.82, fx, 0.96) <= 0.045:
            colour = 1
    # The face: a blue rim round a white dial.
    r = math.hypot(x - cx, y - cy)
    if r <= 0.37:
        colour = 1
    if r <= 0.29:
        colour = 0
    # Hands at ten past ten, and the pin that holds them.
    if segment_distance(x, y, cx, cy, 0.36, 0.46) <= 0.04:
        colour = 1
    if segment_distance(x, y, cx, cy, 0.69, 0.41) <= 0.035:
        colour = 1
    if r <= 0.05:
        colour = 1
    return colour


GLYPHS = {
    "V": ["1...1", "1...1", "1...1", "1...1", "1...1", ".1.1.", "..1.."],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
    "L": ["1....", "1....", "1....", "1....", "1....", "1....", "11111"],
    "U": ["1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    "N": ["1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "M": ["1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"],
    "S": [".1111", "1....", "1....", ".111.", "....1", "....1", "1111."],
    " ": ["....."] * 7,
}


def text_pixels(text):
    """The set of (x, y) pixels of the text in the 5 x 7 letters, one blank column apart."""
    on = set()
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    on.add((6 * i + col, row))
    return on, 6 * len(text) - 1


def render_icon(size):
    """Rows top first of (palette index, transparent) pairs."""
    rows = []
    n = SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            covered = blue = 0
            for sy in range(n):
                for sx in range(n):
                    c = clock((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        covered += 1
                        blue += c
            # A pixel mostly outside the clock is transparent; edges shade toward white,
            # the colour of the screens the icon is shown on.
            transparent = covered * 2 < n * n
            row.append((0 if transparent else round(255 * blue / (n * n)), transparent))
        rows.append(row)
    return rows


def render_logo():
    """Rows top first of palette indices: a rounded blue band with the clock and the name
    cut out of it in white."""
    width, height = LOGO_SIZE
    n = SUBSAMPLES
    radius = 4.0
    clock_left, clock_top, clock_size = 2, 2, 15
    letters, text_width = text_pixels("VELUN ALARMS")
    text_left = clock_left + clock_size + (width - clock_left - clock_size - text_width) // 2
    text_top = (height - 7) // 2

    def band(x, y):
        # Inside the rectangle with rounded corners.
        qx = min(max(x, radius), width - radius)
        qy = min(max(y, radius), height - radius)
        return math.hypot(x - qx, y - qy) <= radius

    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            blue = 0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    if not band(x, y):
                        continue
                    c = clock((x - clock_left) / clock_size, (y - clock_top) / clock_size)
                    if c != 1:  # the clock's blue parts are white on the band
                        blue += 1
            value = round(255 * blue / (n * n))
            if (px - text_left, py - text_top) in letters:
                value = 0
            row.append(value)
        rows.append(row)
    return rows


# ---------------------------------------------------------------- the files

def info_header(width, height, image_size):
    # BITMAPINFOHEADER: 8 bits per pixel, uncompressed, all 256 palette entries used.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, image_size, 0, 0, 256, 0)


def bottom_up_bits(rows, width):
    stride = (width + 3) & ~3
    out = bytearray()
    for row in reversed(rows):
        out += bytes(row) + bytes(stride - width)
    return bytes(out)


def and_mask(rows, width):
    # One bit a pixel, set where the screen shows through; rows bottom first, 32-bit aligned.
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, transparent) in enumerate(row):
            if transparent:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def icon_file(sizes):
    images = []
    for size in sizes:
        rows = render_icon(size)
        xor = bottom_up_bits([[index for index, _ in row] for row in rows], size)
        mask = and_mask(rows, size)
        # An icon image's header counts the colour bits and the mask: twice the height.
        images.append(info_header(size, 2 * size, len(xor) + len(mask)) + palette() + xor + mask)
    # ICONDIR, then one ICONDIRENTRY an image (0 colours: 256 or more).
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


def bitmap_file(rows, width, height):
    bits = bottom_up_bits(rows, width)
    offset = 14 + 40 + 1024
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info_header(width, height, len(bits)) + palette() + bits


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "res")
    with open(os.path.join(folder, "alarms.ico"), "wb") as f:
        f.write(icon_file(ICON_SIZES))
    with open(os.path.join(folder, "logo.bmp"), "wb") as f:
        f.write(bitmap_file(render_logo(), *LOGO_SIZE))


if __name__ == "__main__":
    main()
