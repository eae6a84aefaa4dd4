#!/usr/bin/env python3
"""Draws the status bar's item indicators, the same pictures that the file list's thumbnail
overlays show, as icon groups of 16 and 32 pixels in the resource bundle (docs/resources.md).
The shapes, the sampling and the file writers are the controls' artwork generator's; every run
writes the same bytes. Usage: indicators.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
Canvas, disc, ring, box, segment, polygon, union = (art.Canvas, art.disc, art.ring, art.box, art.segment,
                                                   art.polygon, art.union)

# The icon ids, image 0 first; the status bar and the overlays load them by these numbers.
ICON_IDS = [2115, 2116, 2117, 2118, 2119, 2134, 2133, 2132, 2192, 4, 2427, 10658, 10657, 11025, 11014, 22021, 22022,
            301, 302, 303]

OUTLINE = (40, 40, 48)


def grown(shape, by):
    """The shape grown by `by` pixels, for a dark outline that reads on light and dark bars."""
    steps = [(by * math.cos(a * math.pi / 4), by * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)


def scaled(shape, s):
    """A shape drawn on the 16-pixel grid, sampled on a canvas `s` times as large."""
    return lambda x, y: shape(x / s, y / s)


class Icon:
    def __init__(self, size):
        self.canvas = Canvas(size, size)
        self.s = size / 16

    def fill(self, shape, colour, outline=True):
        if outline:
            self.canvas.fill(scaled(grown(shape, 1.0), self.s), OUTLINE)
        self.canvas.fill(scaled(shape, self.s), colour)


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(points)


def arc(cx, cy, r, w, start, end):
    """A ring between two angles (degrees, clockwise from east on the screen)."""
    inside_ring = ring(cx, cy, r, w)

    def inside(x, y):
        if not inside_ring(x, y):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= a <= end if start <= end else a >= start or a <= end
    return inside


def rating(size, stars):
    """A gold star above one pip per star."""
    icon = Icon(size)
    icon.fill(star(8, 6, 5.8, 2.6), (250, 190, 30))
    # The pips sit apart on a dark strip, so that they can be counted at 16 pixels.
    first = 8 - (3 * stars - 1) / 2
    icon.fill(box(first - 1, 12, first + 3 * stars, 16), OUTLINE, outline=False)
    icon.fill(union(*[box(first + 3 * i, 13, first + 3 * i + 2, 15) for i in range(stars)]), (250, 190, 30),
              outline=False)
    return icon.canvas


def metadata(size):
    """A page with lines of text."""
    icon = Icon(size)
    icon.fill(polygon([(3, 1.5), (10, 1.5), (13, 4.5), (13, 14.5), (3, 14.5)]), (250, 250, 252))
    for y in (5, 8, 11):
        icon.fill(box(5, y, 11, y + 1.2), (40, 90, 190), outline=False)
    return icon.canvas


def categories(size):
    """A label with its eyelet."""
    icon = Icon(size)
    icon.fill(polygon([(1.5, 8), (6, 3), (14.5, 3), (14.5, 13), (6, 13)]), (40, 160, 150))
    icon.fill(disc(6, 8, 1.4), (250, 250, 252), outline=False)
    return icon.canvas


def speaker(size, playing):
    icon = Icon(size)
    colour = (60, 170, 70) if playing else (90, 120, 170)
    icon.fill(union(box(1.5, 6, 5, 10), polygon([(4.5, 6), (9, 2.5), (9, 13.5), (4.5, 10)])), colour)
    if playing:
        icon.fill(union(arc(9, 8, 3.6, 1.4, 300, 60), arc(9, 8, 6.2, 1.4, 300, 60)), colour)
    return icon.canvas


def offline(size):
    """A disc with a red slash: the medium is not there."""
    icon = Icon(size)
    icon.fill(disc(8, 8, 6.5), (190, 195, 205))
    icon.fill(disc(8, 8, 1.6), (250, 250, 252), outline=False)
    icon.fill(segment(3, 13, 13, 3, 2.2), (210, 40, 40))
    return icon.canvas


def excluded(size):
    """A no-entry sign."""
    icon = Icon(size)
    icon.fill(disc(8, 8, 6.8), (210, 40, 40))
    icon.fill(box(4, 7, 12, 9), (250, 250, 252), outline=False)
    return icon.canvas


def tag_box(size, tagged):
    """A check box, ticked when tagged."""
    icon = Icon(size)
    icon.fill(box(2.5, 2.5, 13.5, 13.5), (60, 170, 70) if tagged else (250, 250, 252))
    if tagged:
        icon.fill(union(segment(4.8, 8, 7, 10.6, 1.8), segment(7, 10.6, 11.4, 5, 1.8)), (250, 250, 252),
                  outline=False)
    return icon.canvas


def rotate(size, written):
    """A turning arrow: orange when the turn goes into the file, grey when it is shown only."""
    icon = Icon(size)
    colour = (240, 140, 30) if written else (175, 180, 190)
    icon.fill(union(arc(8, 8.5, 5.8, 2.2, 200, 120), polygon([(0.8, 6.8), (6.2, 6.8), (3.5, 11)])), colour)
    return icon.canvas


def developed(size):
    """A lens: the picture was developed from its raw data."""
    icon = Icon(size)
    icon.fill(disc(8, 8, 6.5), (60, 80, 140))
    icon.fill(disc(8, 8, 3.8), (150, 190, 240), outline=False)
    icon.fill(disc(6.8, 6.8, 1.2), (250, 250, 252), outline=False)
    return icon.canvas


def edited(size):
    """A pencil."""
    icon = Icon(size)
    icon.fill(union(segment(5, 11, 12.5, 3.5, 3.6), polygon([(2, 14), (3.4, 9.6), (6.4, 12.6)])), (245, 200, 60))
    icon.fill(polygon([(2, 14), (2.6, 12.2), (3.8, 13.4)]), OUTLINE, outline=False)
    return icon.canvas


def no_rating(size):
    """A grey star struck through: the rating is cleared."""
    icon = Icon(size)
    icon.fill(star(8, 7, 6.2, 2.8), (175, 180, 190))
    icon.fill(segment(2.5, 13.5, 13.5, 2.5, 1.8), (210, 40, 40))
    return icon.canvas


def partly_tagged(size):
    """A check box with a bar: some of the items are tagged, some are not."""
    icon = Icon(size)
    icon.fill(box(2.5, 2.5, 13.5, 13.5), (250, 250, 252))
    icon.fill(box(5, 7, 11, 9), (60, 170, 70))
    return icon.canvas


def remove(size):
    """A red cross: entries go from a list."""
    icon = Icon(size)
    icon.fill(union(segment(4, 4, 12, 12, 2.4), segment(12, 4, 4, 12, 2.4)), (210, 40, 40))
    return icon.canvas


def history(size):
    """A clock face: the places used before."""
    icon = Icon(size)
    icon.fill(disc(8, 8, 6.5), (250, 250, 252))
    icon.fill(union(segment(8, 8, 8, 4, 1.4), segment(8, 8, 11, 9.5, 1.4)), (60, 80, 140), outline=False)
    return icon.canvas


def folder(size):
    """A folder: the tree of folders."""
    icon = Icon(size)
    icon.fill(union(box(1.5, 3.5, 7, 6), box(1.5, 5, 14.5, 13)), (240, 190, 80))
    return icon.canvas


DRAWINGS = [lambda n, k=k: rating(n, k) for k in range(1, 6)] + [
    metadata, categories, lambda n: speaker(n, False), lambda n: speaker(n, True), offline, excluded,
    lambda n: tag_box(n, True), lambda n: tag_box(n, False), lambda n: rotate(n, False), lambda n: rotate(n, True),
    developed, edited, remove, history, folder]


# The rating popup's "no rating" and the tagging box's mixed state, beside the indicators.
EXTRA = {2114: no_rating, 10825: partly_tagged}


def write_groups(bundle, drawings):
    """Each (icon id, drawing of a size) as an icon group of 16 and 32 pixels in the bundle."""
    for number, draw in drawings:
        art.write(os.path.join(bundle, 'icons', f'{number}.ico'),
                  art.icon_group(lambda w, h, d=draw: d(w), [(16, 16), (32, 32)]))


def main(bundle):
    write_groups(bundle, list(zip(ICON_IDS, DRAWINGS)) + list(EXTRA.items()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
