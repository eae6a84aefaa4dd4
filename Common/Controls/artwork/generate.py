#!/usr/bin/env python3
"""Draws the controls' artwork that is loaded by number, deterministically from shapes, and
writes it as resource-bundle files (docs/resources.md): icon groups, bitmaps and cursors in
1033/, and seeds for the readers' fuzz targets. Usage: generate.py <artwork folder> <corpus folder>
"""
import math
import os
import struct
import sys

SAMPLES = 4  # per axis, for the coverage of shape edges


def coverage(inside, x, y):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


class Canvas:
    """Straight-alpha RGBA pixels, top row first."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(background) for _ in range(width * height)]

    def fill(self, inside, colour):
        r, g, b = colour
        for y in range(self.height):
            for x in range(self.width):
                a = coverage(inside, x, y)
                if a == 0:
                    continue
                p = self.pixels[y * self.width + x]
                # OVER with straight alpha.
                out_a = a + p[3] / 255 * (1 - a)
                mix = lambda s, d: round((s * a + d * p[3] / 255 * (1 - a)) / out_a) if out_a else 0
                self.pixels[y * self.width + x] = [mix(r, p[0]), mix(g, p[1]), mix(b, p[2]), round(out_a * 255)]


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[i - 1]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                result = not result
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# ---- Pictures, drawn at any size ----

def chevron(size, up):
    c = Canvas(size, size)
    s = size / 16
    c.fill(disc(8 * s, 8 * s, 7.5 * s), (250, 250, 252))
    c.fill(ring(8 * s, 8 * s, 7.5 * s, 1.0 * s), (120, 130, 150))
    for dy in (-2.5, 1.5):
        y0, y1 = (8 + dy + 2) * s, (8 + dy) * s
        if not up:
            y0, y1 = (8 + dy) * s, (8 + dy + 2) * s
        c.fill(union(segment(4.5 * s, y0, 8 * s, y1, 1.6 * s), segment(8 * s, y1, 11.5 * s, y0, 1.6 * s)),
               (40, 70, 140))
    return c


def zoom(size, plus):
    c = Canvas(size, size)
    s = size / 16
    c.fill(disc(6.5 * s, 6.5 * s, 5.5 * s), (235, 242, 255))
    c.fill(ring(6.5 * s, 6.5 * s, 5.5 * s, 1.4 * s), (60, 60, 70))
    c.fill(segment(10.5 * s, 10.5 * s, 14.5 * s, 14.5 * s, 2.6 * s), (60, 60, 70))
    c.fill(box(4 * s, 5.8 * s, 9 * s, 7.2 * s), (20, 90, 30) if plus else (150, 30, 20))
    if plus:
        c.fill(box(5.8 * s, 4 * s, 7.2 * s, 9 * s), (20, 90, 30))
    return c


def select_marker(size, selected):
    """The easy-select strip's marker: an empty ring, filled with a tick when selected."""
    c = Canvas(size, size)
    s = size / 16
    c.fill(disc(8 * s, 8 * s, 6 * s), (70, 130, 210) if selected else (250, 250, 252))
    c.fill(ring(8 * s, 8 * s, 6 * s, 1.2 * s), (40, 80, 150) if selected else (130, 135, 150))
    if selected:
        c.fill(union(segment(5 * s, 8.2 * s, 7.2 * s, 10.4 * s, 1.7 * s),
                     segment(7.2 * s, 10.4 * s, 11 * s, 5.8 * s, 1.7 * s)), (255, 255, 255))
    return c


def thumb(width, height, dragging):
    c = Canvas(width, height)
    w, h = width, height
    shape = polygon([(0.5, 0.5), (w - 0.5, 0.5), (w - 0.5, h * 0.65), (w / 2, h - 0.5), (0.5, h * 0.65)])
    c.fill(shape, (70, 100, 170) if dragging else (150, 160, 180))
    c.fill(polygon([(1.5, 1.5), (w - 1.5, 1.5), (w - 1.5, h * 0.6), (w / 2, h - 2.5), (1.5, h * 0.6)]),
           (120, 150, 220) if dragging else (225, 230, 240))
    return c


def groove_top(height):
    """A slider tall enough for a caption keeps its groove below the caption's line."""
    return height - 6.5 if height >= 24 else height / 2 - 2.5


def channel(width, height, active):
    c = Canvas(width, height, (0, 0, 0, 0))
    top = groove_top(height)
    c.fill(box(2, top, width - 2, top + 5), (120, 120, 130))
    c.fill(box(3, top + 1, width - 3, top + 4), (90, 140, 230) if active else (235, 235, 240))
    return c


