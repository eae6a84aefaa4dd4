#!/usr/bin/env python3
"""Draws the fast viewer's artwork that is loaded by number and writes its menus, as resource-bundle
files of 1033/ (docs/resources.md): the frame icon 128, the About box's picture 127, the tool-bar strips 131 and 133 (24 by 24
images on magenta, the colour the bars mask), the themed menus' glyphs 605 and 606 (black on white),
and the menus 4401 (the frame's menu bar) and 4402 (the view's pop-up menu). Shapes and file writers are the controls' generator's.
Usage: generate.py <artwork folder>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'controls_art', os.path.join(HERE, '..', '..', '..', 'Common', 'Controls', 'artwork', 'generate.py'))
art = importlib.util.module_from_spec(spec)
spec.loader.exec_module(art)

MAGENTA = (255, 0, 255, 255)
INK = (40, 72, 128)
ACCENT = (214, 120, 32)
RED = (196, 48, 40)
# The tool bars are dark: their shapes are drawn light.
BAR_INK = (130, 176, 232)
BAR_RED = (232, 72, 60)


def frame_icon(w, h, mat=None):
    """A picture in a frame: a mountain under a sun; on a mat of the colour given, else on nothing."""
    s = w / 32
    c = art.Canvas(w, h)
    if mat:
        c.fill(art.box(0, 0, w, h), mat)
    c.fill(art.box(2 * s, 5 * s, 30 * s, 27 * s), INK)
    c.fill(art.box(4 * s, 7 * s, 28 * s, 25 * s), (232, 240, 250))
    c.fill(art.disc(21 * s, 12 * s, 3 * s), ACCENT)
    c.fill(art.polygon([(4 * s, 25 * s), (12 * s, 13 * s), (18 * s, 20 * s), (21 * s, 17 * s), (28 * s, 25 * s)]),
           (64, 128, 72))
    return c


def arrow(c, x0, left):
    d = 1 if left else -1
    cx = x0 + 12
    c.fill(art.polygon([(cx - 7 * d, 12), (cx + 1 * d, 4), (cx + 1 * d, 9), (cx + 7 * d, 9), (cx + 7 * d, 15),
                        (cx + 1 * d, 15), (cx + 1 * d, 20)]), BAR_INK)


def rotate(c, x0, left):
    cx, cy = x0 + 12, 13
    c.fill(art.ring(cx, cy, 8, 2.5), BAR_INK)
    # The ring opens at the top, where the arrow head sits: those pixels are cleared again.
    gap = art.box(cx - 3 if left else cx, 2, cx + 3 if not left else cx, 9)
    for y in range(c.height):
        for x in range(c.width):
            if gap(x + 0.5, y + 0.5):
                c.pixels[y * c.width + x] = [0, 0, 0, 0]
    head = cx + 3 if left else cx - 3
    c.fill(art.polygon([(head, 1), (head, 10), (head + (-5 if left else 5), 5.5)]), BAR_INK)


def magnifier(c, x0, plus):
    cx, cy = x0 + 10, 10
    c.fill(art.ring(cx, cy, 7, 2.2), BAR_INK)
    c.fill(art.segment(cx + 5, cy + 5, cx + 11, cy + 11, 3.2), BAR_INK)
    c.fill(art.box(cx - 4, cy - 1, cx + 4, cy + 1), ACCENT)
    if plus:
        c.fill(art.box(cx - 1, cy - 4, cx + 1, cy + 4), ACCENT)


def cross(c, x0):
    c.fill(art.segment(x0 + 5, 5, x0 + 19, 19, 3.5), BAR_RED)
    c.fill(art.segment(x0 + 19, 5, x0 + 5, 19, 3.5), BAR_RED)


def open_in(c, x0):
    c.fill(art.box(x0 + 3, 6, x0 + 17, 20), BAR_INK)
    c.fill(art.box(x0 + 5, 8, x0 + 15, 18), (232, 240, 250))
    c.fill(art.polygon([(x0 + 12, 3), (x0 + 22, 3), (x0 + 22, 13)]), ACCENT)
    c.fill(art.segment(x0 + 10, 15, x0 + 19, 6, 2.5), ACCENT)


def strip(count, draws):
    c = art.Canvas(24 * count, 24)
    for i, draw in enumerate(draws):
        draw(c, 24 * i)
    # The mask is a colour, so there is no partial alpha: a pixel at least half covered keeps its
    # shape's colour, every other one is magenta (blending the edges into magenta would leave a
    # purple fringe on the dark bars).
    for p in c.pixels:
        if p[3] < 128:
            p[:] = list(MAGENTA)
        p[3] = 255
    return c


def glyph(width, height, shape):
    """A menu glyph: black where the shape is, white elsewhere (the colour is painted through it)."""
    c = art.Canvas(width, height)
    c.fill(shape, (0, 0, 0))
    for p in c.pixels:
        p[:] = [0, 0, 0, 255] if p[3] >= 128 else [255, 255, 255, 255]
    return c


MF_POPUP, MF_END = art.MF_POPUP, art.MF_END
SEPARATOR = (0, 0, '')


def menu_4401():
    wallpaper = [(MF_POPUP, None, 'Set as &Wallpaper'), (0, 4403, '&Tiled\tCtrl+Shift+W'),
                 (0, 4404, '&Centred\tCtrl+Shift+Alt+W'), (0, 32772, '&Scaled to the Screen\tCtrl+Alt+W'),
                 (MF_END, 4405, '&Restore Previous\tCtrl+R')]
    file_items = [(0, 4427, '&Open...\tCtrl+O'), (0, 4416, '&Save As...\tCtrl+S'), (0, 4400, '&Print...\tCtrl+P'),
                  SEPARATOR] + wallpaper + [SEPARATOR, (0, 32778, '&Delete\tDel'), SEPARATOR,
                                            (MF_END, 4412, 'E&xit\tEsc')]
    edit_items = [(0, 4414, '&Copy\tCtrl+C'), SEPARATOR, (0, 32797, 'Rotate &Left\tCtrl+Alt+Left'),
                  (0, 32796, 'Rotate &Right\tCtrl+Alt+Right'), SEPARATOR,
                  (0, 32804, 'Open in &Lumvue Pro\tEnter'), (MF_END, 32815, 'Open in Lumvue Pro as a &Plain File')]
    view_items = [(0, 4417, '&Previous Image\tLeft'), (0, 4418, '&Next Image\tRight'), (0, 4420, '&First Image\tHome'),
                  (0, 4421, '&Last Image\tEnd'), SEPARATOR, (0, 4407, 'Zoom &In\t+'), (0, 4406, 'Zoom &Out\t-'),
                  (0, 4408, '&Actual Size'), (0, 32803, '&Fit to Window'), SEPARATOR,
                  (0, 4415, 'F&ull Screen\tF'), (0, 4410, 'Re&fresh\tF5'), SEPARATOR, (0, 32795, '&Tool Bar'),
                  (MF_END, 32788, '&Status Bar')]
    tools_items = [(0, 32802, '&Options...\tAlt+O'), (MF_END, 32800, '&File Associations...')]
    help_items = [(0, 4426, '&Help\tF1'), SEPARATOR, (MF_END, 106, '&About Glimvex...')]
    return ([(MF_POPUP, None, '&File')] + file_items + [(MF_POPUP, None, '&Edit')] + edit_items +
            [(MF_POPUP, None, '&View')] + view_items + [(MF_POPUP, None, '&Tools')] + tools_items +
            [(MF_POPUP | MF_END, None, '&Help')] + help_items)


def menu_4402():
    return ([(MF_POPUP | MF_END, None, 'View')] +
            [(0, 4417, '&Previous Image'), (0, 4418, '&Next Image'), (0, 4420, '&First Image'),
             (0, 4421, '&Last Image'), SEPARATOR, (0, 4407, 'Zoom &In'), (0, 4406, 'Zoom &Out'),
             (0, 4415, 'F&ull Screen'), SEPARATOR, (0, 4414, '&Copy'), (0, 32797, 'Rotate &Left'),
             (0, 32796, 'Rotate &Right'), (0, 32801, 'Open in &Lumvue Pro'), (0, 32778, '&Delete'), SEPARATOR,
             (MF_END, 4412, '&Close')])


def main(artwork):
    bundle = os.path.join(artwork, '1033')
    art.write(os.path.join(bundle, 'icons', '128.ico'), art.icon_group(frame_icon, [(16, 16), (32, 32), (48, 48)]))
    first = strip(7, [lambda c, x: arrow(c, x, True), lambda c, x: arrow(c, x, False),
                      lambda c, x: rotate(c, x, True), lambda c, x: rotate(c, x, False),
                      lambda c, x: magnifier(c, x, True), lambda c, x: magnifier(c, x, False), cross])
    art.write(os.path.join(bundle, 'bitmaps', '131.bmp'), art.bitmap(first, 24))
    # The About box's picture: the frame icon large.
    art.write(os.path.join(bundle, 'bitmaps', '127.bmp'), art.bitmap(frame_icon(96, 96, (200, 204, 210)), 24))
    second = strip(3, [lambda c, x: None, open_in, open_in])
    art.write(os.path.join(bundle, 'bitmaps', '133.bmp'), art.bitmap(second, 24))
    # The themed menus' check mark and submenu arrow.
    check = lambda x, y: art.segment(1.5, 6, 4.5, 9, 2.2)(x, y) or art.segment(4.5, 9, 10.5, 2.5, 2.2)(x, y)
    art.write(os.path.join(bundle, 'bitmaps', '605.bmp'), art.bitmap(glyph(12, 12, check), 24))
    art.write(os.path.join(bundle, 'bitmaps', '606.bmp'),
              art.bitmap(glyph(8, 9, art.polygon([(2, 0.5), (6.5, 4.5), (2, 8.5)])), 24))
    art.write(os.path.join(bundle, 'menus', '4401.menu'), art.menu(menu_4401()))
    art.write(os.path.join(bundle, 'menus', '4402.menu'), art.menu(menu_4402()))


if __name__ == '__main__':
    main(sys.argv[1])
