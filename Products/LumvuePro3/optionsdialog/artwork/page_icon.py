#!/usr/bin/env python3
"""Draws the picture of every item in the options dialog's tree: a settings sheet (a page with
a dark outline and a blue cog), icon group 305 of 16 and 32 pixels in the resource bundle; and the
browser page's folder button, a yellow folder, icon group 306
(docs/resources.md). The shapes, sampling and writers are the controls' artwork generator's;
every run writes the same bytes. Usage: page_icon.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

ICON_ID = 305
FOLDER_ICON_ID = 306
OUTLINE = (40, 40, 48)


def cog(cx, cy, r, teeth):
    """A wheel with square teeth, without its hole."""
    body = art.disc(cx, cy, r * 0.72)

    def inside(x, y):
        if body(x, y):
            return True
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return False
        a = (math.atan2(y - cy, x - cx) * teeth / (2 * math.pi)) % 1
        return a < 0.5
    return inside


def page(size):
    s = size / 16
    c = art.Canvas(size, size)
    scaled = lambda shape: (lambda x, y: shape(x / s, y / s))
    c.fill(scaled(art.box(2, 1, 13, 15)), OUTLINE)
    c.fill(scaled(art.box(3, 2, 12, 14)), (250, 250, 246))
    for y in (4, 6.5):
        c.fill(scaled(art.box(4.5, y, 10.5, y + 1)), (150, 150, 160))
    c.fill(scaled(art.disc(10.5, 11, 4.6)), OUTLINE)
    c.fill(scaled(cog(10.5, 11, 3.8, 8)), (50, 110, 200))
    c.fill(scaled(art.disc(10.5, 11, 1.3)), (250, 250, 246))
    return c


def folder(size):
    s = size / 16
    c = art.Canvas(size, size)
    scaled = lambda shape: (lambda x, y: shape(x / s, y / s))
    c.fill(scaled(art.union(art.box(1, 3, 7, 6), art.box(1, 4.5, 15, 14))), (120, 90, 20))
    c.fill(scaled(art.box(2, 4, 6, 6)), (240, 200, 90))
    c.fill(scaled(art.box(2, 5.5, 14, 13)), (250, 210, 100))
    c.fill(scaled(art.box(2, 7, 14, 13)), (235, 185, 60))
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', f'{ICON_ID}.ico'),
              art.icon_group(lambda w, h: page(w), [(16, 16), (32, 32)]))
    art.write(os.path.join(bundle, 'icons', f'{FOLDER_ICON_ID}.ico'),
              art.icon_group(lambda w, h: folder(w), [(16, 16), (32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
