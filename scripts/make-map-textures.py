#!/usr/bin/env python3
"""Writes the plain textures of the map's objects (data/gfx/): "white.tga" and
"striped.tga", the two ribbon textures every arrow path holds.

Our own pictures: run again to get the same bytes.

    python3 scripts/make-map-textures.py
"""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def tga(width, height, pixels):
    """32-bit uncompressed TGA, top row first; pixels are (a, r, g, b) rows top first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for row in pixels:
        for a, r, g, b in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data)


def main():
    white = (255, 255, 255, 255)
    write('data/gfx/white.tga', tga(4, 4, [[white] * 4 for _ in range(4)]))
    # Diagonal stripes, white over a half-transparent grey, 4 texels wide.
    grey = (128, 96, 96, 96)
    striped = [[white if ((x + y) // 4) % 2 == 0 else grey for x in range(16)] for y in range(16)]
    write('data/gfx/striped.tga', tga(16, 16, striped))


if __name__ == '__main__':
    main()
