#!/usr/bin/env python3
"""Writes the textures of the map and its objects: data/gfx/ ("white.tga" and
"striped.tga", the two ribbon textures every arrow path holds, "oceanBump.tga", the
ripples every water surface reads, the loading pictures and the loading text's
background, the map's event icons, base markers and province markers under
gfx/interface/mapicons/, the weather billboards' pictures under gfx/weather/) and
data/map/terrain/ (the terrain sheets, border and water border
textures, the colour maps, noise and water textures, one tree texture per tree type,
the rivers' body, ripple and mouth textures, and the waves' shore textures).

The terrain sheet holds TILES square tiles side by side, one per terrain priority
(0 sea, 1 grassland, 2 woods and hills, 3 mountains, 4 towns, 5 to 7 sand, snow and
spare); the terrain effect picks a pixel's tile from the quad's offset texture. A tree
texture has four rows (the atlas rows 0 to 3, dense to sparse), each with the four
slices of a tree from the top slice on the right, the left half for green trees and
the right half for snow-covered ones.

Our own pictures: run again to get the same bytes.

    python3 scripts/make-map-textures.py
"""
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TILES = 8
TILE = 32


def tga(width, height, pixels):
    """32-bit uncompressed TGA, top row first; pixels are (a, r, g, b) rows top first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for row in pixels:
        for a, r, g, b in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def dds(width, height, pixels):
    """One uncompressed A8R8G8B8 level, rows top first; pixels as for tga()."""
    header = bytearray(128)
    struct.pack_into('<4sIIIIII', header, 0, b'DDS ', 124, 0x100F, height, width, width * 4, 0)
    struct.pack_into('<I', header, 28, 1)
    struct.pack_into('<IIIIIIII', header, 76, 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    struct.pack_into('<I', header, 108, 0x1000)
    body = bytearray()
    for row in pixels:
        for a, r, g, b in row:
            body += bytes((b, g, r, a))
    return bytes(header) + bytes(body)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data)


def hash_noise(x, y, seed):
    """A value 0 to 1 for a lattice point, the same on every machine."""
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def smooth_noise(x, y, period, seed):
    """Value noise tiling every period lattice cells."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(ix, iy):
        return hash_noise(ix % period, iy % period, seed)
    top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx
    bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def clamp(value):
    return max(0, min(255, int(round(value))))


def noise_picture(size, seed, low, high, cells=8):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            v = 0.6 * smooth_noise(x * cells / size, y * cells / size, cells, seed) + \
                0.4 * smooth_noise(x * 2 * cells / size, y * 2 * cells / size, 2 * cells, seed + 1)
            value = clamp(low + (high - low) * v)
            row.append((255, value, value, value))
        rows.append(row)
    return rows


# Base colours of the terrain tiles by priority, and how rough each one is.
TILE_COLOURS = [
    (40, 80, 150, 0.10),    # 0 sea
    (120, 170, 80, 0.18),   # 1 grassland
    (50, 110, 55, 0.30),    # 2 woods and hills
    (130, 120, 115, 0.35),  # 3 mountains
    (150, 145, 140, 0.25),  # 4 towns
    (215, 195, 130, 0.15),  # 5 sand
    (235, 238, 245, 0.08),  # 6 snow
    (110, 140, 90, 0.20),   # 7 spare
]


def terrain_sheet(detail):
    """TILES tiles of TILE x TILE, side by side; detail 0 the closest band."""
    width, height = TILES * TILE, TILE
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            tile, tx = divmod(x, TILE)
            r, g, b, rough = TILE_COLOURS[tile]
            cells = 8 if detail == 0 else 4
            v = smooth_noise(tx * cells / TILE, y * cells / TILE, cells, 11 + tile) - 0.5
            fine = smooth_noise(tx * 16 / TILE, y * 16 / TILE, 16, 31 + tile) - 0.5
            amount = rough * (1.0 if detail == 0 else 0.5 if detail == 1 else 0.25)
            f = 1.0 + amount * (1.2 * v + (0.8 * fine if detail == 0 else 0.0))
            row.append((255, clamp(r * f), clamp(g * f), clamp(b * f)))
        rows.append(row)
    return width, height, rows


