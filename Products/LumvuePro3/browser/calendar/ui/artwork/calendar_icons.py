#!/usr/bin/env python3
"""Draws the calendar strip's buttons: the view modes (2146 year: a page of small months, 2147
month: a page of days, 2148 day: a page with one day, 1112 expanded month: a page of large cells,
300 events list: a page of lines) and the steps (2378 previous, 2379 next: an arrow head). Icon
groups of 16 and 32 pixels in the resource bundle (docs/resources.md), with the status bar
indicators' dark outline so that they read on light and dark strips; their shapes and writers.
The expanded month's arrows (2172 previous, 2021 next) are the same heads at 24 pixels; its
placeholder of a day without a picture (bitmap 10709, 48 x 36, 32 bits with alpha) is a framed
landscape, and its day menu 11188 holds the command that takes a day's picture off (11187). The
events list's day menu 12227 takes the selected days' pictures off (11185) and expands (12261) or
collapses (12260) every month.
Usage: calendar_icons.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('indicators', os.path.join(ROOT, 'Products', 'LumvuePro3', 'ui',
                                                                          'artwork', 'indicators.py'))
ind = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ind)
art = ind.art
box, union, polygon = art.box, art.union, art.polygon

SHEET = (250, 250, 252)
BINDING = (210, 60, 50)  # the page's top band
CELL = (50, 120, 210)
FAINT = (150, 175, 215)


def page(size):
    """A calendar sheet with its red band; the pictures put their cells on rows 6 to 13."""
    icon = ind.Icon(size)
    icon.fill(box(1.5, 2, 14.5, 14.5), SHEET)
    icon.fill(box(1.5, 2, 14.5, 5), BINDING, outline=False)
    return icon


def cells(columns, rows, gap):
    """A grid of cells over the sheet's free rows, `gap` pixels apart."""
    width = (11 - gap * (columns - 1)) / columns
    height = (7.5 - gap * (rows - 1)) / rows
    return [box(3 + c * (width + gap), 6 + r * (height + gap), 3 + c * (width + gap) + width,
                6 + r * (height + gap) + height) for r in range(rows) for c in range(columns)]


def year(size):
    icon = page(size)
    icon.fill(union(*cells(3, 2, 1)), CELL, outline=False)
    return icon.canvas


def month(size):
    icon = page(size)
    grid = cells(4, 3, 0.6)
    icon.fill(union(*grid), FAINT, outline=False)
    icon.fill(grid[6], CELL, outline=False)  # the day of the focus
    return icon.canvas


def day(size):
    icon = page(size)
    icon.fill(box(4, 6.5, 12, 12.5), CELL, outline=False)
    return icon.canvas


def expanded(size):
    icon = page(size)
    grid = cells(2, 2, 1)
    icon.fill(union(*grid), FAINT, outline=False)
    # Each large cell holds a sample's line.
    lines = [box(g_x + 0.8, g_y + 1, g_x + 4, g_y + 2.2) for g_x, g_y in ((3, 6), (9, 6), (3, 10.25), (9, 10.25))]
    icon.fill(union(*lines), CELL, outline=False)
    return icon.canvas


def events(size):
    icon = page(size)
    for top in (6.2, 8.7, 11.2):
        icon.fill(box(3.2, top, 5, top + 1.8), BINDING, outline=False)
        icon.fill(box(6.2, top + 0.3, 12.8, top + 1.5), CELL, outline=False)
    return icon.canvas


def step(size, forward):
    icon = ind.Icon(size)
    head = [(5, 3), (12, 8), (5, 13)] if forward else [(11, 3), (4, 8), (11, 13)]
    icon.fill(polygon(head), CELL)
    return icon.canvas


ICONS = [(2146, year), (2147, month), (2148, day), (1112, expanded), (300, events),
         (2378, lambda size: step(size, False)), (2379, lambda size: step(size, True))]


ARROWS = [(2172, lambda size: step(size, False)), (2021, lambda size: step(size, True))]


def placeholder():
    """A picture frame with hills and a sun; its outer edge is half transparent."""
    c = art.Canvas(48, 36)
    c.fill(box(0.5, 0.5, 47.5, 35.5), (120, 130, 145))
    c.fill(box(2.5, 2.5, 45.5, 33.5), (228, 234, 242))
    c.fill(art.disc(33, 11, 4.5), (240, 190, 70))
    c.fill(polygon([(2.5, 33.5), (16, 15), (26, 27), (32, 21), (45.5, 33.5)]), (110, 160, 120))
    return c


def main(bundle):
    for icon, draw in ICONS:
        art.write(os.path.join(bundle, 'icons', f'{icon}.ico'),
                  art.icon_group(lambda w, h, d=draw: d(w), [(16, 16), (32, 32)]))
    for icon, draw in ARROWS:
        art.write(os.path.join(bundle, 'icons', f'{icon}.ico'), art.icon_group(lambda w, h, d=draw: d(w), [(24, 24)]))
    art.write(os.path.join(bundle, 'bitmaps', '10709.bmp'), art.bitmap(placeholder(), 32))
    art.write(os.path.join(bundle, 'menus', '11188.menu'),
              art.menu([(art.MF_POPUP | art.MF_END, None, 'Day'), (art.MF_END, 11187, '&Remove Date Thumbnail')]))
    art.write(os.path.join(bundle, 'menus', '12227.menu'),
              art.menu([(art.MF_POPUP | art.MF_END, None, 'Day'), (0, 11185, '&Remove Date Thumbnails'),
                        (0, 12261, '&Expand All Months'), (art.MF_END, 12260, '&Collapse All Months')]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
