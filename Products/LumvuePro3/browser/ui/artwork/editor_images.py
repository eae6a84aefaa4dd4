#!/usr/bin/env python3
"""Draws the photo-editor dialogs' pictures in the resource bundle (docs/resources.md): bitmaps
517 and 516 of 16 pixels, the multiple-support column's empty and ticked boxes, and icon group 340
of 16 pixels, the Browse button's opened folder. The shapes, sampling and writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: editor_images.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

# A mid-grey frame on a white face reads on the light and the dark schemes alike; the tick is the
# scheme-neutral blue.
FRAME = (118, 118, 128)
FACE = (255, 255, 255)
TICK = (48, 120, 220)
FOLDER = (222, 178, 72)
FOLDER_EDGE = (160, 118, 36)


def check_box(ticked):
    c = art.Canvas(16, 16)
    c.fill(art.box(2, 2, 14, 14), FRAME)
    c.fill(art.box(3, 3, 13, 13), FACE)
    if ticked:
        c.fill(art.union(art.segment(4.5, 8.2, 7, 10.8, 2.0), art.segment(7, 10.8, 11.6, 5, 2.0)), TICK)
    return c


def open_folder(width, height):
    c = art.Canvas(width, height)
    c.fill(art.polygon([(1, 3), (6, 3), (7.5, 4.5), (14, 4.5), (14, 13), (1, 13)]), FOLDER_EDGE)
    c.fill(art.polygon([(2, 4), (5.6, 4), (7, 5.5), (13, 5.5), (13, 12), (2, 12)]), FOLDER)
    c.fill(art.polygon([(3.5, 7.5), (15.5, 7.5), (13, 13), (1, 13)]), FOLDER_EDGE)
    c.fill(art.polygon([(4.2, 8.5), (14.2, 8.5), (12.3, 12), (2.3, 12)]), (240, 204, 110))
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'bitmaps', '517.bmp'), art.bitmap(check_box(False), 32))
    art.write(os.path.join(bundle, 'bitmaps', '516.bmp'), art.bitmap(check_box(True), 32))
    art.write(os.path.join(bundle, 'icons', '340.ico'), art.icon_group(open_folder, [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
