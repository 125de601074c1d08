#!/usr/bin/env python3
"""Writes the plain textures of the map's objects (data/gfx/): "white.tga" and
"striped.tga", the two ribbon textures every arrow path holds, and "oceanBump.tga", the
ripples every water surface reads.

Our own pictures: run again to get the same bytes.

    python3 scripts/make-map-textures.py
"""
import math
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
    # Ripples: red and green hold the slopes across and along (128 is flat), blue the
    # height; the waves tile over the 32 texels.
    bump = []
    for y in range(32):
        row = []
        for x in range(32):
            u = 2 * math.pi * x / 32
            v = 2 * math.pi * y / 32
            dx = math.cos(u) * 0.6 + math.cos(u + 2 * v) * 0.4
            dy = math.cos(v) * 0.6 + math.cos(u + 2 * v) * 0.4
            height = math.sin(u) * 0.5 + math.sin(v) * 0.5
            row.append((255, int(round(127.5 + 127 * dx * 0.5)), int(round(127.5 + 127 * dy * 0.5)),
                        int(round(127.5 + 127 * height))))
        bump.append(row)
    write('data/gfx/oceanBump.tga', tga(32, 32, bump))


if __name__ == '__main__':
    main()
