#!/usr/bin/env python3
"""Draws the built-in logo that the batch image overlay stamps when its picture is "[Lumvue]",
icon group 26979 of 128 pixels in the resource bundle (docs/resources.md): a lens of blue rings
with a light centre on a transparent ground, its edge soft, so that the alpha channel the overlay
splits off carries real shades. The shapes, sampling and writers are the controls' artwork
generator's; every run writes the same bytes.
Usage: logo.py <bundle folder, e.g. Resources/1033>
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

ICON_ID = 26979
OUTER = (18, 52, 120)
MIDDLE = (36, 110, 200)
INNER = (120, 190, 240)
LIGHT = (250, 250, 255)


def logo(width, height):
    c = art.Canvas(width, height)
    cx, cy = width / 2, height / 2
    r = min(width, height) / 2 - 2
    c.fill(art.disc(cx, cy, r), OUTER)
    c.fill(art.disc(cx, cy, r * 0.78), MIDDLE)
    c.fill(art.disc(cx, cy, r * 0.52), INNER)
    # The highlight of the lens, up and to the left of its centre.
    c.fill(art.disc(cx - r * 0.18, cy - r * 0.18, r * 0.2), LIGHT)
    # Three aperture blades across the rings.
    for dx, dy in ((0, -1), (0.87, 0.5), (-0.87, 0.5)):
        c.fill(art.segment(cx + dx * r * 0.55, cy + dy * r * 0.55, cx + dx * r * 0.9, cy + dy * r * 0.9, 3), LIGHT)
    # Half the ground shows through the ring's rim, for a soft edge in the alpha channel.
    for i, p in enumerate(c.pixels):
        x, y = i % width + 0.5, i // width + 0.5
        if (x - cx) ** 2 + (y - cy) ** 2 > (r * 0.9) ** 2:
            p[3] = p[3] // 2
    return c


def main(bundle):
    art.write(os.path.join(bundle, 'icons', f'{ICON_ID}.ico'), art.icon_group(logo, [(128, 128)]))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'))