def tinted_channel(width, height, active, hue, dark):
    """A horizontal groove, or a vertical scale on the left for the upright sliders' channels."""
    c = Canvas(width, height, (60, 60, 64, 255) if dark else (236, 236, 236, 255))
    fill = tuple(int(v * (0.55 if active else 0.9) + (0 if active else 25)) for v in hue)
    if height > 30:
        c.fill(box(4, 2, 11, height - 2), (110, 110, 120))
        c.fill(box(5, 3, 10, height - 3), fill)
    else:
        top = groove_top(height)
        c.fill(box(2, top, width - 2, top + 5), (110, 110, 120))
        c.fill(box(3, top + 1, width - 3, top + 4), fill)
    return c


def slider_art(bundle):
    """The channels of the parameter slider's looks, each id in its own tint, and the upright thumbs."""
    looks = [  # channel, active channel, width, height, dark
        (3608, 3606, 105, 16, False), (3610, 3609, 105, 17, False), (3612, 3611, 105, 17, False),
        (3618, 3619, 170, 24, False), (3624, 3625, 170, 17, False), (7023, 7022, 170, 24, False),
        (7025, 7024, 170, 24, False), (7027, 7026, 170, 24, False), (3626, 3626, 24, 101, False),
        (7040, 7040, 220, 35, False), (7041, 7041, 220, 35, False), (7039, 7039, 220, 35, False),
        (7042, 7042, 105, 35, False), (7043, 7043, 170, 24, True), (7044, 7044, 170, 24, True),
        (7045, 7046, 170, 24, True), (7047, 7048, 105, 24, True), (7049, 7053, 170, 24, True),
        (7051, 7055, 170, 24, True), (7050, 7054, 170, 24, True), (7052, 7056, 170, 24, True)]
    looks += [(n, n, 105, 35, False) for n in list(range(19013, 19021)) + [7029, 7030, 7031, 7032, 7033, 7034,
                                                                           7035, 7036, 7037]]
    for channel_id, active_id, width, height, dark in looks:
        hue = ((channel_id * 53) % 200 + 40, (channel_id * 97) % 200 + 40, (channel_id * 29) % 200 + 40)
        write(os.path.join(bundle, 'bitmaps', f'{channel_id}.bmp'),
              bitmap(tinted_channel(width, height, False, hue, dark), 24))
        if active_id != channel_id:
            write(os.path.join(bundle, 'bitmaps', f'{active_id}.bmp'),
                  bitmap(tinted_channel(width, height, True, hue, dark), 24))
    for number, dragging in ((3628, False), (3629, True)):
        # The corner is cut: the slider takes the top-left pixel's colour as the see-through one.
        c = Canvas(16, 9)
        c.fill(polygon([(1.5, 0.5), (11, 0.5), (15.5, 4.5), (11, 8.5), (0.5, 8.5), (0.5, 1.5)]),
               (70, 100, 170) if dragging else (150, 160, 180))
        write(os.path.join(bundle, 'bitmaps', f'{number}.bmp'), bitmap(c, 24))


def truetype_mark():
    c = Canvas(15, 12, (255, 255, 255, 255))
    c.fill(union(box(0, 0, 9, 2), box(3.5, 0, 5.5, 9)), (128, 128, 128))
    c.fill(union(box(5, 3, 14, 5), box(8.5, 3, 10.5, 12)), (0, 0, 0))
    return c


def resize_cursor():
    c = Canvas(32, 32)
    arrow = union(polygon([(2, 16), (9, 9), (9, 13.5), (23, 13.5), (23, 9), (30, 16), (23, 23), (23, 18.5),
                           (9, 18.5), (9, 23)]))
    c.fill(arrow, (255, 255, 255))
    inner = polygon([(4, 16), (8, 12), (8, 14.5), (24, 14.5), (24, 12), (28, 16), (24, 20), (24, 17.5), (8, 17.5),
                     (8, 20)])
    c.fill(inner, (0, 0, 0))
    return c


def hand_cursor(grabbing):
    """The image views' panning hand: fingers spread when open, curled into a fist when grabbing."""
    c = Canvas(32, 32)
    if grabbing:
        fingers = [segment(x, 12, x, 15, 4.2) for x in (10.5, 14.5, 18.5, 22.5)]
    else:
        fingers = [segment(10.5, 7, 10.5, 17, 4.2), segment(14.5, 4.5, 14.5, 16, 4.2),
                   segment(18.5, 5, 18.5, 16, 4.2), segment(22.5, 8, 22.5, 17, 4.2)]
    thumb_ = segment(7, 17, 10, 22, 4.2)
    palm = polygon([(8.4, 14), (24.6, 14), (24.6, 21), (21, 27.5), (12, 27.5), (8.4, 22)])
    outline = union(palm, thumb_, *fingers)
    c.fill(lambda x, y: any(outline(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))), (0, 0, 0))
    c.fill(outline, (255, 255, 255))
    return c


