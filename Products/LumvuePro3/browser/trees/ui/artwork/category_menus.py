#!/usr/bin/env python3
"""Writes the category tree's context menu 402 into the bundle (docs/resources.md): its first
popup for categories, ratings and the heads, the second for metadata fields, the third for saved
searches, the fourth the category options under the categories head's menu button (the saved
searches' button shows its two match entries). The writer is the controls' artwork generator's; every run writes the same bytes.
Usage: category_menus.py <bundle folder, e.g. Resources/1033>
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

ASSIGN, REMOVE, CREATE, EDIT, DELETE = 2084, 2547, 2083, 2032, 2086
CUT, COPY, PASTE = 2103, 2104, 2105
ADD_FIELD, REMOVE_FIELD = 12241, 12243
RUN_SEARCH, RENAME_SEARCH, DELETE_SEARCH, NEW_SEARCH = 21473, 21474, 21475, 21476
MATCH_ALL, MATCH_ANY, SUB_CATEGORIES, OPTIONS = 2990, 2991, 2099, 2100


def context_menu():
    # The first three entries are all a rating or a special set keeps.
    return [(MF_POPUP, None, 'Category'), (0, ASSIGN, '&Assign Selected Files'),
            (0, REMOVE, 'Re&move Selected Files'), SEPARATOR, (0, CREATE, '&New Category...'),
            (0, EDIT, '&Rename Category...'), (0, DELETE, '&Delete Category'), SEPARATOR, (0, CUT, 'Cu&t'),
            (0, COPY, '&Copy'), (MF_END, PASTE, '&Paste'),
            (MF_POPUP, None, 'Field'), (0, ADD_FIELD, '&Add to Commonly Used Fields'),
            (MF_END, REMOVE_FIELD, '&Remove from Commonly Used Fields'),
            (MF_POPUP, None, 'SavedSearch'), (0, RUN_SEARCH, 'R&un Saved Search'),
            (0, RENAME_SEARCH, '&Rename Saved Search...'), (0, DELETE_SEARCH, '&Delete Saved Search'),
            SEPARATOR, (MF_END, NEW_SEARCH, '&New Saved Search...'),
            (MF_POPUP | MF_END, None, 'Options'), (0, MATCH_ALL, 'Match &All'), (0, MATCH_ANY, 'Match A&ny'),
            SEPARATOR, (0, SUB_CATEGORIES, '&Include Sub-categories'), SEPARATOR,
            (MF_END, OPTIONS, 'Category &Options...')]


def main(bundle):
    art.write(os.path.join(bundle, 'menus', '402.menu'), art.menu(context_menu()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
