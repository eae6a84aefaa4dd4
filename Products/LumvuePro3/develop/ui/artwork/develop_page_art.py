#!/usr/bin/env python3
"""Writes the develop page's menus and its menu button's picture into the bundle
(docs/resources.md): the develop menu 27348, whose first popup the page's menu button opens (the
presets go in after its third item), the context menu 27379, and the arrow 27245 (a 16-pixel
icon group). The shapes and writers are the controls' artwork generator's; every run writes the
same bytes.
Usage: develop_page_art.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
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
EXPAND, AUTO_COLLAPSE, COLLAPSE = 27382, 27384, 27385


def develop_menu():
    return [(MF_POPUP | MF_END, None, 'Develop'), (0, SAVE, '&Save Preset...'), (0, MANAGE, '&Manage Presets...'),
            (0, LAST_USED, 'Apply &Last Used Settings'), SEPARATOR, (0, COPY, '&Copy Settings'),
            (0, PASTE, '&Paste Settings'), SEPARATOR, (0, ORIGINAL, 'Reset to &Original'),
            (MF_END, RESET_ALL, '&Reset All')]


def context_menu():
    return [(MF_POPUP | MF_END, None, 'Groups'), (0, EXPAND, '&Expand All'), (0, COLLAPSE, '&Collapse All'),
            SEPARATOR, (MF_END, AUTO_COLLAPSE, '&Auto-Collapse')]


def menu_arrow(size):
    c = art.Canvas(size, size)
    c.fill(art.polygon([(3, 6), (13, 6), (8, 11.5)]), INK)
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', '27245.ico'), art.icon_group(lambda w, h: menu_arrow(w), [(16, 16)]))
    art.write(os.path.join(bundle, 'menus', '27348.menu'), art.menu(develop_menu()))
    art.write(os.path.join(bundle, 'menus', '27379.menu'), art.menu(context_menu()))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
