#!/usr/bin/env python3
"""Writes the photo frame's menus into its bundle (docs/framoria.md): the tray icon's menu 130 and
a frame's context menu 132, each one popup. Usage: menus.py <bundle folder>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'controls_art', os.path.join(HERE, '..', '..', '..', 'Common', 'Controls', 'artwork', 'generate.py'))
art = importlib.util.module_from_spec(spec)
spec.loader.exec_module(art)

SEPARATOR = (0, 0, '')


def popup(title, items):
    *first, (flags, command, text) = items
    return [(art.MF_POPUP | art.MF_END, None, title)] + first + [(flags | art.MF_END, command, text)]


def tray_menu():
    return popup('Tray', [(0, 32772, '&About Framoria...'), (0, 32773, '&New Frame'),
                          (0, 32774, '&Bring Frames to Top'), SEPARATOR, (0, 32776, 'E&xit')])


def frame_menu():
    return popup('Frame', [(0, 32778, '&Next Picture'), (0, 32779, '&Pause'), (0, 32780, 'P&revious Picture'),
                           SEPARATOR, (0, 32781, '&View'), (0, 32782, '&Browse'),
                           (0, 32789, '&View in Glimvex'), (0, 32790, '&Show in Lumvue Pro'),
                           (0, 32783, 'Set as &Wallpaper'), SEPARATOR, (0, 32784, 'New &Frame'),
                           (0, 32785, '&Options...'), (0, 32786, '&Close Frame'), SEPARATOR,
                           (0, 32788, '&About Framoria...'), (0, 32787, 'E&xit')])


def main(bundle):
    art.write(os.path.join(bundle, 'menus', '130.menu'), art.menu(tray_menu()))
    art.write(os.path.join(bundle, 'menus', '132.menu'), art.menu(frame_menu()))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
