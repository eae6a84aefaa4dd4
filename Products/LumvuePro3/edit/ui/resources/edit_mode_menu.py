#!/usr/bin/env python3
"""Writes the edit-mode page's menus into the resource bundle: 27252, the tool tree (one top-level
item per tab, one popup per captioned group, one command per link), and 27253, the page's menu
button. A text's "&" is shown as it stands on the page (the tree is not a menu anyone opens).

Run from the repository root: python3 Products/LumvuePro3/edit/ui/resources/edit_mode_menu.py
"""
import struct
import sys
from pathlib import Path

MF_POPUP, MF_END = 0x10, 0x80

# (text, command) or (text, [items]) or None for a separator.
TOOLS = [
    ("Adjust", [
        # Each link named after the exposure page its command opens (the page's filter table):
        # 27239 the brightness, contrast and fill light page, 27236 the levels, 27245 the
        # curves and 27237 the automatic exposure.
        ("Exposure", [
            ("Brightness and Contrast", 27239),
            ("Levels", 27236),
            ("Curves", 27245),
            ("Automatic Exposure", 27237),
            None,
            ("Local Contrast", 27246),
        ]),
        # Each link named after the colour page its command opens: 27283 the hue, saturation and
        # lightness page, 27284 the red, green and blue balance, 27289 the colour cast, 27290 the
        # automatic colour, 27288 the channel mixer, 27378 the advanced HSL and 27319 the colour
        # temperature (offered only while its switch exists).
        ("Colour", [
            ("Hue and Saturation", 27283),
            ("Colour Balance", 27284),
            ("Colour Cast", 27289),
            ("Automatic Colour", 27290),
            ("Channel Mixer", 27288),
            ("Advanced HSL", 27378),
            ("Colour Temperature", 27319),
        ]),
        ("Detail", [
            ("Sharpen", 27292),
            ("Blur", 27250),
            ("Noise", 27294),
        ]),
    ]),
    ("Retouch", [
        ("Repair", [
            ("Red-eye", 27314),
            ("Repair Brush", 27315),
            ("Selections", 27249),
        ]),
        ("Text & Frames", [
            ("Text Bubble", 27244),
            ("Watermark", 27243),
            None,
            ("Borders", 27242),
            ("Frames", 27241),
        ]),
        ("Effects", [
            ("Effects Browser", 27317),
            ("User-Defined Filter", 27318),
        ]),
    ]),
    ("Geometry", [
        ("Crop & Size", [
            ("Crop", 27299),
            ("Resize", 27300),
            ("Pixel Format", 27313),
        ]),
        ("Rotate", [
            ("Rotate", 27295),
            ("Flip", 27296),
            None,
            ("Perspective", 27297),
            ("Lens Distortion", 27298),
        ]),
    ]),
]

# The menu button's menu: its first popup is what the button opens.
PAGE_MENU = [
    ("Page", [
        ("Save &As...", 27224),
        ("Send a &Reduced Copy", 27228),
        ("&Save", 27398),
    ]),
]


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def items(entries):
    out = b""
    for i, entry in enumerate(entries):
        last = MF_END if i == len(entries) - 1 else 0
        if entry is None:
            out += struct.pack("<HH", last, 0) + text("")
        elif isinstance(entry[1], list):
            out += struct.pack("<H", MF_POPUP | last) + text(entry[0]) + items(entry[1])
        else:
            out += struct.pack("<HH", last, entry[1]) + text(entry[0])
    return out


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    for number, menu in ((27252, TOOLS), (27253, PAGE_MENU)):
        (bundle / "menus" / f"{number}.menu").write_bytes(struct.pack("<HH", 0, 0) + items(menu))


if __name__ == "__main__":
    main()
