#!/usr/bin/env python3
"""Writes the selective browsing pane's menu 416 into the bundle (docs/resources.md): popup number
k is the menu of the pane's rows of kind k (0 to 2 the folders, categories and dates headers, 3
a folder, 4 to 14 the category parts and the date ranges). The writer is the controls' artwork
generator's; every run writes the same bytes.
Usage: selective_browsing_menu.py <bundle folder, e.g. Resources/1033>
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
MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0x800, 0, '')

FOLDER_IN_SCOPE, FOLDER_CLEAR_ALL, SHOW_FOLDERS = 2438, 2439, 2440
CATEGORY_IN_SCOPE, CATEGORY_CLEAR_ALL, SHOW_CATEGORIES = 2441, 2442, 2443
DATES_IN_SCOPE, DATES_CLEAR_ALL, SHOW_CALENDAR = 2444, 2445, 2446
FOLDER_CLEAR, IMAGE_WELL_CLEAR, UNCATEGORIZED_CLEAR, RATINGS_CLEAR, RATING_CLEAR = 2447, 2448, 2449, 2450, 2451
MATCH_ALL, MATCH_ANY, CATEGORIES_CLEAR, CATEGORY_CLEAR, DATE_CLEAR = 2452, 2453, 2454, 2455, 2456
TAGGED_CLEAR, EMBED_PENDING_CLEAR, VALUES_CLEAR, VALUE_CLEAR = 2457, 2458, 2459, 2460


def popup(name, entries):
    items = [(MF_POPUP, None, name)] + entries
    flags, command, text = items[-1]
    items[-1] = (flags | MF_END, command, text)
    return items


def header(in_scope, clear_all, show, pane):
    return [(0, in_scope, '&Use in the View'), (0, clear_all, '&Clear All'), SEPARATOR, (0, show, pane)]


def remove(command):
    return [(0, command, '&Remove from the Selection')]


def context_menu():
    menus = [
        popup('Folders', header(FOLDER_IN_SCOPE, FOLDER_CLEAR_ALL, SHOW_FOLDERS, 'Show the &Folders Pane')),
        popup('Categories', header(CATEGORY_IN_SCOPE, CATEGORY_CLEAR_ALL, SHOW_CATEGORIES,
                                   'Show the Ca&tegories Pane') +
              [SEPARATOR, (0, MATCH_ALL, 'Match &All'), (0, MATCH_ANY, 'Match A&ny')]),
        popup('Dates', header(DATES_IN_SCOPE, DATES_CLEAR_ALL, SHOW_CALENDAR, 'Show the Ca&lendar Pane')),
        popup('Folder', remove(FOLDER_CLEAR)),
        popup('ImageWell', remove(IMAGE_WELL_CLEAR)),
        popup('EmbedPending', remove(EMBED_PENDING_CLEAR)),
        popup('Uncategorized', remove(UNCATEGORIZED_CLEAR)),
        popup('Ratings', [(0, RATINGS_CLEAR, '&Remove All Ratings from the Selection')]),
        popup('Rating', remove(RATING_CLEAR)),
        popup('CategoryGroup', [(0, CATEGORIES_CLEAR, '&Remove All Categories from the Selection'), SEPARATOR,
                                (0, MATCH_ALL, 'Match &All'), (0, MATCH_ANY, 'Match A&ny')]),
        popup('Category', remove(CATEGORY_CLEAR)),
        popup('DateRange', remove(DATE_CLEAR)),
        popup('Tagged', remove(TAGGED_CLEAR)),
        popup('Values', [(0, VALUES_CLEAR, '&Remove All Values from the Selection')]),
        popup('Value', remove(VALUE_CLEAR)),
    ]
    items = [item for m in menus for item in m]
    flags, command, text = items[-len(menus[-1])]
    items[-len(menus[-1])] = (flags | MF_END, command, text)
    return items


def main(bundle):
    art.write(os.path.join(bundle, 'menus', '416.menu'), art.menu(context_menu()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
