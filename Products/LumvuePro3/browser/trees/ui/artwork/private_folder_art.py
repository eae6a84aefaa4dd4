#!/usr/bin/env python3
"""Writes the favourites' and the private folder's resources into the bundle (docs/resources.md):
the favourites tree's context menu 399, the private folder tree's context menu 21255 and the
private folder pane's tool bar 1125 with its 16-pixel image strip (bitmap 1125: an open and a
closed padlock). The restore dialog's browse button wears the options dialog's folder icon 306
(optionsdialog/artwork/page_icon.py). The shapes and writers are the controls' artwork generator's;
every run writes the same bytes.
Usage: private_folder_art.py <bundle folder, e.g. Resources/1033>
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
Canvas, box, ring, union = art.Canvas, art.box, art.ring, art.union
MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0x800, 0, '')

OUTLINE = (40, 40, 48)
OPEN, CLOSE, CHANGE_PASSWORD = 21256, 21257, 21258
NEW_FOLDER, NEW_SHORTCUT, DELETE, RENAME, CUT, COPY, PASTE = 2025, 2026, 2031, 2032, 2103, 2104, 2105


def favorites_menu():
    return [(MF_POPUP | MF_END, None, 'Favourites'), (0, NEW_FOLDER, 'New &Folder'),
            (0, NEW_SHORTCUT, 'New &Shortcut...'), SEPARATOR, (0, CUT, 'Cu&t'), (0, COPY, '&Copy'),
            (0, PASTE, '&Paste'), SEPARATOR, (0, DELETE, '&Delete'), (MF_END, RENAME, '&Rename')]


def private_menu():
    return [(MF_POPUP | MF_END, None, 'PrivateFolders'), (0, OPEN, '&Open Private Folder...'),
            (0, CLOSE, 'C&lose Private Folder'), (0, CHANGE_PASSWORD, 'Change Pass&word...'), SEPARATOR,
            (0, NEW_FOLDER, 'New &Folder'), SEPARATOR,
            (0, CUT, 'Cu&t'), (0, COPY, '&Copy'), (0, PASTE, '&Paste'), SEPARATOR, (0, DELETE, '&Delete'),
            (MF_END, RENAME, '&Rename')]


def grown(shape, by):
    steps = [(by * math.cos(a * math.pi / 4), by * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)


def padlock(opened):
    body = box(3, 7.5, 13, 14.5)
    lift = 2.5 if opened else 0
    shackle = ring(8, 6 - lift, 3.4, 1.6)
    upper = lambda x, y: shackle(x, y) and y <= 6 - lift
    legs = union(box(4, 6 - lift, 6.1, 8), box(9.9, 6 - lift if not opened else 6, 12, 8))
    keyhole = box(7.2, 9.5, 8.8, 12.5)
    return lambda x, y: (body(x, y) and not keyhole(x, y)) or upper(x, y) or legs(x, y)


def strip():
    c = Canvas(32, 16)
    for n, (shape, colour) in enumerate([(padlock(True), (230, 180, 40)), (padlock(False), (200, 150, 30))]):
        moved = (lambda s, dx: (lambda x, y: s(x - dx, y)))
        c.fill(moved(grown(shape, 1.0), 16 * n), OUTLINE)
        c.fill(moved(shape, 16 * n), colour)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'menus', '399.menu'), art.menu(favorites_menu()))
    art.write(os.path.join(bundle, 'menus', '21255.menu'), art.menu(private_menu()))
    art.write(os.path.join(bundle, 'toolbars', '1125.toolbar'), art.toolbar(16, 16, [OPEN, CLOSE]))
    art.write(os.path.join(bundle, 'bitmaps', '1125.bmp'), art.bitmap(strip(), 32))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
