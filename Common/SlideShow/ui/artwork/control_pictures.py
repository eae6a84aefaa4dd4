#!/usr/bin/env python3
"""Draws the GL slide show's control-panel buttons, bitmaps 32000 to 32030 (docs/resources.md):
32 x 32 pixels, 32 bits with straight alpha, a round button with a white sign; hot lighter,
pressed darker, and a toggle that is on has a gold sign. Also the CPU show's play-bar icons,
icon groups 32102 and 32141 to 32145: 24 x 24, a dark sign with a light rim on transparent ground,
so that they read over the bar's gradient in light and dark themes. The shapes, sampling and writers are the
controls' artwork generator's; every run writes the same bytes.
Usage: control_pictures.py <bundle folder, e.g. Resources/1033>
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

SIZE = 32
FACES = {'normal': (62, 62, 66), 'hot': (104, 104, 110), 'pressed': (28, 28, 30)}
RIMS = {'normal': (222, 222, 222), 'hot': (255, 255, 255), 'pressed': (170, 170, 170)}
WHITE = (245, 245, 245)
GOLD = (255, 196, 64)
C = SIZE / 2


def button(state):
    c = art.Canvas(SIZE, SIZE)
    c.fill(art.disc(C, C, 15.5), RIMS[state])
    c.fill(art.disc(C, C, 14.2), FACES[state])
    return c


def sign_colour(state, on):
    colour = GOLD if on else WHITE
    return tuple(round(v * 0.8) for v in colour) if state == 'pressed' else colour


def play(c, colour):
    c.fill(art.polygon([(12.5, 9), (23.5, 16), (12.5, 23)]), colour)


def pause(c, colour):
    c.fill(art.box(11, 9.5, 14.5, 22.5), colour)
    c.fill(art.box(17.5, 9.5, 21, 22.5), colour)


def previous(c, colour):
    c.fill(art.box(9.5, 10, 12, 22), colour)
    c.fill(art.polygon([(22.5, 10), (12.5, 16), (22.5, 22)]), colour)


def next_(c, colour):
    c.fill(art.polygon([(9.5, 10), (19.5, 16), (9.5, 22)]), colour)
    c.fill(art.box(20, 10, 22.5, 22), colour)


def arc(cx, cy, r, w, start, end):
    """A ring's part between two angles in degrees (counter-clockwise from the right, y up)."""
    ring = art.ring(cx, cy, r, w)

    def inside(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return ring(x, y) and (start <= a <= end if start <= end else a >= start or a <= end)
    return inside


def repeat(c, colour):
    c.fill(arc(C, C, 8, 2.4, 120, 60), colour)
    # The arrow head where the ring opens, pointing on round.
    c.fill(art.polygon([(17, 6.5), (23.5, 9.5), (17.5, 12.5)]), colour)


def shuffle(c, colour):
    c.fill(art.segment(8.5, 11, 21, 21, 2.2), colour)
    c.fill(art.segment(8.5, 21, 21, 11, 2.2), colour)
    c.fill(art.polygon([(19.5, 7.5), (25, 10.5), (20, 14.5)]), colour)
    c.fill(art.polygon([(20, 17.5), (25, 21.5), (19.5, 24.5)]), colour)


def speaker(c, colour):
    c.fill(art.box(8, 13, 12, 19), colour)
    c.fill(art.polygon([(11.5, 13), (17, 8.5), (17, 23.5), (11.5, 19)]), colour)


def sound_on(c, colour):
    speaker(c, colour)
    c.fill(arc(17, 16, 5, 1.6, 300, 60), colour)
    c.fill(arc(17, 16, 8.5, 1.6, 305, 55), colour)


def muted(c, colour):
    speaker(c, colour)
    c.fill(art.segment(19.5, 12.5, 25, 19.5, 2), colour)
    c.fill(art.segment(19.5, 19.5, 25, 12.5, 2), colour)


def picture(sign, state, on=False):
    c = button(state)
    sign(c, sign_colour(state, on))
    return c


def pictures():
    out = {}

    def three(ids, sign, on=False):
        for id, state in zip(ids, ('normal', 'hot', 'pressed')):
            out[id] = picture(sign, state, on)

    three((32008, 32007, 32006), play)  # paused: the play sign
    three((32005, 32004, 32003), pause)  # playing: the pause sign
    three((32011, 32010, 32009), previous)
    three((32002, 32001, 32000), next_)
    three((32022, 32024, 32023), repeat, True)
    three((32019, 32021, 32020), repeat)
    three((32028, 32030, 32029), shuffle, True)
    three((32025, 32027, 32026), shuffle)
    three((32014, 32018, 32017), muted, True)
    three((32015, 32013, 32016), sound_on)
    return out


BAR = 24
BAR_SIGN = (40, 64, 120)
BAR_RIM = (250, 250, 250)


class Scaled:
    """Draws a sign of the 32-unit panel into a smaller canvas; `grow` widens every shape by
    that many units, for the rim behind the sign."""

    def __init__(self, canvas, grow):
        self.canvas, self.k, self.grow = canvas, 32.0 / canvas.width, grow

    def fill(self, shape, colour):
        k, g = self.k, self.grow
        offsets = [(0, 0)] + [(g * math.cos(a * math.pi / 4), g * math.sin(a * math.pi / 4)) for a in range(8)] if g else [(0, 0)]
        self.canvas.fill(lambda x, y: any(shape(x * k + dx, y * k + dy) for dx, dy in offsets), colour)


def bar_icon(sign):
    def draw(width, height):
        c = art.Canvas(width, height)
        sign(Scaled(c, 1.6), BAR_RIM)
        sign(Scaled(c, 0), BAR_SIGN)
        return c
    return draw


def stop(c, colour):
    c.fill(art.box(10, 10, 22, 22), colour)


def jump(c, colour):
    # A list with an arrow into it.
    for y in (9, 15, 21):
        c.fill(art.box(14, y, 24, y + 2.5), colour)
    c.fill(art.polygon([(7, 11), (12.5, 16.25), (7, 21.5)]), colour)


def bar_icons():
    return {32142: play, 32143: pause, 32144: stop, 32141: previous, 32102: jump, 32145: next_}


def main(bundle):
    for id, c in pictures().items():
        art.write(os.path.join(bundle, 'bitmaps', '%d.bmp' % id), art.bitmap(c, 32))
    for id, sign in bar_icons().items():
        art.write(os.path.join(bundle, 'icons', '%d.ico' % id), art.icon_group(bar_icon(sign), [(BAR, BAR)]))


if __name__ == '__main__':
    main(sys.argv[1])
