#!/usr/bin/env python3
"""Writes the templates that the browser frame's pop-ups are filled from as they open into the
resource bundle: 400 (its second pop-up, the View menu's display styles; its third, the tool
bar's Acquire drop-down, whose marker the frame fills from 421), 413 (its first,
the Sort By menu's items after the file list's columns, which the frame puts before them) and
412 (its first, the pictures' Modify pop-up of the file list's menu, with the develop presets'
pop-up) and 419 (its first, Tools ›
Open in Photo Editor: the editors' list puts the user's editors after its separator) and 421
(its first, the acquire commands the tool bar's Acquire drop-down opens with).
A command that shows a tick carries MF_CHECKED in the template.

Run from the repository root: python3 Products/LumvuePro3/browser/ui/resources/popup_templates.py
"""
import struct
import sys
from pathlib import Path

from preview_menus import items

# (text, command, ticked) or None for a separator.
# The first pop-up: the View menu's navigation group, which the frame lists itself.
GO_MENU = ("Go", [("&Back", 2172, False), ("&Forward", 2021, False), ("&Up", 2022, False)])

STYLES_MENU = ("Display Style", [
    ("&Thumbnails", 2009, True),
    ("&Icons", 2010, True),
    ("&List", 2011, True),
    ("&Details", 2012, True),
    ("Til&es", 2013, True),
    ("&Film Strip", 2014, True),
    ("Thumbnails &Plus", 2015, True),
    None,
    ("&Choose Details...", 2041, False),
    ("&Autosize Columns", 2430, False),
])

ARRANGE_MENU = ("Arrange", [
    None,
    ("&Ascending", 2401, True),
    ("&Descending", 2402, True),
    None,
    ("&Custom Order", 2182, True),
    ("De&lete Custom Order", 2183, False),
    None,
    ("&Pick Field...", 2422, False),
])

MODIFY_MENU = ("Modify", [
    ("Rotate &Clockwise", 2155, False),
    ("Rotate Co&unter-clockwise", 2156, False),
    ("&Automatic Rotation", 11014, False),
    None,
    ("Auto &Exposure", 2163, False),
    ("Restore &Original", 21485, False),
    None,
    ("Cop&y Develop Settings...", 21973, False),
    ("&Paste Develop Settings", 21974, False),
    # The develop presets, listed as the pop-up opens (its marker stands in for them).
    ("Develop Pre&sets", [(" ", 21078, False)]),
])

# The tool bar's Acquire button opens this pop-up; its marker stands for menu 421.
ACQUIRE_BUTTON_MENU = ("Acquire", [(" ", 2860, False)])

ACQUIRE_MENU = ("Acquire", [
    ("&Get Photos...", 2028, False),
    ("Import from &Folder...", 21654, False),
    ("Import from &Scanner...", 21655, False),
    ("Import from &Device...", 21656, False),
    None,
    ("Scanner &Wizard...", 2532, False),
    ("From &Mobile Phone...", 2538, False),
])

EDITORS_MENU = ("Editors", [
    ("&Default Editor", 2138, False),
    None,
    ("&Configure Editors...", 2184, False),
])


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    for number, menu in ((400, [GO_MENU, STYLES_MENU, ACQUIRE_BUTTON_MENU]), (412, [MODIFY_MENU]),
                         (413, [ARRANGE_MENU]), (419, [EDITORS_MENU]), (421, [ACQUIRE_MENU])):
        (bundle / "menus" / f"{number}.menu").write_bytes(struct.pack("<HH", 0, 0) + items(menu))


if __name__ == "__main__":
    main()
