#!/usr/bin/env python3
"""Writes the develop page's menus and its menu button's picture into the bundle
(docs/resources.md): the develop menu 27348, whose first popup the page's menu button opens (the
presets go in after its third item), the context menu 27379, the tab menu 27371, the arrow 27245
and the tabs' button row (undo 26122, redo 26123, preview shown 27430 and hidden 27431, grid shown
27432 and hidden 27363, hide the crop overlay 27433, histogram shown 27446 and hidden 27447), and
the histogram group's clipping marks (black 27357, white 27356), each a 16-pixel icon group. The shapes and writers are the controls' artwork generator's; every run writes the
same bytes.
Usage: develop_page_art.py <bundle folder, e.g. Resources/1033>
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
MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0x800, 0, '')

INK = (70, 74, 84)

COPY, PASTE, SAVE, MANAGE, ORIGINAL, RESET_ALL, LAST_USED = 27223, 27224, 27225, 27227, 27231, 27232, 27234
RESET_GROUP = RESET_ALL
EXPAND, AUTO_COLLAPSE, COLLAPSE = 27382, 27384, 27385


def develop_menu():
    return [(MF_POPUP | MF_END, None, 'Develop'), (0, SAVE, '&Save Preset...'), (0, MANAGE, '&Manage Presets...'),
            (0, LAST_USED, 'Apply &Last Used Settings'), SEPARATOR, (0, COPY, '&Copy Settings'),
            (0, PASTE, '&Paste Settings'), SEPARATOR, (0, ORIGINAL, 'Reset to &Original'),
            (MF_END, RESET_ALL, '&Reset All')]


def context_menu():
    return [(MF_POPUP | MF_END, None, 'Groups'), (0, EXPAND, '&Expand All'), (0, COLLAPSE, '&Collapse All'),
            SEPARATOR, (MF_END, AUTO_COLLAPSE, '&Auto-Collapse')]


def group_menu():
    # The presets of a group go in after its first two items.
    return [(MF_POPUP | MF_END, None, 'Group'), (0, SAVE, '&Save Preset...'), (0, MANAGE, '&Manage Presets...'),
            SEPARATOR, (0, COPY, '&Copy Settings'), (0, PASTE, '&Paste Settings'), SEPARATOR,
            (0, LAST_USED, 'Apply &Last Used Settings'), (0, ORIGINAL, 'Reset to &Original'),
            (MF_END, RESET_GROUP, '&Reset')]


def tab_menu():
    # A tab's presets go in after its first two items, as a group's do.
    return [(MF_POPUP | MF_END, None, 'Tab'), (0, SAVE, '&Save Preset...'), (0, MANAGE, '&Manage Presets...'),
            SEPARATOR, (0, COPY, '&Copy Settings'), (0, PASTE, '&Paste Settings'), SEPARATOR,
            (0, LAST_USED, 'Apply &Last Used Settings'), (0, ORIGINAL, 'Reset to &Original'),
            (MF_END, RESET_ALL, '&Reset All')]


def backed(size):
    # The row's icons stand on a soft light square, as the expanders do, so that their ink reads
    # on the light and the dark strips alike.
    c = art.Canvas(size, size)
    c.fill(art.box(0.5, 0.5, 15.5, 15.5), (235, 237, 242))
    return c


def turn_arrow(size, redo):
    # A hooked arrow turning left (undo) or right (redo).
    c = backed(size)
    steps = [math.radians(a) for a in range(200, 350, 15)]
    arc = [(8 + 5 * math.cos(a), 10 + 5 * math.sin(a)) for a in steps]
    if redo:
        arc = [(16 - x, y) for x, y in arc]
    c.fill(art.union(*[art.segment(x0, y0, x1, y1, 1.6) for (x0, y0), (x1, y1) in zip(arc, arc[1:])]), INK)
    head = [(1.5, 9), (6.5, 9), (4, 13)] if not redo else [(14.5, 9), (9.5, 9), (12, 13)]
    c.fill(art.polygon(head), INK)
    return c


def preview_frame(size, shown):
    # A framed picture with a magnifier: full ink while the 1:1 preview shows, faint when hidden.
    c = backed(size)
    colour = INK if shown else (160, 164, 172)
    c.fill(art.union(art.segment(2, 3, 14, 3, 1.2), art.segment(14, 3, 14, 13, 1.2), art.segment(14, 13, 2, 13, 1.2),
                     art.segment(2, 13, 2, 3, 1.2)), colour)
    c.fill(art.ring(7, 7.5, 2.6, 1.2), colour)
    c.fill(art.segment(9, 9.5, 11.5, 12, 1.4), colour)
    return c


def grid(size, shown):
    # Three by three cells: ink while the grid shows, faint when hidden.
    c = backed(size)
    colour = INK if shown else (160, 164, 172)
    lines = [art.segment(2, y, 14, y, 1) for y in (2.5, 6.5, 10, 13.5)] + [art.segment(x, 2, x, 14, 1) for x in (2.5, 6, 10, 13.5)]
    c.fill(art.union(*lines), colour)
    return c


def histogram(size, shown):
    # A histogram's hill: ink while the histogram shows, faint when hidden.
    c = backed(size)
    colour = INK if shown else (160, 164, 172)
    heights = [2, 4, 7, 10, 11, 9, 6, 8, 5, 3]
    c.fill(art.union(*[art.box(2.5 + i * 1.1, 13.5 - h, 3.5 + i * 1.1, 13.5) for i, h in enumerate(heights)]), colour)
    c.fill(art.segment(2, 13.8, 14, 13.8, 1), colour)
    return c


def overlay_eye(size):
    # An eye: held, the crop overlay fades away.
    c = backed(size)
    upper = [(1.5, 8), (4, 5), (8, 3.8), (12, 5), (14.5, 8)]
    lower = [(14.5, 8), (12, 11), (8, 12.2), (4, 11), (1.5, 8)]
    outline = upper + lower[1:]
    c.fill(art.union(*[art.segment(x0, y0, x1, y1, 1.2) for (x0, y0), (x1, y1) in zip(outline, outline[1:])]), INK)
    c.fill(art.disc(8, 8, 2.2), INK)
    return c


def expander(size, expanded):
    # A triangle pointing right (collapsed) or down (expanded) in a soft square.
    c = art.Canvas(size, size)
    c.fill(art.box(2, 2, 14, 14), (235, 237, 242))
    c.fill(art.union(art.segment(2, 2, 14, 2, 1), art.segment(14, 2, 14, 14, 1), art.segment(14, 14, 2, 14, 1),
                     art.segment(2, 14, 2, 2, 1)), (140, 146, 158))
    points = [(6, 4.5), (11, 8), (6, 11.5)] if not expanded else [(4.5, 6), (11.5, 6), (8, 11)]
    c.fill(art.polygon(points), INK)
    return c


def on_off(size, on):
    # A power mark: lit green when the group is on, grey when off.
    c = art.Canvas(size, size)
    colour = (46, 160, 67) if on else (150, 154, 162)
    c.fill(art.disc(8, 8, 7), (250, 250, 252))
    c.fill(art.ring(8, 8, 5, 1.6), colour)
    c.fill(art.box(7.1, 2, 8.9, 8.5), (250, 250, 252))
    c.fill(art.segment(8, 3, 8, 8, 1.6), colour)
    return c


def reset(size, at_default):
    # A turning arrow: ink while the settings differ from the defaults, faint at the defaults.
    c = art.Canvas(size, size)
    colour = (170, 174, 182) if at_default else INK
    steps = [math.radians(a) for a in range(-200, 100, 15)]
    arc = [(8.5 + 3.8 * math.cos(a), 8.5 + 3.8 * math.sin(a)) for a in steps]
    c.fill(art.union(*[art.segment(x0, y0, x1, y1, 1.4) for (x0, y0), (x1, y1) in zip(arc, arc[1:])]), colour)
    c.fill(art.polygon([(3, 6), (7.5, 5.5), (5, 9.5)]), colour)
    return c


def clipping(size, white):
    # The histogram group's clipping marks: a framed square of the clipped level with the clipped
    # peak standing at its edge (left for black, right for white) in warning orange.
    c = art.Canvas(size, size)
    c.fill(art.box(1, 1, 15, 15), (140, 146, 158))
    c.fill(art.box(2, 2, 14, 14), (252, 252, 253) if white else (24, 24, 28))
    heights = [3, 5, 8, 11] if white else [11, 8, 5, 3]
    c.fill(art.union(*[art.box(3 + i * 3, 13 - h, 5 + i * 3, 13) for i, h in enumerate(heights)]), (235, 120, 30))
    return c


def menu_arrow(size):
    c = art.Canvas(size, size)
    c.fill(art.polygon([(3, 6), (13, 6), (8, 11.5)]), INK)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', '27245.ico'), art.icon_group(lambda w, h: menu_arrow(w), [(16, 16)]))
    art.write(os.path.join(bundle, 'menus', '27348.menu'), art.menu(develop_menu()))
    art.write(os.path.join(bundle, 'menus', '27379.menu'), art.menu(context_menu()))
    art.write(os.path.join(bundle, 'menus', '27349.menu'), art.menu(group_menu()))
    art.write(os.path.join(bundle, 'menus', '27371.menu'), art.menu(tab_menu()))
    for icon, draw in ((26122, lambda w: turn_arrow(w, False)), (26123, lambda w: turn_arrow(w, True)),
                       (27430, lambda w: preview_frame(w, True)), (27431, lambda w: preview_frame(w, False)),
                       (27432, lambda w: grid(w, True)), (27363, lambda w: grid(w, False)), (27433, overlay_eye),
                       (27446, lambda w: histogram(w, True)), (27447, lambda w: histogram(w, False)),
                       (27357, lambda w: clipping(w, False)), (27356, lambda w: clipping(w, True))):
        art.write(os.path.join(bundle, 'icons', '%d.ico' % icon), art.icon_group(lambda w, h, d=draw: d(w), [(16, 16)]))
    for icon, draw in ((27361, lambda w: expander(w, False)), (27362, lambda w: expander(w, True)),
                       (27243, lambda w: on_off(w, True)), (27244, lambda w: on_off(w, False)),
                       (27237, lambda w: reset(w, False)), (27423, lambda w: reset(w, True))):
        art.write(os.path.join(bundle, 'icons', '%d.ico' % icon), art.icon_group(lambda w, h, d=draw: d(w), [(16, 16)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
