#!/usr/bin/env python3
"""Draws the four frames of the browser's busy indicator, icon groups 363 to 366 of 16 pixels in
the resource bundle (docs/resources.md): eight dots on a circle, the bright one a quarter turn on
from frame to frame with a fading tail behind it. The shapes, sampling and writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: busy_icons.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

FIRST_ID = 363
FRAMES = 4
DOTS = 8
# Mid-grey dots read on the light and the dark schemes alike; the head is the scheme-neutral blue.
HEAD = (48, 120, 220)
TAIL = [(96, 150, 226), (140, 176, 224)]
REST = (150, 150, 158)


def frame(size, n):
    c = art.Canvas(size, size)
    centre, radius, dot = size / 2, size / 2 - 2.2, 1.7
    head = n * DOTS // FRAMES
    for i in range(DOTS):
        angle = 2 * math.pi * i / DOTS - math.pi / 2
        behind = (head - i) % DOTS
        colour = HEAD if behind == 0 else TAIL[behind - 1] if behind <= len(TAIL) else REST
        c.fill(art.disc(centre + radius * math.cos(angle), centre + radius * math.sin(angle), dot), colour)
    return c


def main(bundle):
    for n in range(FRAMES):
        art.write(os.path.join(bundle, 'icons', f'{FIRST_ID + n}.ico'),
                  art.icon_group(lambda w, h, n=n: frame(w, n), [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