def border_texture(band):
    """A soft line across the middle rows (the borders of a province), thinner far out."""
    width, height = 64, 16
    rows = []
    for y in range(height):
        d = abs(y + 0.5 - height / 2) / (height / 2)
        alpha = clamp(255 * max(0.0, 1.0 - d * (1.5 + band)))
        rows.append([(alpha, 40, 35, 30)] * width)
    return width, height, rows


def river_body():
    """The rivers' look: u across (the banks fade out), v along; the first quarter is
    where a river rises and fades in from nothing, the rest the running river."""
    width, height = 32, 64
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        rise = min(1.0, v / 0.25)
        row = []
        for x in range(width):
            across = abs((x + 0.5) / width * 2 - 1)
            alpha = clamp(255 * rise * max(0.0, 1.0 - across ** 4) * (0.9 + 0.1 * smooth_noise(x / 8, y / 8, 8, 41)))
            light = 1.0 - 0.25 * across
            row.append((alpha, clamp(235 * light), clamp(245 * light), clamp(255 * light)))
        rows.append(row)
    return width, height, rows


def river_movement():
    """Ripples that tile both ways (grey), moved down the rivers by the effect."""
    size = 32
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            v = 0.5 + 0.35 * math.sin(2 * math.pi * (y / size * 2 + 0.15 * math.sin(2 * math.pi * x / size))) + \
                0.15 * (smooth_noise(x / 4, y / 4, 8, 43) - 0.5)
            value = clamp(255 * v)
            row.append((255, value, value, value))
        rows.append(row)
    return size, size, rows


RIVER_MOUTH_KINDS = 11
RIVER_MOUTH_COLUMN = 128


def river_exit():
    """The mouth pieces, one column of 128 texels per kind (0 to 10) side by side: the
    river (the middle half at v = 0) opens into the sea and fades out by v = 1, the
    later kinds more widely."""
    width, height = RIVER_MOUTH_KINDS * RIVER_MOUTH_COLUMN, 16
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        row = []
        for x in range(width):
            kind, column = divmod(x, RIVER_MOUTH_COLUMN)
            u = (column + 0.5) / RIVER_MOUTH_COLUMN
            half = 0.25 + 0.25 * v * (0.2 + 0.08 * kind)
            across = abs(u - 0.5) / half
            alpha = clamp(255 * (1.0 - v) * max(0.0, 1.0 - across ** 4))
            row.append((alpha, 225, 238, 252))
        rows.append(row)
    return width, height, rows


def tree_texture(green, snow_green):
    """Four rows of four slices (top slice on the right), green left, snowy right."""
    width, height = 128, 64
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for row in range(4):
        fullness = 1.0 - 0.18 * row
        for half in range(2):
            colour = green if half == 0 else snow_green
            for slice_index in range(4):
                # Slice 3 (the crown's top, smallest) sits at the right.
                radius = (0.45 - 0.08 * slice_index) * fullness
                left = half * 64 + slice_index * 16
                for y in range(16):
                    for x in range(16):
                        dx, dy = (x + 0.5) / 16 - 0.5, (y + 0.5) / 16 - 0.5
                        d = math.hypot(dx, dy)
                        if d > radius:
                            continue
                        shade = 0.75 + 0.25 * (1 - d / max(radius, 1e-6)) + 0.1 * (hash_noise(x, y, row) - 0.5)
                        r, g, b = colour
                        rows[row * 16 + y][left + x] = (255, clamp(r * shade), clamp(g * shade), clamp(b * shade))
    return width, height, rows