def cross_cursor():
    """The selection cursor: a thin cross with a gap at the hot spot."""
    c = Canvas(32, 32)
    arms = union(box(15, 3, 17, 13), box(15, 19, 17, 29), box(3, 15, 13, 17), box(19, 15, 29, 17))
    c.fill(lambda x, y: any(arms(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))), (255, 255, 255))
    c.fill(arms, (0, 0, 0))
    return c


def magnifier_cursor():
    """Inside a selection and with the zoom tool: a magnifier, hot spot at the lens's centre."""
    c = Canvas(32, 32)
    c.fill(disc(12, 12, 10), (255, 255, 255))
    c.fill(segment(19, 19, 28, 28, 6), (255, 255, 255))
    c.fill(disc(12, 12, 8.5), (235, 242, 255))
    c.fill(ring(12, 12, 8.5, 2), (0, 0, 0))
    c.fill(segment(19, 19, 27, 27, 4), (0, 0, 0))
    return c


# ---- File formats ----

def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def dib_header(width, height, bits, colours=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0, colours, 0)


def mask_rows(c):
    out = b''
    for y in reversed(range(c.height)):
        bits = 0
        row = bytearray(row_bytes(c.width, 1))
        for x in range(c.width):
            if c.pixels[y * c.width + x][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        out += bytes(row)
    return out


def image_32(c):
    """BMP-form icon image: 32-bit straight-alpha pixels, bottom-up, and its mask."""
    rows = b''.join(bytes(b for p in c.pixels[y * c.width:(y + 1) * c.width] for b in (p[2], p[1], p[0], p[3]))
                    for y in reversed(range(c.height)))
    return dib_header(c.width, c.height * 2, 32) + rows + mask_rows(c)


def image_8(c):
    """An 8-bit image on a 6x6x6 colour cube, so that a reader must not pick it for 32 bits."""
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)] + [(0, 0, 0)] * 40
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in cube)
    rows = b''
    for y in reversed(range(c.height)):
        row = bytearray(row_bytes(c.width, 8))
        for x in range(c.width):
            p = c.pixels[y * c.width + x]
            row[x] = (round(p[0] / 51) * 36 + round(p[1] / 51) * 6 + round(p[2] / 51)) if p[3] >= 128 else 0
        rows += bytes(row)
    return dib_header(c.width, c.height * 2, 8) + palette + rows + mask_rows(c)


def directory(file_type, entries):
    """An .ico (1) or .cur (2) file; entries are (canvas, image bytes, field 1, field 2)."""
    out = struct.pack('<HHH', 0, file_type, len(entries))
    offset = 6 + 16 * len(entries)
    for c, data, first, second in entries:
        out += struct.pack('<BBBBHHII', c.width % 256, c.height % 256, 0, 0, first, second, len(data), offset)
        offset += len(data)
    return out + b''.join(e[1] for e in entries)


def icon_group(draw, sizes):
    entries = []
    for size in sizes:
        c = draw(*size)
        entries.append((c, image_32(c), 1, 32))
    small = draw(*sizes[0])
    entries.insert(0, (small, image_8(small), 1, 8))
    return directory(1, entries)


def cursor(c, hot_x, hot_y):
    return directory(2, [(c, image_32(c), hot_x, hot_y)])


def bitmap(c, bits):
    rows = b''
    for y in reversed(range(c.height)):
        row = bytearray()
        for p in c.pixels[y * c.width:(y + 1) * c.width]:
            row += bytes((p[2], p[1], p[0], p[3]) if bits == 32 else (p[2], p[1], p[0]))
        rows += bytes(row) + b'\0' * (row_bytes(c.width, bits) - len(row))
    header = dib_header(c.width, c.height, bits)
    return struct.pack('<HIHHI', 0x4D42, 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


def bitmap_8(c, top_down=False):
    """An 8-bit palette bitmap on the colour cube; top-down when asked."""
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in cube)
    order = range(c.height) if top_down else reversed(range(c.height))
    rows = b''
    for y in order:
        row = bytearray(row_bytes(c.width, 8))
        for x in range(c.width):
            p = c.pixels[y * c.width + x]
            row[x] = round(p[0] / 51) * 36 + round(p[1] / 51) * 6 + round(p[2] / 51)
        rows += bytes(row)
    header = dib_header(c.width, -c.height if top_down else c.height, 8, len(cube))
    offset = 14 + len(header) + len(palette)
    return struct.pack('<HIHHI', 0x4D42, offset + len(rows), 0, 0, offset) + header + palette + rows


