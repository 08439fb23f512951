#!/usr/bin/env python3
"""Lays PNG frames out as a contact sheet: a grid of reduced frames, each
with its caption in a small pixel font below it, written as one PNG.

    make_contact_sheet.py OUT.png [--columns N] [--scale K] FRAME.png[=CAPTION] ...

Frames are 8-bit RGB or RGBA PNGs as `zentavox --capture DIR/` and
`corvalux render` write them; each is shrunk by the whole factor K (box
filter, default 2). Only the standard library is used.
"""

import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA, not interlaced" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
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
        rows.append(bytes(line[x] for x in range(stride) if x % channels < 3) if channels == 4 else bytes(line))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def shrink(width, height, rows, k):
    out_w, out_h = width // k, height // k
    out = []
    for y in range(out_h):
        line = bytearray(out_w * 3)
        for x in range(out_w):
            for ch in range(3):
                total = 0
                for dy in range(k):
                    row = rows[y * k + dy]
                    for dx in range(k):
                        total += row[(x * k + dx) * 3 + ch]
                line[x * 3 + ch] = total // (k * k)
        out.append(line)
    return out_w, out_h, out


# 3x5 capitals, digits and a little punctuation for the captions.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    ".": "000000000000010", ",": "000000000010100", ":": "000010000010000", "-": "000000111000000",
    "+": "000010111010000", "(": "010100100100010", ")": "010001001001010", "/": "001001010100100",
    " ": "000000000000000",
}


def draw_text(canvas, x0, y0, text, colour, size=2):
    for i, ch in enumerate(text.upper()):
        glyph = FONT.get(ch, FONT[" "])
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] == "1":
                    for dy in range(size):
                        for dx in range(size):
                            x, y = x0 + (i * 4 + gx) * size + dx, y0 + gy * size + dy
                            if 0 <= y < len(canvas) and 0 <= x * 3 < len(canvas[y]):
                                canvas[y][x * 3:x * 3 + 3] = bytes(colour)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("frames", nargs="+")
    parser.add_argument("--columns", type=int, default=3)
    parser.add_argument("--scale", type=int, default=2)
    args = parser.parse_args(argv[1:])
    tiles = []
    for spec in args.frames:
        path, _, caption = spec.partition("=")
        tiles.append((shrink(*read_png(path), args.scale), caption))
    tile_w = max(t[0][0] for t in tiles)
    tile_h = max(t[0][1] for t in tiles)
    gap, caption_h = 8, 18
    columns = min(args.columns, len(tiles))
    rows_count = (len(tiles) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * gap
    height = rows_count * (tile_h + caption_h) + (rows_count + 1) * gap
    background = bytes((14, 6, 24))
    canvas = [bytearray(background * width) for _ in range(height)]
    for i, ((w, h, pixels), caption) in enumerate(tiles):
        x0 = gap + (i % columns) * (tile_w + gap)
        y0 = gap + (i // columns) * (tile_h + caption_h + gap)
        for y in range(h):
            canvas[y0 + y][x0 * 3:(x0 + w) * 3] = pixels[y]
        draw_text(canvas, x0, y0 + h + 5, caption, (235, 225, 255))
    write_png(args.out, width, height, canvas)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
