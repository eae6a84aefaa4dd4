#!/usr/bin/env python3
"""Draws the photo frame's shipped themes, deterministically from shapes, and writes each as a
theme folder: its INI file and its textures as PNG files with straight alpha (docs/framoria.md).
"Ebony" (dark wood, a soft shadow in the alpha, buttons), "Silver" (brushed grey, rounded corners,
buttons, a background texture) and "Paper" (a white card without buttons: its frames borrow the
default theme's). Shapes are the controls' generator's.
Usage: generate.py <themes folder>
"""
import importlib.util
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'controls_art', os.path.join(HERE, '..', '..', '..', 'Common', 'Controls', 'artwork', 'generate.py'))
art = importlib.util.module_from_spec(spec)
spec.loader.exec_module(art)

CORNER = 40        # corner textures are CORNER x CORNER
EDGE = 16          # border textures are this long along their edge (they tile); the last tile of a
                   # side may reach this far into the next corner, short of its rounding
INNER = 36         # distance from the outer edge at which the picture begins: the borders' depth
OVERLAP = CORNER - INNER   # the corners' offsets: the picture reaches this far under them
BUTTON = 28


def png(width, height, pixels):
    """An 8-bit RGBA PNG of straight-alpha pixels, top row first."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for p in pixels[y * width:(y + 1) * width]:
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in p))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def noise(*values):
    """A repeatable value in [0, 1) for integer coordinates."""
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 1274126177) & 0xFFFFFFFF
    return (h & 0xFFFF) / 65536


def shade(colour, factor):
    return tuple(max(0, min(255, c * factor)) for c in colour)


class Look:
    """How a frame's band looks at a distance d from its outer edge and a place along it."""

    def __init__(self, shadow, band):
        self.shadow = shadow   # the outer pixels' (colour, alpha) from d
        self.band = band       # the frame's colour from d and the place along the edge

    def pixel(self, d, along):
        if d >= INNER:
            return (0, 0, 0, 0)   # under the picture
        shadow = self.shadow(d)
        if shadow is not None:
            return shadow
        return self.band(d, along) + (255,)


def ebony_band(d, along):
    # Grain runs along the edge and wavers a little; a light bevel outside, a dark one inside.
    grain = 0.5 + 0.5 * math.sin((d + 1.6 * math.sin(2 * math.pi * along / EDGE)) * 1.3)
    base = shade((58, 36, 24), 0.75 + 0.35 * grain + 0.12 * noise(d, along))
    if d < 9:
        base = shade(base, 1.35)
    elif d >= INNER - 3:
        base = shade(base, 0.55)
    return base


def ebony_shadow(d):
    # A soft shadow that fades out over the outer six pixels.
    if d < 6:
        return (0, 0, 0, 120 * ((d + 1) / 7) ** 2)
    return None