def bitmap_v5(c):
    """A 32-bit bitmap with a 124-byte header, as newer writers make them."""
    plain = bitmap(c, 32)
    header = plain[14:54]
    v5 = struct.pack('<I', 124) + header[4:] + b'\0' * (124 - 40)
    offset = 14 + len(v5)
    rows = plain[54:]
    return struct.pack('<HIHHI', 0x4D42, offset + len(rows), 0, 0, offset) + v5 + rows


def toolbar(width, height, commands):
    return struct.pack('<HHHH', 1, width, height, len(commands)) + b''.join(struct.pack('<H', c) for c in commands)


def menu(items):
    """items: (flags, command or None for a popup, text)."""
    out = struct.pack('<HH', 0, 0)
    for flags, command, text in items:
        out += struct.pack('<H', flags)
        if command is not None:
            out += struct.pack('<H', command)
        out += text.encode('utf-16-le') + b'\0\0'
    return out


MF_POPUP, MF_END = 0x10, 0x80


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main(artwork, corpus):
    bundle = os.path.join(artwork, '1033')
    icons = {
        3600: lambda w, h: chevron(w, False),
        3601: lambda w, h: chevron(w, True),
        3620: lambda w, h: zoom(w, True),
        3621: lambda w, h: zoom(w, False),
        315: lambda w, h: select_marker(w, True),
        316: lambda w, h: select_marker(w, False),
    }
    for number, draw in icons.items():
        write(os.path.join(bundle, 'icons', f'{number}.ico'), icon_group(draw, [(16, 16), (32, 32)]))
    for number, dragging in ((7049, True), (7050, False)):
        write(os.path.join(bundle, 'icons', f'{number}.ico'),
              icon_group(lambda w, h, d=dragging: thumb(w, h, d), [(9, 16)]))
    write(os.path.join(bundle, 'bitmaps', '3602.bmp'), bitmap(channel(170, 24, False), 32))
    write(os.path.join(bundle, 'bitmaps', '3603.bmp'), bitmap(channel(170, 24, True), 32))
    write(os.path.join(bundle, 'bitmaps', '3604.bmp'), bitmap(thumb(11, 24, False), 32))
    write(os.path.join(bundle, 'bitmaps', '3605.bmp'), bitmap(thumb(11, 24, True), 32))
    write(os.path.join(bundle, 'bitmaps', '7012.bmp'), bitmap(truetype_mark(), 24))
    slider_art(bundle)
    write(os.path.join(bundle, 'cursors', '7004.cur'), cursor(resize_cursor(), 16, 16))
    write(os.path.join(bundle, 'cursors', '3201.cur'), cursor(hand_cursor(True), 16, 16))
    write(os.path.join(bundle, 'cursors', '3202.cur'), cursor(hand_cursor(False), 16, 16))
    write(os.path.join(bundle, 'cursors', '3203.cur'), cursor(cross_cursor(), 16, 16))
    write(os.path.join(bundle, 'cursors', '3204.cur'), cursor(magnifier_cursor(), 12, 12))

    # Seeds for the readers: the bundle's files and small samples of the other kinds.
    for kind, folder in (('IconImage', 'icons'), ('IconImage', 'cursors'), ('Bitmap', 'bitmaps')):
        for name in sorted(os.listdir(os.path.join(bundle, folder))):
            with open(os.path.join(bundle, folder, name), 'rb') as f:
                write(os.path.join(corpus, kind, name), f.read())
    write(os.path.join(corpus, 'Bitmap', 'chevron-24.bmp'), bitmap(chevron(16, True), 24))
    write(os.path.join(corpus, 'Bitmap', 'zoom-8.bmp'), bitmap_8(zoom(16, True)))
    write(os.path.join(corpus, 'Bitmap', 'zoom-8-top-down.bmp'), bitmap_8(zoom(16, False), top_down=True))
    write(os.path.join(corpus, 'Bitmap', 'chevron-v5.bmp'), bitmap_v5(chevron(16, False)))
    write(os.path.join(corpus, 'ToolBar', 'four.toolbar'), toolbar(16, 15, [100, 101, 0, 102]))
    write(os.path.join(corpus, 'Menu', 'nested.menu'), menu([
        (MF_POPUP, None, '&File'), (0, 100, '&Open\tCtrl+O'), (0, 0, ''),
        (MF_POPUP, None, '&Recent'), (MF_END, 103, 'one.jpg'), (MF_END, 101, 'E&xit'),
        (MF_POPUP | MF_END, None, '&Help'), (MF_END, 102, '&About')]))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