def colour_map(width, height, kind):
    """The map-wide tint: green at the middle latitudes, paler toward the poles (rows top
    first, the north at the top)."""
    rows = []
    for y in range(height):
        latitude = abs((y + 0.5) / height - 0.5) * 2
        row = []
        for x in range(width):
            v = smooth_noise(x * 8 / width, y * 4 / height, 8, 5) - 0.5
            if kind == 'land':
                row.append((255, clamp(205 + 40 * latitude + 30 * v), clamp(215 + 20 * latitude + 25 * v),
                            clamp(180 + 60 * latitude + 20 * v)))
            elif kind == 'political':
                row.append((255, clamp(235 + 15 * v), clamp(230 + 15 * v), clamp(215 + 15 * v)))
            else:
                row.append((255, clamp(30 + 30 * latitude + 12 * v), clamp(70 + 40 * latitude + 15 * v),
                            clamp(140 + 30 * latitude + 20 * v)))
        rows.append(row)
    return rows


# The icons of the air and naval map modes: a disc (a square for the bases) in the
# icon's colour with a white sign, on a transparent ground.
MAP_ICONS = (
    ('air_battle_icon', (220, 180, 40), 'cross'),
    ('air_bombed_us_icon', (200, 50, 40), 'down'),
    ('air_bombed_them_icon', (60, 160, 60), 'down'),
    ('large_air_base', (60, 100, 170), 'runway'),
    ('large_anti_air', (110, 110, 120), 'up'),
    ('naval_convoy_raided_icon', (200, 50, 40), 'wave'),
    ('naval_convoy_sunk_icon', (60, 160, 60), 'wave'),
    ('naval_raider_defended_icon', (60, 120, 200), 'bar'),
    ('naval_raider_attacked_icon', (230, 130, 40), 'cross'),
    ('large_naval_base', (30, 60, 120), 'anchor'),
)

# The province markers: the capital, the buildings shown on the map, the supply depot,
# the resources and the objectives (group 14 and 17 of the map).
PROVINCE_MARKERS = (
    ('capital', (230, 190, 40), 'star'),
    ('building_naval_base', (30, 60, 120), 'anchor'),
    ('building_air_base', (60, 100, 170), 'runway'),
    ('supply_depot', (150, 110, 60), 'box'),
    ('resource_oil', (40, 40, 40), 'drop'),
    ('resource_metal', (120, 130, 140), 'diamond'),
    ('resource_energy', (90, 60, 30), 'diamond'),
    ('resource_raremat', (150, 70, 170), 'diamond'),
    ('icon_objective_strip', (200, 40, 40), 'up'),
    ('allied_objective', (40, 120, 200), 'up'),
)


# The battle status markers: one frame a state, side by side (the player's side clearly
# ahead, even, clearly behind), crossed swords on green, yellow and red.
COMBAT_STATUS_COLOURS = ((60, 160, 60), (220, 180, 40), (200, 50, 40))


def combat_status(size):
    frames = [map_icon(colour, 'cross', size) for colour in COMBAT_STATUS_COLOURS]
    return [sum((frame[y] for frame in frames), []) for y in range(size)]