def silver_band(d, along):
    # Brushed metal: fine streaks along the edge, a rounded profile across it.
    profile = 0.82 + 0.22 * math.sin(math.pi * (d - 2) / (INNER - 2))
    streak = 0.9 + 0.1 * noise(d, 7) + 0.04 * noise(d, along // 4 % (EDGE // 4))
    base = shade((176, 180, 188), profile * streak)
    if d >= INNER - 2:
        base = shade(base, 0.6)
    return base


def silver_shadow(d):
    if d < 2:
        return (40, 40, 48, 90 + 80 * d)
    return None


def paper_band(d, along):
    base = shade((250, 249, 244), 0.97 + 0.03 * noise(d, along))
    if d in (3, INNER - 4):
        base = (200, 198, 190)
    return base


def paper_shadow(d):
    if d < 3:
        return (0, 0, 0, 50 + 30 * d)
    return None


LOOKS = {
    'Ebony': Look(ebony_shadow, ebony_band),
    'Silver': Look(silver_shadow, silver_band),
    'Paper': Look(paper_shadow, paper_band),
}


def corner(look, flip_x, flip_y, radius):
    """The top-left corner, mirrored: d is the distance to the nearer outer edge, rounded off
    outside the corner's radius."""
    pixels = []
    for y in range(CORNER):
        for x in range(CORNER):
            cx = CORNER - 1 - x if flip_x else x
            cy = CORNER - 1 - y if flip_y else y
            d = min(cx, cy)
            if radius and cx < radius and cy < radius:
                d = radius - math.hypot(radius - cx - 0.5, radius - cy - 0.5)
                if d < 0:
                    pixels.append((0, 0, 0, 0))
                    continue
                d = int(d)
            pixels.append(look.pixel(d, cx + cy))
    return CORNER, CORNER, pixels


def border(look, side):
    """A border piece that tiles along its edge, INNER deep: nothing of it is transparent towards
    the picture, so a tile that reaches into a corner leaves no hole there."""
    horizontal = side in ('top', 'bottom')
    width, height = (EDGE, INNER) if horizontal else (INNER, EDGE)
    pixels = []
    for y in range(height):
        for x in range(width):
            if side == 'left':
                d, along = x, y
            elif side == 'right':
                d, along = INNER - 1 - x, y
            elif side == 'top':
                d, along = y, x
            else:
                d, along = INNER - 1 - y, x
            pixels.append(look.pixel(d, along))
    return width, height, pixels


def linen(size=64):
    """Silver's background: a light linen weave that tiles."""
    pixels = []
    for y in range(size):
        for x in range(size):
            v = 232 + 10 * math.sin(2 * math.pi * x / 8) * math.sin(2 * math.pi * y / 8) + 6 * noise(x, y)
            pixels.append((v, v, v + 4, 255))
    return size, size, pixels


def glyph(kind, s):
    """The shape of a button's sign on a BUTTON-sized face, `s` its scale."""
    c = BUTTON / 2
    if kind == 'Previous':
        return art.union(art.box(c - 7 * s, c - 6 * s, c - 5 * s, c + 6 * s),
                         art.polygon([(c + 6 * s, c - 6 * s), (c + 6 * s, c + 6 * s), (c - 5 * s, c)]))
    if kind == 'Next':
        return art.union(art.box(c + 5 * s, c - 6 * s, c + 7 * s, c + 6 * s),
                         art.polygon([(c - 6 * s, c - 6 * s), (c - 6 * s, c + 6 * s), (c + 5 * s, c)]))
    if kind == 'Play':
        return art.polygon([(c - 4 * s, c - 7 * s), (c - 4 * s, c + 7 * s), (c + 7 * s, c)])
    if kind == 'Pause':
        return art.union(art.box(c - 6 * s, c - 6 * s, c - 2 * s, c + 6 * s),
                         art.box(c + 2 * s, c - 6 * s, c + 6 * s, c + 6 * s))
    return art.union(art.segment(c - 5 * s, c - 5 * s, c + 5 * s, c + 5 * s, 3 * s),
                     art.segment(c - 5 * s, c + 5 * s, c + 5 * s, c - 5 * s, 3 * s))


def button(kind, state, face, ink):
    """A round button: Hover lighter, Down darker and one pixel lower."""
    canvas = art.Canvas(BUTTON, BUTTON)
    shift = 1 if state == 'Down' else 0
    factor = {'Normal': 1.0, 'Hover': 1.3, 'Down': 0.75}[state]
    canvas.fill(art.disc(BUTTON / 2, BUTTON / 2 + shift, BUTTON / 2 - 1), shade(face, factor))
    canvas.fill(art.ring(BUTTON / 2, BUTTON / 2 + shift, BUTTON / 2 - 1, 1.5), shade(face, factor * 0.6))
    sign = glyph(kind, 0.9)
    canvas.fill(lambda x, y: sign(x, y - shift), ink)
    # A face that lets a little of the picture through.
    for p in canvas.pixels:
        p[3] = round(p[3] * 0.9)
    return BUTTON, BUTTON, canvas.pixels


BUTTONS = ('Previous', 'Pause', 'Play', 'Next', 'Close')
THEMES = {
    # name: (corner radius, shadow shift, button face and ink or None, background)
    'Ebony': (0, (0, 0), ((70, 44, 28), (236, 196, 120)), None),
    'Silver': (14, (1, 1), ((150, 154, 164), (32, 36, 44)), linen),
    'Paper': (0, (0, 0), None, None),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def theme(folder, name):
    radius, (shift_x, shift_y), buttons, background = THEMES[name]
    look = LOOKS[name]
    here = os.path.join(folder, name)
    pieces = {
        'tl.png': corner(look, False, False, radius), 'tr.png': corner(look, True, False, radius),
        'bl.png': corner(look, False, True, radius), 'br.png': corner(look, True, True, radius),
    }
    for side in ('left', 'top', 'right', 'bottom'):
        pieces[side + '.png'] = border(look, side)
    if background:
        pieces['background.png'] = background()
    if buttons:
        for kind in BUTTONS:
            for state in ('Normal', 'Down', 'Hover'):
                pieces[kind.lower() + '-' + state.lower() + '.png'] = button(kind, state, *buttons)
    for file, (width, height, pixels) in pieces.items():
        write(os.path.join(here, file), png(width, height, pixels))
    lines = ['[Info]', f'styleName={name}', f'ShadowshiftX={shift_x}', f'ShadowshiftY={shift_y}',
             f'ButtonsInclude={1 if buttons else 0}']
    if background:
        lines.append('BkTexture=background.png')
    lines += ['', '[FrameCorner]', f'Topleft={OVERLAP},{OVERLAP},tl.png', 'Topright=tr.png', 'Bottomleft=bl.png',
              f'Bottomright={OVERLAP},{OVERLAP},br.png', '', '[FrameBorder]', 'left=left.png', 'top=top.png',
              'right=right.png', 'bottom=bottom.png']
    if buttons:
        for kind in BUTTONS:
            lines += ['', f'[{kind}]'] + [f'{state}={kind.lower()}-{state.lower()}.png'
                                          for state in ('Normal', 'Down', 'Hover')]
    write(os.path.join(here, name + '.ini'), ('\r\n'.join(lines) + '\r\n').encode('ascii'))


def main(folder):
    for name in THEMES:
        theme(folder, name)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
