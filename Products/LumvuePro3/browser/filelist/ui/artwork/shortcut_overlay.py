#!/usr/bin/env python3
"""Draws the file lists' shortcut overlay, icon group 341 of 16 pixels in the resource bundle
(docs/resources.md): a white box with a dark frame in the lower left corner, holding a bent arrow
that points up and to the right, so that it reads on a light and a dark picture alike. The shapes,
sampling and writers are the controls' artwork generator's; every run writes the same bytes.
Usage: shortcut_overlay.py <bundle folder, e.g. Resources/1033>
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

ICON_ID = 341
FRAME = (40, 40, 48)
PAPER = (255, 255, 255)
ARROW = (24, 92, 200)


def overlay(width, height):
    c = art.Canvas(width, height)
    # The box over the picture's lower left corner.
    top = height - 10
    c.fill(art.box(0, top, 10, height), FRAME)
    c.fill(art.box(1, top + 1, 9, height - 1), PAPER)
    # The arrow: a shaft rising from the bottom left, bent towards the top right, with its head.
    c.fill(art.segment(3, height - 2.5, 3, top + 5.5, 1.6), ARROW)
    c.fill(art.segment(3, top + 5.5, 6.2, top + 2.8, 1.6), ARROW)
    c.fill(art.polygon([(8.6, top + 1.4), (8.6, top + 5.4), (4.6, top + 1.4)]), ARROW)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', f'{ICON_ID}.ico'), art.icon_group(overlay, [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
