#!/usr/bin/env python3
"""Writes the front end's background picture, data/gfx/interface/frontend_background.tga
and the same-stem .dds (which the game loads in place of the .tga), and, with
--fixtures, the small textures the graphics tests load (tests/fixtures/graphics/).

Our own pictures, made from a few gradients: run again to get the same bytes.

    python3 scripts/make-background.py [--fixtures]
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def tga(width, height, pixels, rle=False):
    """32-bit TGA, top row first; pixels are (a, r, g, b) rows top first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for row in pixels:
        if not rle:
            for a, r, g, b in row:
                body += bytes((b, g, r, a))
            continue
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 128 and row[x + run] == row[x]:
                run += 1
            a, r, g, b = row[x]
            if run > 1:
                body += bytes((0x80 | (run - 1), b, g, r, a))
                x += run
            else:
                body += bytes((0, b, g, r, a))
                x += 1
    return header + bytes(body)


def dds(width, height, levels, depth=1):
    """Uncompressed A8R8G8B8 DDS; levels is a list of (width, height, depth, pixels)."""
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8 | (0x20000 if len(levels) > 1 else 0) | (0x800000 if depth > 1 else 0)
    caps = 0x1000 | (0x400008 if len(levels) > 1 else 0) | (0x8 if depth > 1 else 0)
    caps2 = 0x200000 if depth > 1 else 0
    pixel_format = struct.pack('<IIIIIIII', 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack('<4sIIIIIII', b'DDS ', 124, flags, height, width, width * 4, depth if depth > 1 else 0,
                         len(levels))
    header += b'\0' * 44 + pixel_format + struct.pack('<IIIII', caps, caps2, 0, 0, 0)
    body = bytearray()
    for _, _, _, pixels in levels:
        for a, r, g, b in pixels:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data)


def background(width, height):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        r, g, b = int(24 + 40 * t), int(40 + 60 * (1 - t)), int(72 + 50 * (1 - t))
        # A lighter band a third of the way down, and a thin line under it.
        if height // 3 <= y < height // 3 + height // 16:
            r, g, b = r + 40, g + 40, b + 30
        elif y == height // 3 + height // 16 + 2:
            r, g, b = 200, 180, 120
        rows.append([(255, r, g, b)] * width)
    return rows


def skin(width, height, top, bottom, line):
    """A country's own background: a vertical gradient with a bright line along the top
    and a darker band every eighth of the way down."""
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        if y < 2:
            colour = line
        elif (y * 8 // height) % 2 == 1:
            colour = tuple(max(0, c - 12) for c in colour)
        rows.append([(255,) + colour] * width)
    return rows


def checker(size, cell, first, second):
    return [[first if ((x // cell) + (y // cell)) % 2 == 0 else second for x in range(size)] for y in range(size)]


def main():
    rows = background(256, 256)
    write('data/gfx/interface/frontend_background.tga', tga(256, 256, rows, rle=True))
    write('data/gfx/interface/frontend_background.dds',
          dds(256, 256, [(256, 256, 1, [p for row in rows for p in row])]))
    # Germany's own skins of the top bar and the country panels (stretched over the
    # backgrounds of GFX_topbar_bg and GFX_country_bg); the other countries have none.
    for name, width, height in (('topbar_GER', 256, 16), ('country_bg_GER', 128, 88)):
        rows = skin(width, height, (72, 72, 80), (32, 32, 36), (208, 176, 64))
        write('data/gfx/interface/skins/%s.dds' % name, dds(width, height, [(width, height, 1, [p for row in rows for p in row])]))
    if '--fixtures' not in sys.argv[1:]:
        return
    red, white, blue = (255, 255, 0, 0), (255, 255, 255, 255), (255, 0, 0, 255)
    # The .tga is 8 x 8 red and white; the same-stem .dds 16 x 16 blue and white with
    # its mip levels, so that a test can tell which file was read.
    write('tests/fixtures/graphics/checker.tga', tga(8, 8, checker(8, 2, red, white)))
    levels = []
    size = 16
    while size >= 1:
        cells = checker(size, max(1, size // 4), blue, white)
        levels.append((size, size, 1, [p for row in cells for p in row]))
        size //= 2
    write('tests/fixtures/graphics/checker.dds', dds(16, 16, levels))
    # A .tga without a .dds: 4 x 2, half-transparent green.
    write('tests/fixtures/graphics/alone.tga', tga(4, 2, [[(128, 0, 255, 0)] * 4] * 2))
    # A volume: 4 x 4 x 4, each slice one grey.
    slices = []
    for z in range(4):
        grey = 64 * z
        slices += [(255, grey, grey, grey)] * 16
    write('tests/fixtures/graphics/fog-VOLUME.dds', dds(4, 4, [(4, 4, 4, slices)], depth=4))


if __name__ == '__main__':
    main()
