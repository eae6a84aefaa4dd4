#!/usr/bin/env python3
"""Writes the photo frame's about-box logo (bitmap 136, 64 x 64, 32-bit with alpha) into its bundle
from the program's own icon, the same way as the main program's logo is written.

Run from the repository root: python3 Products/Framoria/artwork/about_logo.py
"""
import importlib.util
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location(
    'main_logo', HERE / '..' / '..' / 'LumvuePro3' / 'app' / 'ui' / 'resources' / 'about_logo.py')
logo = importlib.util.module_from_spec(spec)
spec.loader.exec_module(logo)

LOGO = 136
ICON = HERE / '..' / '..' / 'LumvuePro3' / 'desktop' / 'icons' / 'framoria.svg'


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else 'Resources/1033/Framoria')
    (bundle / 'bitmaps').mkdir(exist_ok=True)
    (bundle / 'bitmaps' / f'{LOGO}.bmp').write_bytes(logo.bitmap(logo.rgba_rows(ICON)))


if __name__ == '__main__':
    main()
