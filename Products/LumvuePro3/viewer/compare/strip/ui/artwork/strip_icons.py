#!/usr/bin/env python3
"""Draws the comparison strip's state icons: the mark box (23038 unmarked, 23035 marked), the
modified mark (23048: a pencil), the tag (23090: a red label) and the ratings 1 to 5 (23091-23095:
a gold star over one pip per star). Icon groups of 16 and 32 pixels in the resource bundle
(docs/resources.md), with the status bar indicators' shapes and dark outline.
Usage: strip_icons.py <bundle folder, e.g. Resources/1033>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..', '..', '..', '..'))
_spec = importlib.util.spec_from_file_location('indicators', os.path.join(ROOT, 'Products', 'LumvuePro3', 'ui',
                                                                          'artwork', 'indicators.py'))
ind = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ind)
art = ind.art


def tag(size):
    """A label with its eyelet, red as the tagged state is elsewhere."""
    icon = ind.Icon(size)
    icon.fill(art.polygon([(1.5, 8), (6, 3), (14.5, 3), (14.5, 13), (6, 13)]), (210, 50, 45))
    icon.fill(art.disc(6, 8, 1.4), (250, 250, 252), outline=False)
    return icon.canvas


ICONS = [(23038, lambda n: ind.tag_box(n, False)), (23035, lambda n: ind.tag_box(n, True)), (23048, ind.edited),
         (23090, tag)] + [(23090 + k, lambda n, k=k: ind.rating(n, k)) for k in range(1, 6)]


if __name__ == '__main__':
    ind.write_groups(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'Resources', '1033'), ICONS)
