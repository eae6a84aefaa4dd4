#!/usr/bin/env python3
"""Draws the exposure pages' pictures and writes the levels page's automatic menu into the bundle
(docs/resources.md): the exposure-warning toggle on 27428 and off 27429 (16-pixel icon groups: a
histogram whose clipped ends glow red and green, greyed while off), the brightness page's
automatic button 27216 (a sun beside a spark), and menu 26205 whose first
popup the levels page's automatic button opens. The shapes, sampling and writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: exposure_art.py <bundle folder, e.g. Resources/1033>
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
MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0x800, 0, '')

INK = (70, 74, 84)
GREY = (150, 152, 158)
RED = (225, 40, 40)
GREEN = (40, 175, 60)


def warning(size, on):
    # A histogram's hump between a clipped shadow bar and a clipped highlight bar.
    c = art.Canvas(size, size)
    hump = art.polygon([(3, 14), (5, 8), (8, 4), (11, 8), (13, 14)])
    c.fill(hump, INK if on else GREY)
    c.fill(art.box(0.5, 2, 2.5, 14), GREEN if on else GREY)
    c.fill(art.box(13.5, 2, 15.5, 14), RED if on else GREY)
    c.fill(art.box(0.5, 14, 15.5, 15.2), INK if on else GREY)
    return c


SUN = (235, 170, 30)


def automatic(size):
    # A sun, half of it lit, with a four-pointed spark at the top right: brightness set for you.
    c = art.Canvas(size, size)
    for k in range(8):
        dx, dy = [(1, 0), (0.7, 0.7), (0, 1), (-0.7, 0.7), (-1, 0), (-0.7, -0.7), (0, -1), (0.7, -0.7)][k]
        c.fill(art.segment(7 + 4.2 * dx, 9 + 4.2 * dy, 7 + 6 * dx, 9 + 6 * dy, 1.2), SUN)
    c.fill(art.disc(7, 9, 3.2), SUN)
    c.fill(art.polygon([(13, 0.5), (13.8, 2.7), (16, 3.5), (13.8, 4.3), (13, 6.5), (12.2, 4.3), (10, 3.5),
                        (12.2, 2.7)]), INK)
    return c


ICONS = {
    27428: lambda s: warning(s, True),
    27429: lambda s: warning(s, False),
    27216: automatic,
}

DARKEST_BRIGHTEST, PER_CHANNEL, LUMINANCE, TOLERANCE = 26250, 26251, 26252, 26253


def automatic_menu():
    return [(MF_POPUP | MF_END, None, 'Automatic'), (0, DARKEST_BRIGHTEST, '&Darkest and Brightest Colours'),
            (0, PER_CHANNEL, '&Each Channel'), (0, LUMINANCE, '&Luminance'), SEPARATOR,
            (MF_END, TOLERANCE, '&Clipping Tolerance...')]


def main(bundle):
    for number, draw in ICONS.items():
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'), art.icon_group(lambda w, h, d=draw: d(w), [(16, 16)]))
    art.write(os.path.join(bundle, 'menus', '26205.menu'), art.menu(automatic_menu()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
