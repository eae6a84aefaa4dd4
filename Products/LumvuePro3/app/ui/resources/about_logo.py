#!/usr/bin/env python3
"""Writes the about box's logo (bitmap 6510, 64 x 64, 32-bit with alpha) into the resource bundle
from the program's own icon source, rasterised by rsvg-convert.

Run from the repository root: python3 Products/LumvuePro3/app/ui/resources/about_logo.py
"""
import struct
import subprocess
import sys
from pathlib import Path

LOGO, SIZE = 6510, 64
ICON = Path("Products/LumvuePro3/desktop/icons/lumvue-pro3.svg")


def rgba_rows(svg):
    png = subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), str(svg)], check=True,
                         capture_output=True).stdout
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=png, check=True,
                         capture_output=True).stdout
    row = SIZE * 4
    return [raw[y * row:(y + 1) * row] for y in range(SIZE)]


def bitmap(rows):
    # Bottom-up rows of blue, green, red and straight alpha, as the bundle's other bitmaps.
    pixels = b"".join(bytes(p for i in range(0, len(r), 4) for p in (r[i + 2], r[i + 1], r[i], r[i + 3]))
                      for r in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    (bundle / "bitmaps" / f"{LOGO}.bmp").write_bytes(bitmap(rgba_rows(ICON)))


if __name__ == "__main__":
    main()
