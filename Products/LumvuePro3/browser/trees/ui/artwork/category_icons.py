#!/usr/bin/env python3
"""Draws the eleven icons a top category can wear in the category trees and the category combo
box (ids 17213 to 17223): a label with its eyelet, one colour each; and the marks beside categories
and ratings that tell whether all, some or none of the selected files carry them (a check box for
categories: 338 empty, 314 ticked, 337 half; a star for ratings: 21977 empty, 21978 full, 21979
half); and the head buttons' pictures (2083 a label with a plus: new category; 21686 a
magnifier with a plus: new saved search; 2087 three lines: the options menus); and the special
sets' pictures the trees and the selective browsing pane show (353 the image well, 21834 waiting
to embed, 354 uncategorised, 355 no rating, 21477 a metadata field or a saved search). Icon groups of 16 and 32 pixels in the resource bundle (docs/resources.md). The shapes, the sampling and the file writers
are the controls' artwork generator's; every run writes the same bytes.
Usage: category_icons.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

FIRST_ICON = 17213
# One colour per icon, far enough apart to be told apart at 16 pixels on light and dark trees.
COLOURS = [(220, 60, 50), (240, 140, 30), (235, 200, 40), (110, 180, 50), (40, 160, 90), (40, 165, 170),
           (50, 120, 210), (90, 80, 200), (160, 70, 190), (210, 70, 140), (130, 135, 145)]
OUTLINE = (40, 40, 48)


def grown(shape, by):
    steps = [(by * math.cos(a * math.pi / 4), by * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)


def label(size, colour):
    s = size / 16
    canvas = art.Canvas(size, size)
    shape = art.polygon([(1.5, 8), (6, 3), (14.5, 3), (14.5, 13), (6, 13)])
    canvas.fill(lambda x, y: grown(shape, 1.0)(x / s, y / s), OUTLINE)
    canvas.fill(lambda x, y: shape(x / s, y / s), colour)
    eyelet = art.disc(6, 8, 1.4)
    canvas.fill(lambda x, y: eyelet(x / s, y / s), (250, 250, 252))
    return canvas


BOX_EDGE = (96, 100, 112)
BOX_FILL = (252, 252, 253)
MARK = (40, 110, 200)
STAR = (235, 170, 30)


def check_box(size, state):
    s = size / 16
    canvas = art.Canvas(size, size)
    outer = art.box(2, 2, 14, 14)
    inner = art.box(3, 3, 13, 13)
    canvas.fill(lambda x, y: outer(x / s, y / s), BOX_EDGE)
    canvas.fill(lambda x, y: inner(x / s, y / s), BOX_FILL)
    if state == 'all':
        tick = art.union(art.segment(4.5, 8.2, 7, 10.8, 1.7), art.segment(7, 10.8, 11.6, 5, 1.7))
        canvas.fill(lambda x, y: tick(x / s, y / s), MARK)
    elif state == 'some':
        half = art.box(5, 5, 11, 11)
        canvas.fill(lambda x, y: half(x / s, y / s), MARK)
    return canvas


def star_shape(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return art.polygon(points)


def star(size, state):
    s = size / 16
    canvas = art.Canvas(size, size)
    shape = star_shape(8, 8.6, 7, 2.9)
    canvas.fill(lambda x, y: grown(shape, 0.8)(x / s, y / s), BOX_EDGE)
    canvas.fill(lambda x, y: shape(x / s, y / s), BOX_FILL)
    if state == 'all':
        canvas.fill(lambda x, y: shape(x / s, y / s), STAR)
    elif state == 'some':
        canvas.fill(lambda x, y: shape(x / s, y / s) and x / s < 8, STAR)
    return canvas


PLUS = (40, 150, 70)
LINES = (108, 116, 132)


def plus(canvas, s, cx, cy):
    cross = art.union(art.box(cx - 3.5, cy - 1, cx + 3.5, cy + 1), art.box(cx - 1, cy - 3.5, cx + 1, cy + 3.5))
    edge = grown(cross, 0.9)
    canvas.fill(lambda x, y: edge(x / s, y / s), (250, 250, 252))
    canvas.fill(lambda x, y: cross(x / s, y / s), PLUS)


def new_category(size):
    canvas = label(size, COLOURS[6])
    plus(canvas, size / 16, 11, 11)
    return canvas


def new_search(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    lens = art.ring(6.5, 6.5, 4.2, 1.6)
    handle = art.segment(9.5, 9.5, 14, 14, 2.2)
    canvas.fill(lambda x, y: art.union(lens, handle)(x / s, y / s), LINES)
    plus(canvas, s, 11, 4.5)
    return canvas


def options(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    bars = art.union(art.box(2, 3, 14, 5), art.box(2, 7, 14, 9), art.box(2, 11, 14, 13))
    canvas.fill(lambda x, y: bars(x / s, y / s), LINES)
    return canvas


def image_well(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    tray = art.box(1.5, 5, 14.5, 13.5)
    well = art.box(3.5, 5, 12.5, 10)
    canvas.fill(lambda x, y: tray(x / s, y / s), (70, 110, 170))
    canvas.fill(lambda x, y: well(x / s, y / s), (215, 228, 245))
    photo = art.box(5, 2, 11, 8)
    canvas.fill(lambda x, y: grown(photo, 0.8)(x / s, y / s), OUTLINE)
    canvas.fill(lambda x, y: photo(x / s, y / s), (250, 210, 90))
    return canvas


def waiting_to_embed(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    sheet = art.box(3, 1.5, 13, 14.5)
    canvas.fill(lambda x, y: grown(sheet, 0.8)(x / s, y / s), OUTLINE)
    canvas.fill(lambda x, y: sheet(x / s, y / s), (250, 250, 252))
    arrow = art.union(art.box(7, 3.5, 9, 9), art.polygon([(4.5, 8.5), (11.5, 8.5), (8, 12.5)]))
    canvas.fill(lambda x, y: arrow(x / s, y / s), (230, 140, 30))
    return canvas


def uncategorised(size):
    canvas = label(size, (200, 203, 210))
    s = size / 16
    slash = art.segment(3, 13.5, 13, 2.5, 1.6)
    canvas.fill(lambda x, y: slash(x / s, y / s), (200, 60, 50))
    return canvas


def no_rating(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    shape = star_shape(8, 8.6, 7, 2.9)
    canvas.fill(lambda x, y: grown(shape, 0.8)(x / s, y / s), BOX_EDGE)
    canvas.fill(lambda x, y: shape(x / s, y / s), (225, 228, 234))
    return canvas


def field(size):
    s = size / 16
    canvas = art.Canvas(size, size)
    sheet = art.box(2.5, 2, 13.5, 14)
    canvas.fill(lambda x, y: grown(sheet, 0.8)(x / s, y / s), OUTLINE)
    canvas.fill(lambda x, y: sheet(x / s, y / s), (250, 250, 252))
    lines = art.union(art.box(4.5, 4.5, 11.5, 5.8), art.box(4.5, 7.5, 11.5, 8.8), art.box(4.5, 10.5, 9, 11.8))
    canvas.fill(lambda x, y: lines(x / s, y / s), (50, 120, 210))
    return canvas


BUTTONS = [(2083, new_category), (21686, new_search), (2087, options), (353, image_well),
           (21834, waiting_to_embed), (354, uncategorised), (355, no_rating), (21477, field)]

MARKS = [(338, check_box, 'none'), (314, check_box, 'all'), (337, check_box, 'some'),
         (21977, star, 'none'), (21978, star, 'all'), (21979, star, 'some')]


def main(bundle):
    for icon, draw, state in MARKS:
        art.write(os.path.join(bundle, 'icons', f'{icon}.ico'),
                  art.icon_group(lambda w, h, d=draw, st=state: d(w, st), [(16, 16), (32, 32)]))
    for icon, draw in BUTTONS:
        art.write(os.path.join(bundle, 'icons', f'{icon}.ico'),
                  art.icon_group(lambda w, h, d=draw: d(w), [(16, 16), (32, 32)]))
    for i, colour in enumerate(COLOURS):
        art.write(os.path.join(bundle, 'icons', f'{FIRST_ICON + i}.ico'),
                  art.icon_group(lambda w, h, c=colour: label(w, c), [(16, 16), (32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
