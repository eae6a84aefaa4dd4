#!/usr/bin/env python3
"""Draws the pictures of the small view tools' cursors, 32-pixel icon groups in the resource bundle
(docs/resources.md) that the tools turn into cursors with their hot spots: the eyedropper 26100,
the eyedropper with a plus (adding a colour) 26104 and with a minus 26101, hot spot (5, 25) at the
tip; the angle tool's cross with a level 26132 and with a tilted level 26131, hot spot (16, 16).
The eyedroppers also hold a 16-pixel picture, the same one halved, for the levels page's buttons.
Black shapes with a white rim read on light and dark pictures alike. The shapes, sampling and
writers are the controls' artwork generator's; every run writes the same bytes.
Usage: view_tool_cursors.py <bundle folder, e.g. Resources/1033>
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

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def rimmed(c, shape, colour=BLACK):
    """The shape in `colour` over a white rim one pixel wide."""
    c.fill(lambda x, y: any(shape(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))), WHITE)
    c.fill(shape, colour)


def eyedropper(sign):
    c = art.Canvas(32, 32)
    # The pipette from the tip at (5, 25) up to the bulb at the top right.
    rimmed(c, art.union(art.segment(6, 24, 17, 13, 3), art.segment(15, 11, 21, 17, 3.2),
                        art.segment(19, 13, 24, 8, 6), art.disc(5.5, 25.5, 1.3)))
    if sign:
        bar = art.box(20, 23, 30, 25.5)
        rimmed(c, art.union(bar, art.box(23.75, 19, 26.25, 29.5)) if sign == '+' else bar)
    return c


def halved(c):
    """Each 2 x 2 block of pixels averaged, colours weighted by their alpha."""
    out = art.Canvas(c.width // 2, c.height // 2)
    for y in range(out.height):
        for x in range(out.width):
            block = [c.pixels[(2 * y + dy) * c.width + 2 * x + dx] for dy in (0, 1) for dx in (0, 1)]
            alpha = sum(p[3] for p in block)
            out.pixels[y * out.width + x] = [round(sum(p[i] * p[3] for p in block) / alpha) if alpha else 0
                                             for i in range(3)] + [round(alpha / 4)]
    return out


def level_cross(tilted):
    c = art.Canvas(32, 32)
    rimmed(c, art.union(art.box(15, 2, 17, 12), art.box(15, 20, 17, 30), art.box(2, 15, 12, 17), art.box(20, 15, 30, 17)))
    if tilted:
        rimmed(c, art.segment(19, 26, 30, 20, 2))
    else:
        rimmed(c, art.box(19, 24, 30, 26))
    return c


EYEDROPPERS = {26100: None, 26104: '+', 26101: '-'}
ICONS = {
    26132: lambda s: level_cross(False),
    26131: lambda s: level_cross(True),
}


def main(bundle):
    for number, sign in EYEDROPPERS.items():
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'),
                  art.icon_group(lambda w, h, s=sign: eyedropper(s) if w == 32 else halved(eyedropper(s)),
                                 [(32, 32), (16, 16)]))
    for number, draw in ICONS.items():
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'), art.icon_group(lambda w, h, d=draw: d(w), [(32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
