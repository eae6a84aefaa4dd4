#!/usr/bin/env python3
"""Draws the pictures of the print dialog's layout list, bitmaps 13436 to 13444 (docs/resources.md):
a letter page, 48 x 64 pixels on magenta (the list's transparent colour), with the layout's
pictures on it in blue. The shapes, sampling and writers are the controls' artwork generator's;
every run writes the same bytes. Usage: layout_pictures.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

MAGENTA = (255, 0, 255)
EDGE = (120, 124, 132)
PAPER = (252, 252, 252)
PHOTO = (58, 118, 196)
PHOTO_EDGE = (30, 70, 130)
CAPTION = (150, 150, 150)

# The page on whole pixels, so that its edge never blends into the transparent colour; a letter
# page (2159 x 2794 tenths of a millimetre) at one scale.
PAGE = (4, 6, 44, 58)
SCALE = (PAGE[2] - PAGE[0]) / 2159.0
MARGIN = 2.0


def photo(c, x0, y0, x1, y1):
    c.fill(art.box(x0, y0, x1, y1), PHOTO_EDGE)
    if x1 - x0 > 1.2 and y1 - y0 > 1.2:
        c.fill(art.box(x0 + 0.6, y0 + 0.6, x1 - 0.6, y1 - 0.6), PHOTO)


def blank():
    c = art.Canvas(48, 64)
    c.fill(art.box(*PAGE), EDGE)
    c.fill(art.box(PAGE[0] + 1, PAGE[1] + 1, PAGE[2] - 1, PAGE[3] - 1), PAPER)
    return c


def page(cells, width, height, captions=False):
    c = blank()
    # The block centred on the page.
    left = PAGE[0] + ((PAGE[2] - PAGE[0]) - width * SCALE) / 2
    top = PAGE[1] + ((PAGE[3] - PAGE[1]) - height * SCALE) / 2
    for (l, t, r, b) in cells:
        photo(c, left + l * SCALE, top + t * SCALE, left + r * SCALE, top + b * SCALE)
        if captions:
            c.fill(art.box(left + l * SCALE, top + b * SCALE + 0.4, left + r * SCALE, top + b * SCALE + 1.2), CAPTION)
    return c


def grid(columns, rows, column_step, row_step, width, height):
    return [(x * column_step, y * row_step, x * column_step + width, y * row_step + height)
            for y in range(rows) for x in range(columns)]


def fit():
    # One picture as large as the page allows, whole: a landscape one leaves paper above and below.
    c = blank()
    inner = PAGE[2] - PAGE[0] - 2 * MARGIN - 2
    height = inner * 2 / 3
    middle = (PAGE[1] + PAGE[3]) / 2
    photo(c, PAGE[0] + 1 + MARGIN, middle - height / 2, PAGE[2] - 1 - MARGIN, middle + height / 2)
    return c


def fill():
    # One picture over the whole printable area.
    c = blank()
    photo(c, PAGE[0] + 1 + MARGIN, PAGE[1] + 1 + MARGIN, PAGE[2] - 1 - MARGIN, PAGE[3] - 1 - MARGIN)
    return c


def pictures():
    return {
        13443: fit(),
        13444: fill(),
        13442: page(grid(5, 7, 400, 365, 375, 260), 1970, 2525, captions=True),
        13441: page([(0, 0, 2032, 2540)], 2032, 2540),
        13440: page([(0, 0, 1778, 1270), (0, 1295, 1778, 2565)], 1778, 2565),
        13439: page([(0, 0, 1016, 1524), (1041, 0, 2057, 1524), (238, 1549, 1762, 2565)], 2057, 2565),
        13438: page([(0, 0, 1524, 1016), (0, 1066, 1524, 2082)], 1524, 2082),
        13436: page(grid(2, 2, 915, 1295, 890, 1270), 1805, 2565),
        13437: page(grid(3, 3, 660, 851, 635, 826), 1952, 2528),
    }


def on_magenta(c):
    # 24 bits: what the drawing leaves uncovered is the transparent colour.
    for p in c.pixels:
        if p[3] < 255:
            a = p[3] / 255
            p[0:3] = [round(p[i] * a + MAGENTA[i] * (1 - a)) for i in range(3)]
            p[3] = 255
    return c


def main(bundle):
    for id, c in pictures().items():
        art.write(os.path.join(bundle, 'bitmaps', '%d.bmp' % id), art.bitmap(on_magenta(c), 24))


if __name__ == '__main__':
    main(sys.argv[1])
