#!/usr/bin/env python3
"""Draws the filter host dialog's pictures and writes its develop menu into the bundle
(docs/resources.md): the preview bar toggle 26109, help 26113, the develop commands A 27246 and
B 27247 (16-pixel icon groups), and menu 27248 whose first popup the develop menu button opens.
Mid greys and the scheme-neutral blue read on the light and the dark schemes alike. The shapes,
sampling and writers are the controls' artwork generator's; every run writes the same bytes.
Usage: filter_host_art.py <bundle folder, e.g. Resources/1033>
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
BLUE = (48, 120, 220)
PALE = (225, 232, 245)


def preview_bar(size):
    # A picture with a small window beside it.
    c = art.Canvas(size, size)
    c.fill(art.box(1, 3, 10, 13), PALE)
    c.fill(art.union(art.box(1, 3, 10, 4.2), art.box(1, 11.8, 10, 13), art.box(1, 3, 2.2, 13), art.box(8.8, 3, 10, 13)), INK)
    c.fill(art.box(11.5, 5, 15, 11), BLUE)
    return c


def help_mark(size):
    c = art.Canvas(size, size)
    c.fill(art.disc(8, 8, 7), BLUE)
    c.fill(art.union(art.ring(8, 6, 2.4, 1.5), art.box(7.2, 7.6, 8.8, 10)), (255, 255, 255))
    c.fill(art.box(5, 5.5, 8, 6.8), BLUE)
    c.fill(art.disc(8, 12.2, 1.0), (255, 255, 255))
    return c


def arrow(size, left):
    c = art.Canvas(size, size)
    points = [(11, 3), (11, 13), (4, 8)] if left else [(5, 3), (5, 13), (12, 8)]
    c.fill(art.polygon(points), INK)
    return c


ICONS = {
    26109: preview_bar,
    26113: help_mark,
    27246: lambda s: arrow(s, True),
    27247: lambda s: arrow(s, False),
}

PRIMARY, QUEUE_C, IMAGE, SECONDARY = 27224, 27226, 27228, 27398


def develop_menu():
    return [(MF_POPUP | MF_END, None, 'Develop'), (0, PRIMARY, 'Save &As...'),
            (0, QUEUE_C, '&Copy Settings'), (0, IMAGE, 'Copy the Developed &Picture'), SEPARATOR,
            (MF_END, SECONDARY, '&Save')]


def main(bundle):
    for number, draw in ICONS.items():
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'), art.icon_group(lambda w, h, d=draw: d(w), [(16, 16)]))
    art.write(os.path.join(bundle, 'menus', '27248.menu'), art.menu(develop_menu()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
