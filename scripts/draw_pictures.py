#!/usr/bin/env python3
"""Draws the banner's pictures as 8-bit BMP files in resources/.

Each picture comes in five sizes, for UI scales 1, 1.25, 1.5, 1.75 and 2:
528-532 the brand picture, 533-537 instructions, 538-542 home page,
543-547 contact. Shapes are sampled 4 x 4 per pixel and the colours reduced
to a fixed palette (a 6 x 6 x 6 cube and 40 greys). Run from the repository
root: python3 scripts/draw_pictures.py
"""
import math
import os
import struct

SCALES = [1.0, 1.25, 1.5, 1.75, 2.0]
SAMPLES = 4
WHITE = (255, 255, 255)

PALETTE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE += [(int(i * 255 / 39),) * 3 for i in range(40)]


def nearest(colour):
    best, best_d = 0, None
    for i, p in enumerate(PALETTE):
        d = sum((a - b) ** 2 for a, b in zip(colour, p))
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def scaled(units, s):
    return int(units * s + 0.5)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(l, t, r, b):
    return lambda x, y: l <= x < r and t <= y < b


def round_rect(l, t, r, b, rad):
    def inside(x, y):
        if not (l <= x < r and t <= y < b):
            return False
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def render(width, height, layers):
    """layers: (shape in unit coordinates 0..1 of width/height, colour), later on top."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / width
                    y = (py + (sy + 0.5) / SAMPLES) / height
                    colour = WHITE
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    for k in range(3):
                        acc[k] += colour[k]
            n = SAMPLES * SAMPLES
            row.append(tuple(v // n for v in acc))
        pixels.append(row)
    return pixels


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width + 3) & ~3
    cache = {}
    data = bytearray()
    for row in reversed(pixels):
        for c in row:
            if c not in cache:
                cache[c] = nearest(c)
            data.append(cache[c])
        data += b"\0" * (stride - width)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (4 * (256 - len(PALETTE)))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


BLUE = (51, 102, 204)
LIGHT_BLUE = (153, 204, 255)
GREEN = (0, 153, 51)
ORANGE = (255, 136, 0)
DARK = (51, 51, 51)


def brand(w, h):
    # A speech bubble with three lines of "text" and a word mark of bars.
    ar = w / h
    bubble = round_rect(0.04, 0.12, 0.04 + 0.62 / ar * 1.2, 0.74, 0.18 / ar)
    tail = triangle((0.08, 0.70), (0.16, 0.70), (0.07, 0.92))
    lines = [rect(0.08, y, 0.08 + 0.5 / ar * (1.0 - 0.25 * i), y + 0.07) for i, y in enumerate((0.26, 0.40, 0.54))]
    x0 = 0.04 + 0.62 / ar * 1.2 + 0.05
    mark = [(round_rect(x0, 0.22, 0.93, 0.46, 0.04), BLUE), (round_rect(x0, 0.56, 0.80, 0.70, 0.03), LIGHT_BLUE)]
    return [(bubble, BLUE), (tail, BLUE)] + [(l, WHITE) for l in lines] + mark


def instructions(w, h):
    return [(circle(0.5, 0.5, 0.44), GREEN), (circle(0.5, 0.27, 0.07), WHITE), (rect(0.44, 0.40, 0.56, 0.78), WHITE)]


def home(w, h):
    return [(triangle((0.5, 0.08), (0.06, 0.50), (0.94, 0.50)), ORANGE), (rect(0.18, 0.46, 0.82, 0.92), ORANGE),
            (rect(0.42, 0.62, 0.58, 0.92), WHITE)]


def contact(w, h):
    return [(circle(0.5, 0.30, 0.20), BLUE), (round_rect(0.14, 0.56, 0.86, 1.2, 0.3), BLUE),
            (rect(0.0, 0.94, 1.0, 1.0), WHITE)]


PICTURES = [(528, 210, 70, brand), (533, 48, 48, instructions), (538, 48, 48, home), (543, 48, 48, contact)]


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    for first, dw, dh, draw in PICTURES:
        for i, s in enumerate(SCALES):
            w, h = scaled(dw, s), scaled(dh, s)
            write_bmp(os.path.join(folder, "%d.bmp" % (first + i)), render(w, h, draw(w, h)))


if __name__ == "__main__":
    main()
