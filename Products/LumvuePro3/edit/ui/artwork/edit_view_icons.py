#!/usr/bin/env python3
"""Draws the icons of the preview bar's and the view tabs' buttons, 16-pixel icon groups in the
resource bundle (docs/resources.md): zoom in 26102 and out 26103, survey 26105, fit 26112, actual
size 26133, tools 27365, feather 27270, view option 27271, split pressed 27426 and released 27427,
the feather edge 27434, the batch views' compare 26108 and step left 27093 and right 27094, and the
preset strip's save 26106 and delete 26107. Mid greys and the scheme-neutral blue read on the light and the dark
schemes alike. The shapes, sampling and writers are the controls' artwork generator's; every run
writes the same bytes.
Usage: edit_view_icons.py <bundle folder, e.g. Resources/1033>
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

INK = (70, 74, 84)
BLUE = (48, 120, 220)
PALE = (225, 232, 245)


def frame_box(c, x0, y0, x1, y1, w, colour):
    c.fill(art.union(art.box(x0, y0, x1, y0 + w), art.box(x0, y1 - w, x1, y1), art.box(x0, y0, x0 + w, y1),
                     art.box(x1 - w, y0, x1, y1)), colour)


def survey(size):
    c = art.Canvas(size, size)
    c.fill(art.box(1, 3, 15, 13), PALE)
    frame_box(c, 1, 3, 15, 13, 1.2, INK)
    frame_box(c, 5, 5.5, 11, 10.5, 1.6, BLUE)
    return c


def fit(size):
    c = art.Canvas(size, size)
    c.fill(art.box(3, 4, 13, 12), PALE)
    frame_box(c, 3, 4, 13, 12, 1.2, INK)
    for (ax, ay, bx, by) in ((1.5, 1.5, 4.5, 4.5), (14.5, 1.5, 11.5, 4.5), (1.5, 14.5, 4.5, 11.5),
                             (14.5, 14.5, 11.5, 11.5)):
        c.fill(art.segment(ax, ay, bx, by, 1.6), BLUE)
    return c


def actual_size(size):
    c = art.Canvas(size, size)
    c.fill(art.union(art.box(2.5, 4, 4.3, 12.5), art.segment(2.5, 4.5, 1, 6, 1.4)), INK)
    c.fill(art.union(art.disc(8, 6.5, 1.1), art.disc(8, 10.5, 1.1)), BLUE)
    c.fill(art.union(art.box(11.7, 4, 13.5, 12.5), art.segment(11.7, 4.5, 10.2, 6, 1.4)), INK)
    return c


def tools(size):
    c = art.Canvas(size, size)
    c.fill(art.polygon([(3, 2), (3, 14), (6.2, 10.8), (8.6, 15), (10.6, 14), (8.3, 9.8), (12.5, 9.8)]), INK)
    c.fill(art.polygon([(4.3, 5), (4.3, 11.3), (6.5, 9.1), (8.8, 13.2), (9.2, 13), (7, 8.8), (9.6, 8.8)]), PALE)
    return c


def feather(size):
    c = art.Canvas(size, size)
    for r, shade in ((6.5, (200, 214, 240)), (5, (150, 180, 232)), (3.5, (95, 148, 226)), (2, BLUE)):
        c.fill(art.disc(8, 8, r), shade)
    return c


def view_option(size):
    c = art.Canvas(size, size)
    eye = lambda x, y: ((x - 8) / 7) ** 2 + ((y - 8) / 4.2) ** 2 <= 1
    c.fill(eye, PALE)
    c.fill(lambda x, y: eye(x, y) and not (((x - 8) / 5.8) ** 2 + ((y - 8) / 3.1) ** 2 <= 1), INK)
    c.fill(art.disc(8, 8, 2.4), BLUE)
    return c


def split(size, pressed):
    c = art.Canvas(size, size)
    c.fill(art.box(1, 3, 15, 13), PALE)
    c.fill(art.box(1, 3, 8, 13), BLUE if pressed else (160, 170, 190))
    frame_box(c, 1, 3, 15, 13, 1.2, INK)
    c.fill(art.box(7.4, 1.5, 8.6, 14.5), INK)
    return c


def feather_edge(size):
    c = art.Canvas(size, size)
    c.fill(art.ring(8, 8, 6.5, 1.3), INK)
    c.fill(art.ring(8, 8, 4.2, 1.1), (95, 148, 226))
    c.fill(art.disc(8, 8, 1.6), BLUE)
    return c


def compare(size):
    # Two pictures side by side, the left one pale: the other view is shown while held.
    c = art.Canvas(size, size)
    c.fill(art.box(1, 4, 8, 12), PALE)
    frame_box(c, 1, 4, 8, 12, 1.2, INK)
    c.fill(art.box(8, 4, 15, 12), BLUE)
    frame_box(c, 8, 4, 15, 12, 1.2, INK)
    return c


def step(size, right):
    c = art.Canvas(size, size)
    tip, back = (12.5, 4) if right else (3.5, 12)
    c.fill(art.polygon([(back, 2.5), (tip, 8), (back, 13.5)]), BLUE)
    return c


def save_preset(size):
    c = art.Canvas(size, size)
    # A disk with a pale rim, so that it reads on the dark schemes too: its body, the shutter and
    # the label.
    c.fill(art.box(1, 1, 15, 15), PALE)
    c.fill(art.box(2, 2, 14, 14), INK)
    c.fill(art.box(4.2, 2, 11.8, 6.5), PALE)
    c.fill(art.box(9, 2.8, 10.8, 5.8), INK)
    c.fill(art.box(4, 8.5, 12, 14), BLUE)
    return c


def delete_preset(size):
    c = art.Canvas(size, size)
    red = (200, 50, 45)
    c.fill(art.union(art.segment(3.5, 3.5, 12.5, 12.5, 2.4), art.segment(12.5, 3.5, 3.5, 12.5, 2.4)), red)
    return c


ICONS = {
    26102: lambda s: art.zoom(s, True),
    26103: lambda s: art.zoom(s, False),
    26105: survey,
    26112: fit,
    26133: actual_size,
    27365: tools,
    27270: feather,
    27271: view_option,
    27426: lambda s: split(s, True),
    27427: lambda s: split(s, False),
    27434: feather_edge,
    26108: compare,
    27093: lambda s: step(s, False),
    27094: lambda s: step(s, True),
    26106: save_preset,
    26107: delete_preset,
}


def main(bundle):
    for number, draw in ICONS.items():
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'), art.icon_group(lambda w, h, d=draw: d(w), [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
