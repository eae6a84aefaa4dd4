#!/usr/bin/env python3
"""Draws the pin button's two pictures of the side panes' info strip: a pin pushed in, seen from
above (the pane is pinned open), icon group 312; and a pin lying on its side (the pane hides
itself), icon group 313, both of 16 pixels in the resource bundle (docs/resources.md). The shapes,
sampling and writers are the controls' artwork generator's; every run writes the same bytes.
Usage: pin_icons.py <bundle folder, e.g. Resources/1033>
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

PINNED_ID = 312
AUTO_HIDE_ID = 313
OUTLINE = (40, 40, 48)
HEAD = (200, 50, 50)
NEEDLE = (120, 120, 130)


def pinned(size):
    c = art.Canvas(size, size)
    c.fill(art.segment(8, 9, 8, 15, 1.2), NEEDLE)
    c.fill(art.box(4, 7, 12, 9), OUTLINE)
    c.fill(art.box(5.5, 1, 10.5, 7.5), OUTLINE)
    c.fill(art.box(6.5, 2, 9.5, 7), HEAD)
    return c


def auto_hide(size):
    c = art.Canvas(size, size)
    c.fill(art.segment(1, 8, 7, 8, 1.2), NEEDLE)
    c.fill(art.box(7, 4, 9, 12), OUTLINE)
    c.fill(art.box(8.5, 5.5, 15, 10.5), OUTLINE)
    c.fill(art.box(9, 6.5, 14, 9.5), HEAD)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', f'{PINNED_ID}.ico'), art.icon_group(lambda w, h: pinned(w), [(16, 16)]))
    art.write(os.path.join(bundle, 'icons', f'{AUTO_HIDE_ID}.ico'),
              art.icon_group(lambda w, h: auto_hide(w), [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