def map_icon(colour, sign, size=32):
    square = sign in ('runway', 'anchor', 'up', 'box')
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            inside = max(abs(u), abs(v)) < 0.85 if square else u * u + v * v < 0.85 * 0.85
            edge = max(abs(u), abs(v)) > 0.72 if square else u * u + v * v > 0.72 * 0.72
            if sign == 'cross':
                mark = abs(abs(u) - abs(v)) < 0.14 and abs(u) < 0.5
            elif sign == 'down':
                mark = (abs(u) < 0.1 and -0.5 < v < 0.2) or (0.0 < v < 0.5 and abs(u) < 0.5 - v and abs(u) > 0.3 - v)
            elif sign == 'up':
                mark = any(abs(u - c) < 0.07 for c in (-0.3, 0.0, 0.3)) and -0.5 < v < 0.4 - abs(u)
            elif sign == 'wave':
                mark = abs(v - 0.18 * math.sin(u * 6)) < 0.1 and abs(u) < 0.55
            elif sign == 'bar':
                mark = abs(v) < 0.12 and abs(u) < 0.5
            elif sign == 'star':
                angle = math.atan2(v, u)
                reach = 0.28 + 0.27 * (0.5 + 0.5 * math.cos(5 * (angle + math.pi / 2)))
                mark = math.hypot(u, v) < reach
            elif sign == 'box':
                mark = abs(u) < 0.45 and abs(v) < 0.4 and (abs(u) > 0.33 or abs(v) > 0.28 or abs(u - v) < 0.1)
            elif sign == 'drop':
                mark = (u * u + (v - 0.15) ** 2 < 0.12) or (v < 0.15 and abs(u) < 0.35 * (v + 0.55) and v > -0.55)
            elif sign == 'diamond':
                mark = abs(u) + abs(v) < 0.5
            elif sign == 'runway':
                mark = abs(u + v * 0.3) < 0.12 and abs(v) < 0.55
            else:  # anchor
                mark = (abs(u) < 0.08 and -0.5 < v < 0.45) or (abs(v + 0.35) < 0.07 and abs(u) < 0.3) or \
                       (abs(u * u + (v - 0.05) ** 2 - 0.16) < 0.06 and v > 0.2)
            if not inside:
                row.append((0, 0, 0, 0))
            elif edge:
                row.append((255, 20, 20, 20))
            elif mark:
                row.append((255, 250, 250, 250))
            else:
                row.append((235,) + colour)
        rows.append(row)
    return rows


