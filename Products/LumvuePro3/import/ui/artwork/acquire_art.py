#!/usr/bin/env python3
"""Draws the scanner wizard's pictures into the resource bundle (docs/resources.md): the source
list's icon 2859 (a flatbed scanner with its lid and green light, icon groups of 16 and 32 pixels
with the status bar indicators' dark outline), the pages' header bitmap 502 (49 x 49, 32 bits
with alpha: a page coming out of the scanner) and the watermark of the finish page 21682
(164 x 314, 24 bits: the scanner on a blue band). Every run writes the same bytes.
Usage: acquire_art.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('indicators', os.path.join(ROOT, 'Products', 'LumvuePro3', 'ui',
                                                                          'artwork', 'indicators.py'))
ind = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ind)
art = ind.art
box, polygon = art.box, art.polygon

BODY = (205, 210, 220)
LID = (150, 160, 178)
GLASS = (60, 70, 90)
LIGHT = (90, 200, 110)
PAPER = (250, 250, 252)
INK = (120, 150, 200)
BAND = (40, 95, 170)
BAND_LOW = (25, 60, 120)


def scanner_icon(size):
    """The scanner on the 16-pixel grid: the body, the lid raised a little, the light under it."""
    icon = ind.Icon(size)
    icon.fill(polygon([(2, 5.5), (14, 4), (14, 6.5), (2, 8)]), LID)
    icon.fill(box(1.5, 8.5, 14.5, 13), BODY)
    icon.fill(box(3, 9.5, 11, 10.5), LIGHT, outline=False)
    icon.fill(box(12, 10.5, 13.5, 12), GLASS, outline=False)
    return icon.canvas


def scanner(c, x, y, s):
    """A scanner `s` pixels of the 16-grid wide, its top left at (x, y), with a page in its lid."""
    at = lambda shape: (lambda px, py: shape((px - x) / s * 16, (py - y) / s * 16))
    c.fill(at(box(1, 8, 15, 13.5)), GLASS)
    c.fill(at(box(1.5, 8.5, 14.5, 13)), BODY)
    c.fill(at(polygon([(1.5, 6.5), (14.5, 5), (14.5, 7.5), (1.5, 8.2)])), LID)
    c.fill(at(polygon([(4, 6.2), (6, 0.5), (13, 1.5), (11.5, 5.4)])), PAPER)
    for i in range(3):
        c.fill(at(polygon([(6.5 + 0.2 * i, 2 + 1.1 * i), (11.8 - 0.2 * i, 2.7 + 1.1 * i),
                           (11.7 - 0.2 * i, 3.2 + 1.1 * i), (6.4 + 0.2 * i, 2.5 + 1.1 * i)])), INK)
    c.fill(at(box(3, 9.5, 11, 10.5)), LIGHT)


def header():
    c = art.Canvas(49, 49)
    scanner(c, 1, 4, 47)
    return c


def watermark():
    c = art.Canvas(164, 314, background=(*BAND, 255))
    c.fill(box(0, 214, 164, 314), BAND_LOW)
    scanner(c, 22, 150, 120)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', '2859.ico'),
              art.icon_group(lambda w, h: scanner_icon(w), [(16, 16), (32, 32)]))
    art.write(os.path.join(bundle, 'bitmaps', '502.bmp'), art.bitmap(header(), 32))
    art.write(os.path.join(bundle, 'bitmaps', '21682.bmp'), art.bitmap(watermark(), 24))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
