#!/usr/bin/env python3
"""Draws the crop tools' cursors, 32 x 32 resource cursors beside the edit view's own: 27193, where
a press starts a new crop (crop marks round a cross, hot spot at its centre), and the free-angle
crop's rotation cursors 27217 to 27224, a curved double arrow on the side of the crop the pointer is
on: east, south, west, north, north-east, south-east, south-west and north-west. Black shapes with a
white rim read on light and dark pictures alike. The shapes, sampling and writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: crop_cursors.py <artwork folder, e.g. Common/Controls/artwork/1033>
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

# Directions of the rotation cursors, in degrees counter-clockwise from east.
DIRECTIONS = {27217: 0, 27218: 270, 27219: 180, 27220: 90, 27221: 45, 27222: 315, 27223: 225, 27224: 135}


def rimmed(shape):
    """The shape in black with a one-pixel white rim."""
    c = art.Canvas(32, 32)
    c.fill(lambda x, y: any(shape(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)), (255, 255, 255))
    c.fill(shape, (0, 0, 0))
    return c


def start_cursor():
    arms = art.union(art.box(15, 9, 17, 14), art.box(15, 18, 17, 23), art.box(9, 15, 14, 17), art.box(18, 15, 23, 17))
    marks = art.union(art.box(3, 3, 11, 5), art.box(3, 3, 5, 11), art.box(21, 27, 29, 29), art.box(27, 21, 29, 29))
    return rimmed(art.union(arms, marks))


def rotation_cursor(degrees):
    """An arc of radius 10 about the hot spot, centred on the direction, with a head at each end."""
    middle = math.radians(degrees)
    spread = math.radians(50)

    def arc(x, y):
        dx, dy = x - 16, 16 - y
        if not 8.5 ** 2 <= dx * dx + dy * dy <= 11 ** 2:
            return False
        turn = math.atan2(dy, dx) - middle
        turn = (turn + math.pi) % (2 * math.pi) - math.pi
        return abs(turn) <= spread

    def head(end, sign):
        a = middle + sign * spread
        px, py = 16 + 9.75 * math.cos(a), 16 - 9.75 * math.sin(a)
        # Tangent at the end, pointing away from the arc.
        tx, ty = -math.sin(a) * sign, -math.cos(a) * sign
        nx, ny = math.cos(a), -math.sin(a)
        return art.polygon([(px + 5 * tx, py + 5 * ty), (px + 4 * nx, py + 4 * ny), (px - 4 * nx, py - 4 * ny)])

    return rimmed(art.union(arc, head(0, 1), head(1, -1)))


def main(artwork):
    art.write(os.path.join(artwork, 'cursors', '27193.cur'), art.cursor(start_cursor(), 16, 16))
    for number, degrees in DIRECTIONS.items():
        art.write(os.path.join(artwork, 'cursors', f'{number}.cur'), art.cursor(rotation_cursor(degrees), 16, 16))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Common', 'Controls', 'artwork', '1033'))
