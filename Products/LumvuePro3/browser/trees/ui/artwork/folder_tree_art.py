#!/usr/bin/env python3
"""Writes the folder tree's resources into the bundle (docs/resources.md): menu 401 of the manage
mode's tree, menu 21896, the tree's menu in a frame whose menu variant is set (no favourites,
shortcuts or exclusion there), and icon 311, the mark an excluded folder wears over its icon in
the lower left corner. The disc entries show only on the catalogued discs' root and its discs;
the tree takes out what does not apply. The shapes and writers are the controls' artwork
generator's; every run writes the same bytes.
Usage: folder_tree_art.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('artwork', os.path.join(ROOT, 'Common', 'Controls', 'artwork',
                                                                       'generate.py'))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
Canvas, disc, segment = art.Canvas, art.disc, art.segment
MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0x800, 0, '')

NEW_FOLDER, NEW_SHORTCUT, ADD_TO_FAVOURITES, DELETE, RENAME = 2025, 2026, 2027, 2031, 2032
CUT, COPY, PASTE, IMPORT_DISC_FILES, UPDATE_DISC, EXCLUDE = 2103, 2104, 2105, 2226, 2383, 2546

CLIPBOARD = [(0, CUT, 'Cu&t'), (0, COPY, '&Copy'), (0, PASTE, '&Paste'), SEPARATOR, (0, DELETE, '&Delete'),
             (0, RENAME, '&Rename'), SEPARATOR]
DISCS = [(0, IMPORT_DISC_FILES, '&Import Disc Files...'), (MF_END, UPDATE_DISC, '&Update Disc')]


def folder_tree_menu():
    return ([(MF_POPUP | MF_END, None, 'FolderTree'), (0, NEW_FOLDER, 'New &Folder'),
             (0, NEW_SHORTCUT, 'New &Shortcut...'), SEPARATOR] + CLIPBOARD +
            [(0, ADD_TO_FAVOURITES, 'Add to Fa&vourites...'), (0, EXCLUDE, 'E&xclude from Catalog'), SEPARATOR] +
            DISCS)


def variant_menu():
    return [(MF_POPUP | MF_END, None, 'FolderTree'), (0, NEW_FOLDER, 'New &Folder'), SEPARATOR] + CLIPBOARD + DISCS


def excluded_mark(size):
    """A red no-entry disc with a white rim and bar, clear of the folder's upper right."""
    c = Canvas(size, size)
    s = size / 16
    c.fill(disc(5 * s, 11 * s, 5 * s), (255, 255, 255))
    c.fill(disc(5 * s, 11 * s, 4 * s), (205, 35, 35))
    c.fill(segment(2.6 * s, 13.4 * s, 7.4 * s, 8.6 * s, 1.7 * s), (255, 255, 255))
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'menus', '401.menu'), art.menu(folder_tree_menu()))
    art.write(os.path.join(bundle, 'menus', '21896.menu'), art.menu(variant_menu()))
    art.write(os.path.join(bundle, 'icons', '311.ico'), art.icon_group(lambda w, h: excluded_mark(w), [(16, 16), (32, 32)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
