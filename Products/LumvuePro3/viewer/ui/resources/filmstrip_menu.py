#!/usr/bin/env python3
"""Writes the filmstrip's context menu 27372 into the resource bundle: copy and paste of develop
settings, and the develop presets, whose placeholder the strip replaces with the presets of the
registry (or removes with the pop-up when there are none).

Run from the repository root: python3 Products/LumvuePro3/viewer/ui/resources/filmstrip_menu.py
"""
import struct
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from viewer_menu import items  # noqa: E402  (the viewer's menus are written the same way)

# The presets pop-up must stay the third entry: the strip finds it there.
STRIP_MENU = [
    ("Filmstrip", [
        ("&Copy Develop Settings...", 27223),
        ("&Paste Develop Settings", 27224),
        ("Develop P&resets", [
            ("(presets)", 0),
        ]),
    ]),
]


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    (bundle / "menus" / "27372.menu").write_bytes(struct.pack("<HH", 0, 0) + items(STRIP_MENU))


if __name__ == "__main__":
    main()
