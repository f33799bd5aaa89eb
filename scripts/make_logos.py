#!/usr/bin/env python3
"""Draws the three brand logos of the connection window into resources/.

Plain Python (zlib only): a coloured band, a line-shaped absorption dip and a
word in a small block font. Re-run it to change a logo; the PNGs are kept in
the tree so that a build needs nothing but Qt.
"""
import math
import os
import struct
import zlib

W, H = 370, 116

FONT = {  # 5 x 7 blocks
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
}


def canvas(colour):
    return [[colour for _ in range(W)] for _ in range(H)]


def word(pixels, text, x0, y0, scale, colour):
    for k, ch in enumerate(text):
        for r, row in enumerate(FONT[ch]):
            for c, cell in enumerate(row):
                if cell != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = x0 + (k * 6 + c) * scale + dx
                        y = y0 + r * scale + dy
                        if 0 <= x < W and 0 <= y < H:
                            pixels[y][x] = colour


def dip(pixels, x0, x1, base, depth, colour):
    """A Lorentzian absorption line, drawn three pixels thick."""
    centre, width = (x0 + x1) / 2, (x1 - x0) / 10
    for x in range(x0, x1):
        y = base + depth / (1 + ((x - centre) / width) ** 2)
        for t in range(-1, 2):
            yy = int(round(y)) + t
            if 0 <= yy < H:
                pixels[yy][x] = colour


def frame(pixels, colour):
    for x in range(W):
        for t in range(3):
            pixels[t][x] = pixels[H - 1 - t][x] = colour
    for y in range(H):
        for t in range(3):
            pixels[y][t] = pixels[y][W - 1 - t] = colour


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def logo(path, background, ink, accent, text):
    pixels = canvas(background)
    frame(pixels, accent)
    word(pixels, text, 24, 30, 8, ink)
    x0 = 24 + len(text) * 48 + 10
    dip(pixels, x0, W - 20, 30, 56, accent)
    png(path, pixels)


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
logo(os.path.join(here, "zurlogo-25.png"), (16, 40, 96), (255, 255, 255), (250, 190, 40), "ZUR")
logo(os.path.join(here, "olmlogo.png"), (240, 244, 240), (20, 110, 60), (20, 110, 60), "QT40")
logo(os.path.join(here, "pellogrimd.png"), (110, 20, 30), (255, 240, 230), (255, 240, 230), "GAS")
