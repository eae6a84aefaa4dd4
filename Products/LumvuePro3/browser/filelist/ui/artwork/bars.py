#!/usr/bin/env python3
"""Draws the file list's tool bars into the resource bundle (docs/resources.md): the tool-bar
resources 475 (above the list), 21810 (below it) and 11015 (under the film strip's preview) and
their 16-pixel image strips, bitmaps 10708, 21810 and 11015, 32 bits with alpha; and the bars'
context menu 551. The shapes and writers are the controls' artwork
generator's; every run writes the same bytes. Usage: bars.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
# The menu templates are written as the preview pane's are.
_menus_spec = importlib.util.spec_from_file_location('menus', os.path.join(ROOT, 'Products', 'LumvuePro3', 'browser',
                                                                            'ui', 'resources', 'preview_menus.py'))
menus = importlib.util.module_from_spec(_menus_spec)
_menus_spec.loader.exec_module(menus)
Canvas, disc, ring, box, segment, polygon, union = (art.Canvas, art.disc, art.ring, art.box, art.segment,
                                                   art.polygon, art.union)

OUTLINE = (40, 40, 48)
# Commands of the frame: turn clockwise, turn counter-clockwise, the customisation dialog, the
# upper bar of the file list, the preview fitted to its pane and at its actual size, the lower bar.
ROTATE_CW, ROTATE_CCW, CUSTOMIZE, UPPER_BAR = 2155, 2156, 2016, 2152
PREVIEW_FIT, PREVIEW_ACTUAL, LOWER_BAR = 2120, 2121, 2153


def grown(shape, by):
    steps = [(by * math.cos(a * math.pi / 4), by * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)


def arc(cx, cy, r, w, start, end):
    inside_ring = ring(cx, cy, r, w)

    def inside(x, y):
        if not inside_ring(x, y):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= a <= end if start <= end else a >= start or a <= end
    return inside


def mirrored(shape):
    return lambda x, y: shape(16 - x, y)


def turn(clockwise):
    shape = union(arc(8, 8.5, 5.4, 2.0, 200, 120), polygon([(0.8, 6.8), (6.2, 6.8), (3.5, 11)]))
    return shape if not clockwise else mirrored(shape)


def gear():
    teeth = union(*[segment(8 + 3 * math.cos(a * math.pi / 4), 8 + 3 * math.sin(a * math.pi / 4),
                            8 + 6.5 * math.cos(a * math.pi / 4), 8 + 6.5 * math.sin(a * math.pi / 4), 2.4)
                    for a in range(8)])
    body = union(teeth, disc(8, 8, 4.6))
    return lambda x, y: body(x, y) and not disc(8, 8, 1.8)(x, y)


def bar_above():
    """A window with a strip at its top: the bar above the list."""
    frame = box(1.5, 2.5, 14.5, 13.5)
    inner = box(3, 6.5, 13, 12)
    return lambda x, y: frame(x, y) and not inner(x, y)


def fit():
    """Four corners pushed out to the edges of the pane."""
    corners = []
    for cx, cy, dx, dy in ((2.5, 3, 1, 1), (13.5, 3, -1, 1), (2.5, 13, 1, -1), (13.5, 13, -1, -1)):
        corners += [segment(cx, cy, cx + 4 * dx, cy, 1.8), segment(cx, cy, cx, cy + 4 * dy, 1.8)]
    return union(*corners, box(6, 6.5, 10, 9.5))


def actual_size():
    """A magnifying glass."""
    return union(ring(6.5, 6.5, 4.6, 1.8), segment(9.8, 9.8, 14.2, 14.2, 2.6))


PICTURES = {ROTATE_CW: (turn(True), (60, 120, 200)), ROTATE_CCW: (turn(False), (60, 120, 200)),
            CUSTOMIZE: (gear(), (150, 155, 165)), UPPER_BAR: (bar_above(), (90, 150, 90)),
            PREVIEW_FIT: (fit(), (210, 160, 60)), PREVIEW_ACTUAL: (actual_size(), (210, 160, 60))}

BARS = {475: (10708, [ROTATE_CCW, ROTATE_CW, 0, CUSTOMIZE]), 21810: (21810, [UPPER_BAR]),
        11015: (11015, [PREVIEW_FIT, PREVIEW_ACTUAL, 0, ROTATE_CCW, ROTATE_CW])}


# The context menu of the two bars: their switches, as the View menu's Bars names them.
BARS_MENU = [("Bars", [("File List &Upper Bar", UPPER_BAR), ("File List &Lower Bar", LOWER_BAR)])]


def strip(commands):
    images = [c for c in commands if c]
    c = Canvas(16 * len(images), 16)
    for n, command in enumerate(images):
        shape, colour = PICTURES[command]
        moved = (lambda s, dx: (lambda x, y: s(x - dx, y)))
        c.fill(moved(grown(shape, 1.0), 16 * n), OUTLINE)
        c.fill(moved(shape, 16 * n), colour)
    return c


def main(bundle):
    for bar, (bitmap, commands) in BARS.items():
        art.write(os.path.join(bundle, 'toolbars', f'{bar}.toolbar'), art.toolbar(16, 16, commands))
        art.write(os.path.join(bundle, 'bitmaps', f'{bitmap}.bmp'), art.bitmap(strip(commands), 32))
    art.write(os.path.join(bundle, 'menus', '551.menu'), struct.pack('<HH', 0, 0) + menus.items(BARS_MENU))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
