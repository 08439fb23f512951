#!/usr/bin/env python3
"""Draws the two splash pictures of the start-up windows.

Both are 300x228, 8 bits per pixel with a palette, as Windows dialogs show
bitmap resources: 120 in the setup window, 119 in the loading window. The
picture is painted in palette indices along one colour ramp, the old demo
way: a plasma in the dark part of the ramp, a glow and the title at its
bright end. Only the standard library is used, so the pictures can be
remade anywhere:

    python3 make_splash.py OUTPUT_DIR
"""
import math
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 300, 228

# 5x7 capitals, one string of five cells per row.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "G": [" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    ".": ["     ", "     ", "     ", "     ", "     ", "     ", "  #  "],
    " ": ["     "] * 7,
}

# Colour ramps as (position 0..255, (r, g, b)) stops; index 0 is black.
RAMPS = {
    120: [(0, (0, 0, 0)), (60, (8, 10, 48)), (120, (40, 22, 110)), (170, (150, 40, 150)),
          (205, (240, 110, 90)), (235, (255, 210, 140)), (255, (255, 255, 255))],
    119: [(0, (0, 0, 0)), (60, (4, 24, 30)), (120, (10, 70, 90)), (170, (30, 150, 140)),
          (205, (130, 220, 170)), (235, (220, 250, 210)), (255, (255, 255, 255))],
}
SUBTITLES = {120: "REAL TIME DEMO", 119: "LOADING"}


def palette(stops):
    colours = []
    for index in range(256):
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= index <= p1:
                t = (index - p0) / (p1 - p0)
                colours.append(tuple(round(a + (b - a) * t) for a, b in zip(c0, c1)))
                break
    return colours


def text_mask(text, scale, top, spacing=1):
    """Coverage of centred block text: 1.0 inside a letter."""
    mask = [[0.0] * WIDTH for _ in range(HEIGHT)]
    advance = (5 + spacing) * scale
    left = (WIDTH - (advance * len(text) - spacing * scale)) // 2
    for n, letter in enumerate(text):
        rows = GLYPHS[letter]
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                for y in range(top + gy * scale, top + (gy + 1) * scale):
                    for x in range(left + n * advance + gx * scale, left + n * advance + (gx + 1) * scale):
                        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                            mask[y][x] = 1.0
    return mask


def blur(mask, radius, passes):
    """Repeated box blur, horizontal then vertical: a soft glow."""
    def box(get, length, other, put):
        for j in range(other):
            for i in range(length):
                total = 0.0
                for d in range(-radius, radius + 1):
                    total += get(j, min(length - 1, max(0, i + d)))
                put(j, i, total / (2 * radius + 1))

    for _ in range(passes):
        rows = [[0.0] * WIDTH for _ in range(HEIGHT)]
        box(lambda y, x: mask[y][x], WIDTH, HEIGHT, lambda y, x, v: rows[y].__setitem__(x, v))
        mask = [[0.0] * WIDTH for _ in range(HEIGHT)]
        box(lambda x, y: rows[y][x], HEIGHT, WIDTH, lambda x, y, v: mask[y].__setitem__(x, v))
    return mask


def plasma(x, y, phase):
    u, v = x / WIDTH, y / HEIGHT
    value = (math.sin(u * 9.0 + phase) + math.sin((u + v) * 7.0 - phase * 0.7)
             + math.sin(math.hypot(u - 0.5, v - 0.42) * 26.0 - phase)
             + math.sin(v * 11.0 + math.sin(u * 5.0 + phase) * 2.0))
    return (value + 4.0) / 8.0


def picture(resource):
    title = text_mask("ZENTAVOX", 6, 58)
    subtitle = text_mask(SUBTITLES[resource], 2, 128, spacing=2)
    glow = blur([[max(a, b * 0.6) for a, b in zip(r1, r2)] for r1, r2 in zip(title, subtitle)], 3, 2)
    phase = 1.3 if resource == 120 else 2.9
    pixels = bytearray(WIDTH * HEIGHT)
    for y in range(HEIGHT):
        # Darker towards the bottom, where the window's controls sit.
        fade = 1.0 - 0.55 * (y / HEIGHT) ** 1.5
        # Thin horizontal bands, like a copper bar seen through the plasma.
        band = 0.08 * math.sin(y * 0.9) ** 2
        for x in range(WIDTH):
            base = (plasma(x, y, phase) ** 1.6 * 0.75 + band) * fade
            value = base * 210 + glow[y][x] * 120
            if title[y][x]:
                # A vertical sheen across the letters.
                value = 215 + 40 * (1.0 - abs((y - 58) / 42.0 - 0.5) * 2.0)
            elif subtitle[y][x]:
                value = 235
            pixels[y * WIDTH + x] = max(0, min(255, int(value)))
    return pixels


def write_bmp(path, pixels, colours):
    row_size = (WIDTH + 3) & ~3
    image_size = row_size * HEIGHT
    offset = 14 + 40 + 256 * 4
    with open(path, "wb") as out:
        out.write(struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset))
        out.write(struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, image_size, 2835, 2835, 256, 0))
        for r, g, b in colours:
            out.write(struct.pack("<BBBB", b, g, r, 0))
        padding = bytes(row_size - WIDTH)
        for y in reversed(range(HEIGHT)):  # bottom row first
            out.write(pixels[y * WIDTH:(y + 1) * WIDTH])
            out.write(padding)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_splash.py OUTPUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for resource in (120, 119):
        write_bmp(out / f"splash_{resource}.bmp", picture(resource), palette(RAMPS[resource]))


if __name__ == "__main__":
    main()
