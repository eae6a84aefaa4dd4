#!/usr/bin/env python3
"""Draws the background engine's status bar animations as icon groups of 16 and 32 pixels in the
resource bundle (docs/resources.md): eight frames of a turning ring of dots for the general tasks
(icons 4673, 4674, 4676, 4675, 4803, 4804, 4805, 4806, in the order the status bar shows them; the
first is also the still picture while the engine is paused) and eight frames of an arrow falling
into a tray for the imports (4811 to 4818). The shapes, the sampling and the file writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: engine_icons.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

GENERAL_IDS = [4673, 4674, 4676, 4675, 4803, 4804, 4805, 4806]
IMPORT_IDS = list(range(4811, 4819))
OUTLINE = (40, 40, 48)
DOT = (60, 130, 220)
TRAY = (90, 160, 90)
ARROW = (240, 170, 40)


def scaled(shape, s):
    return lambda x, y: shape(x / s, y / s)


def general(frame, size):
    """Eight dots on a ring, the lit one a step further round in each frame."""
    c = art.Canvas(size, size)
    s = size / 16
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        x, y = 8 + 5.2 * math.cos(a), 8 + 5.2 * math.sin(a)
        lit = (i - frame) % 8
        r = 2.0 if lit == 0 else 1.5
        shade = 1.0 - 0.1 * lit
        colour = tuple(int(255 - (255 - v) * shade) for v in DOT)
        c.fill(scaled(art.disc(x, y, r + 0.7), s), OUTLINE)
        c.fill(scaled(art.disc(x, y, r), s), colour)
    return c


def imports(frame, size):
    """A tray with an arrow that falls a little further in each frame."""
    c = art.Canvas(size, size)
    s = size / 16
    tray = art.union(art.box(2, 11, 14, 14), art.box(2, 8.5, 4, 14), art.box(12, 8.5, 14, 14))
    c.fill(scaled(tray, s), OUTLINE)
    c.fill(scaled(art.union(art.box(2.8, 11.8, 13.2, 13.2), art.box(2.8, 9.3, 3.2, 13.2),
                            art.box(12.8, 9.3, 13.2, 13.2)), s), TRAY)
    drop = frame * 0.6
    arrow = art.union(art.box(6.8, 1 + drop, 9.2, 5 + drop),
                      art.polygon([(4.5, 5 + drop), (11.5, 5 + drop), (8, 9 + drop)]))
    c.fill(scaled(arrow, s), ARROW)
    return c


def main(bundle):
    for frame, number in enumerate(GENERAL_IDS):
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'),
                  art.icon_group(lambda w, h, f=frame: general(f, w), [(16, 16), (32, 32)]))
    for frame, number in enumerate(IMPORT_IDS):
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'),
                  art.icon_group(lambda w, h, f=frame: imports(f, w), [(16, 16), (32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
