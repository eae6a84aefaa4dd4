#!/usr/bin/env python3
"""Draws the eleven icons a top category can wear in the category trees and the category combo
box (ids 17213 to 17223): a label with its eyelet, one colour each, as icon groups of 16 and 32
pixels in the resource bundle (docs/resources.md). The shapes, the sampling and the file writers
are the controls' artwork generator's; every run writes the same bytes.
Usage: category_icons.py <bundle folder, e.g. Resources/1033>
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

FIRST_ICON = 17213
# One colour per icon, far enough apart to be told apart at 16 pixels on light and dark trees.
COLOURS = [(220, 60, 50), (240, 140, 30), (235, 200, 40), (110, 180, 50), (40, 160, 90), (40, 165, 170),
           (50, 120, 210), (90, 80, 200), (160, 70, 190), (210, 70, 140), (130, 135, 145)]
OUTLINE = (40, 40, 48)


def grown(shape, by):
    steps = [(by * math.cos(a * math.pi / 4), by * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)


def label(size, colour):
    s = size / 16
    canvas = art.Canvas(size, size)
    shape = art.polygon([(1.5, 8), (6, 3), (14.5, 3), (14.5, 13), (6, 13)])
    canvas.fill(lambda x, y: grown(shape, 1.0)(x / s, y / s), OUTLINE)
    canvas.fill(lambda x, y: shape(x / s, y / s), colour)
    eyelet = art.disc(6, 8, 1.4)
    canvas.fill(lambda x, y: eyelet(x / s, y / s), (250, 250, 252))
    return canvas


def main(bundle):
    for i, colour in enumerate(COLOURS):
        art.write(os.path.join(bundle, 'icons', f'{FIRST_ICON + i}.ico'),
                  art.icon_group(lambda w, h, c=colour: label(w, c), [(16, 16), (32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
