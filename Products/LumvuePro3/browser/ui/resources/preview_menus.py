#!/usr/bin/env python3
"""Writes the preview pane's menus into the resource bundle: 404 (the pane's zoom) and 21288 (the
info area's histogram channels and photo fields).

Run from the repository root: python3 Products/LumvuePro3/browser/ui/resources/preview_menus.py
"""
import struct
import sys
from pathlib import Path

MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_END = 0x8, 0x800, 0x10, 0x80

PANE_MENU = [
    ("Preview", [
        ("&Fit to Pane", 2120),
        ("&Actual Size (100%)", 2121),
        ("&Half Size (50%)", 2122),
        ("&Quarter Size (25%)", 2123),
        ("&Eighth Size (12.5%)", 2124),
    ]),
]

INFO_MENU = [
    ("Info", [
        ("&Grey Only", 21293),
        ("&Colours", 21294),
        ("&All Channels", 21295),
        None,
        ("Photo &Fields...", 21296),
    ]),
]


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def items(entries):
    out = b""
    for i, entry in enumerate(entries):
        last = MF_END if i == len(entries) - 1 else 0
        if entry is None:
            out += struct.pack("<HH", MF_SEPARATOR | last, 0) + text("")
        elif isinstance(entry[1], list):
            out += struct.pack("<H", MF_POPUP | last) + text(entry[0]) + items(entry[1])
        else:
            # A third element, when true, marks a command that shows a tick.
            ticked = MF_CHECKED if len(entry) > 2 and entry[2] else 0
            out += struct.pack("<HH", last | ticked, entry[1]) + text(entry[0])
    return out


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    for number, menu in ((404, PANE_MENU), (21288, INFO_MENU)):
        (bundle / "menus" / f"{number}.menu").write_bytes(struct.pack("<HH", 0, 0) + items(menu))


if __name__ == "__main__":
    main()
