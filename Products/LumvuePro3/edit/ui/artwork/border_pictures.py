#!/usr/bin/env python3
"""Draws the border page's shipped pictures, deterministically from formulas: three edge masks
(8-bit grey, white where the picture shows) and three tiling textures (24-bit colour), written
as PNG files into <folder>/edges and <folder>/textures. Usage: border_pictures.py <folder>
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, channels, rows):
    """`rows` yields bytes of width x channels each, top row first."""
    colour_type = {1: 0, 3: 2}[channels]
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(round(v))))


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


W, H = 320, 240


def mask(value):
    return ([clamp(255 * value(x + 0.5, y + 0.5)) for x in range(W)] for y in range(H))


def rounded(x, y):
    # A rectangle with round corners and a soft rim.
    r, rim = 36.0, 10.0
    dx = max(abs(x - W / 2) - (W / 2 - r - rim), 0.0)
    dy = max(abs(y - H / 2) - (H / 2 - r - rim), 0.0)
    return 1.0 - smooth(r - rim, r, math.hypot(dx, dy))


def oval(x, y):
    d = math.hypot((x - W / 2) / (W / 2), (y - H / 2) / (H / 2))
    return 1.0 - smooth(0.78, 0.98, d)


def torn(x, y):
    # A rectangle whose sides wander, as paper torn by hand.
    def wobble(t, seed):
        return 7 * math.sin(t * 0.11 + seed) + 4 * math.sin(t * 0.37 + 2 * seed) + 2 * math.sin(t * 1.3 + 3 * seed)
    inset = 22.0
    inside = min(x - inset - wobble(y, 1), W - inset - wobble(y, 2) - x, y - inset - wobble(x, 3),
                 H - inset - wobble(x, 4) - y)
    return smooth(-1.5, 1.5, inside)


T = 128


def texture(colour):
    return ([c for x in range(T) for c in colour(x, y)] for y in range(T))


def canvas(x, y):
    # A weave: threads across and along, each a little brighter in its middle.
    across = 0.5 + 0.5 * math.cos(2 * math.pi * y / 4)
    along = 0.5 + 0.5 * math.cos(2 * math.pi * x / 4)
    level = 200 + 22 * (across if (x // 4 + y // 4) % 2 else along)
    return clamp(level - 10), clamp(level - 4), clamp(level)


def wood(x, y):
    # Rings that tile: the waviness repeats every 128 pixels in both directions.
    wave = 6 * math.sin(2 * math.pi * x / T) + 3 * math.sin(2 * math.pi * 3 * y / T)
    ring = 0.5 + 0.5 * math.sin(2 * math.pi * (y * 8 / T) + wave)
    return clamp(140 + 60 * ring), clamp(100 + 45 * ring), clamp(60 + 20 * ring)


def marble(x, y):
    turbulence = (math.sin(2 * math.pi * 2 * y / T) + 0.5 * math.sin(2 * math.pi * 5 * x / T) +
                  0.25 * math.sin(2 * math.pi * 9 * (x + y) / T))
    vein = abs(math.sin(2 * math.pi * 2 * x / T + 2.5 * turbulence))
    level = 175 + 70 * vein
    return clamp(level), clamp(level - 5), clamp(level - 12)


def main(folder):
    edges, textures = os.path.join(folder, "edges"), os.path.join(folder, "textures")
    os.makedirs(edges, exist_ok=True)
    os.makedirs(textures, exist_ok=True)
    for name, value in (("rounded", rounded), ("oval", oval), ("torn", torn)):
        write_png(os.path.join(edges, name + ".png"), W, H, 1, mask(value))
    for name, colour in (("canvas", canvas), ("marble", marble), ("wood", wood)):
        write_png(os.path.join(textures, name + ".png"), T, T, 3, texture(colour))


if __name__ == "__main__":
    main(sys.argv[1])