def weather_pictures():
    """The weather billboards' pictures: (name, width, height, rows). A cloud of 128 x 64
    (grey, dark or pale), what falls out of it (rain streaks, snow flakes; the effect
    scrolls them down), two flashes of lightning, and a small cloud for the simple form."""
    def cloud(width, height, shade, seed):
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                u = (x + 0.5) / width * 2 - 1
                v = (y + 0.5) / height * 2 - 1
                puffs = max(1.0 - ((u - cx) ** 2 / rx + (v - cy) ** 2 / ry)
                            for cx, cy, rx, ry in ((-0.45, 0.15, 0.22, 0.5), (0.0, -0.1, 0.3, 0.7),
                                                   (0.45, 0.15, 0.22, 0.5), (0.0, 0.35, 0.6, 0.25)))
                edge = puffs + 0.25 * (smooth_noise(x / 8.0, y / 8.0, 16, seed) - 0.5)
                alpha = clamp(255 * max(0.0, min(1.0, edge * 3.0)))
                light = shade * (1.05 - 0.35 * max(0.0, v))
                row.append((alpha, clamp(light), clamp(light), clamp(light * 1.04)))
            rows.append(row)
        return rows

    def falling(width, height, kind):
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                if kind == 'rain':
                    lane = (x * 7 + (y // 2) * 3) % 23
                    on = lane < 2 and (x * 13 + y) % 9 < 6
                    row.append((170 if on else 0, 150, 180, 230))
                else:
                    on = ((x // 3) * 31 + (y // 3) * 17) % 29 == 0 and x % 3 < 2 and y % 3 < 2
                    row.append((230 if on else 0, 250, 250, 255))
            rows.append(row)
        return rows

    def lightning(width, height, offset):
        rows = []
        for y in range(height):
            path = width / 2 + offset + 10 * math.sin(y / 5.0 + offset)
            row = []
            for x in range(width):
                distance = abs(x - path)
                alpha = clamp(255 * max(0.0, 1.0 - distance / 2.5))
                row.append((alpha, 255, 250, 200))
            rows.append(row)
        return rows

    return [
        ('cloud', 128, 64, cloud(128, 64, 230, 1)),
        ('dark_cloud', 128, 64, cloud(128, 64, 130, 2)),
        ('pale_cloud', 128, 64, cloud(128, 64, 245, 3)),
        ('small_cloud', 64, 32, cloud(64, 32, 210, 4)),
        ('rain', 128, 64, falling(128, 64, 'rain')),
        ('snow', 128, 64, falling(128, 64, 'snow')),
        ('lightning1', 128, 64, lightning(128, 64, -12)),
        ('lightning2', 128, 64, lightning(128, 64, 14)),
    ]


def shore_textures():
    """The waves' four textures (rows top first, v = 0 the top row, out at sea): the foam
    (red a phase for each stretch of coast, alpha its density), the near mask (alpha
    over v: rising out at sea, gone before the middle of the land pixel), the crest's
    profile (alpha across the width: full at the crest, a long tail behind, a soft front)
    and the far outline (a band where the coast line lies)."""
    foam = []
    for y in range(64):
        row = []
        for x in range(64):
            phase = smooth_noise(x * 4 / 64, y * 4 / 64, 4, 21)
            density = 0.5 * smooth_noise(x * 8 / 64, y * 8 / 64, 8, 22) + \
                0.5 * smooth_noise(x * 16 / 64, y * 16 / 64, 16, 23)
            row.append((clamp(255 * density), clamp(255 * phase), 255, 255))
        foam.append(row)

    def ramp(v, low, high):
        return max(0.0, min(1.0, (v - low) / (high - low)))
    mask = []
    for y in range(32):
        v = (y + 0.5) / 32
        alpha = ramp(v, 0.0, 0.2) * (1.0 - ramp(v, 0.5, 0.7))
        mask.append([(clamp(255 * alpha), 255, 255, 255)] * 32)
    profile = []
    for y in range(4):
        row = []
        for x in range(64):
            b = (x + 0.5) / 64
            alpha = math.exp(-5.0 * b) if b < 0.92 else math.exp(-4.6) + (1 - math.exp(-4.6)) * (b - 0.92) / 0.08
            row.append((clamp(255 * alpha), 255, 255, 255))
        profile.append(row)
    outline = []
    for y in range(32):
        v = (y + 0.5) / 32
        alpha = max(0.0, 1.0 - abs(v - 0.6) / 0.12)
        outline.append([(clamp(255 * alpha), 255, 255, 255)] * 32)
    return (('shore.tga', 64, 64, foam), ('shore_alpha.tga', 32, 32, mask),
            ('shore_alpha_gradient.tga', 64, 4, profile), ('shore_alpha_outline.tga', 32, 32, outline))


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

    # The loading text's background: a dark band, softer at its ends.
    band = []
    for y in range(104):
        row = []
        for x in range(600):
            edge = min(x, 599 - x, y, 103 - y)
            alpha = clamp(200 * min(1.0, edge / 12.0))
            row.append((alpha, 16, 20, 28))
        band.append(row)
    write('data/gfx/load_textbg.dds', dds(600, 104, band))
    # The loading pictures: a dark sea under a pale sky with a hint of a coast, two tints.
    for number, (sky, sea) in enumerate((((60, 80, 110), (20, 40, 70)), ((90, 70, 60), (30, 40, 50))), start=1):
        rows = []
        for y in range(256):
            row = []
            for x in range(256):
                v = smooth_noise(x / 32, y / 32, 8, number) - 0.5
                horizon = 150 + 12 * math.sin(x / 40.0 + number)
                base = sky if y < horizon else sea
                shade = 1.0 + 0.25 * v - (0.3 * (y / 256) if y >= horizon else 0.2 * (1 - y / horizon))
                row.append((255, clamp(base[0] * shade), clamp(base[1] * shade), clamp(base[2] * shade)))
            rows.append(row)
        write('data/gfx/loadingscreens/load_%d.dds' % number, dds(256, 256, rows))

    for name, colour, sign in MAP_ICONS + PROVINCE_MARKERS:
        write('data/gfx/interface/mapicons/%s.tga' % name, tga(32, 32, map_icon(colour, sign)))
    write('data/gfx/interface/mapicons/combat_status.tga', tga(96, 32, combat_status(32)))
    for name, width, height, rows in weather_pictures():
        write('data/gfx/weather/%s.tga' % name, tga(width, height, rows))

    terrain = 'data/map/terrain/'
    for detail, name in enumerate(('texturesheet.tga', 'texturesheet2.tga', 'texturesheet3.tga')):
        width, height, rows = terrain_sheet(detail)
        write(terrain + name, tga(width, height, rows))
    for band, name in enumerate(('borders.tga', 'borders2.tga', 'borders3.tga', 'borders4.tga')):
        width, height, rows = border_texture(band)
        write(terrain + name, tga(width, height, rows))
    edge = [[(clamp(255 * max(0.0, 1 - y / 8.0)), 210, 230, 240) for x in range(32)] for y in range(32)]
    write(terrain + 'water_borders.tga', tga(32, 32, edge))
    diagonal = [[(clamp(255 * max(0.0, 1 - abs(x - y) / 6.0)), 210, 230, 240) for x in range(32)] for y in range(32)]
    write(terrain + 'water_diag_borders.tga', tga(32, 32, diagonal))
    # Normals of gentle waves (red and green the slopes, blue up).
    normals = []
    for y in range(64):
        row = []
        for x in range(64):
            sx = math.cos(2 * math.pi * (x / 64 + 2 * y / 64)) * 0.3
            sy = math.sin(2 * math.pi * (2 * x / 64 - y / 64)) * 0.3
            row.append((255, clamp(127.5 + 127 * sx), clamp(127.5 + 127 * sy), 230))
        normals.append(row)
    write(terrain + 'sea_normal.dds', dds(64, 64, normals))
    write(terrain + 'map_overlay_tile.dds', dds(64, 64, noise_picture(64, 3, 200, 255)))
    write(terrain + 'base.dds', dds(64, 64, noise_picture(64, 4, 170, 230)))
    write(terrain + 'colormap.dds', dds(256, 128, colour_map(256, 128, 'land')))
    write(terrain + 'colormap_political.dds', dds(256, 128, colour_map(256, 128, 'political')))
    write(terrain + 'colormap_water.dds', dds(256, 128, colour_map(256, 128, 'water')))
    stripes = [[(255 if ((x + y) // 4) % 2 == 0 else 0, 255, 255, 255) for x in range(16)] for y in range(16)]
    write(terrain + 'stripes.dds', dds(16, 16, stripes))
    write(terrain + 'terrainalpha.tga', tga(64, 64, noise_picture(64, 6, 0, 255)))
    write(terrain + 'noise-2d.dds', dds(64, 64, noise_picture(64, 7, 0, 255)))
    write(terrain + 'water_blur_20_pixels_tilable.dds', dds(64, 64, noise_picture(64, 8, 90, 170, 4)))
    write(terrain + 'water.dds', dds(64, 64, noise_picture(64, 9, 60, 120)))
    for name, picture, writer in (('river_body.tga', river_body, tga), ('river_movement.tga', river_movement, tga),
                                  ('river_exit.dds', river_exit, dds)):
        width, height, rows = picture()
        write(terrain + name, writer(width, height, rows))
    write(terrain + 'test_noise.dds', dds(64, 64, noise_picture(64, 10, 0, 255, 16)))
    write(terrain + 'noise_test2.dds', dds(64, 64, noise_picture(64, 12, 215, 255, 16)))
    for name, green, snow in (('pine', (30, 90, 45), (215, 225, 230)), ('oak', (60, 110, 40), (220, 220, 215)),
                              ('palm', (90, 140, 50), (200, 215, 200))):
        width, height, rows = tree_texture(green, snow)
        write(terrain + name + '.dds', dds(width, height, rows))
    for name, width, height, rows in shore_textures():
        write(terrain + name, tga(width, height, rows))


if __name__ == '__main__':
    main()
