#!/usr/bin/env python3
"""Writes the pictures of the interface's sample data: the loading pictures and the
first loading screen (data/gfx/loadingscreens/), the sprites of data/interface/*.gfx
(data/gfx/interface/), and the atlas of the loading texts' bitmap font
(data/gfx/fonts/pixelfont.tga) from the small pixel font below.

Our own pictures and our own font: run again to get the same bytes.

    python3 scripts/make-interface-pictures.py
"""
import math
import os
import re
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A 5 x 7 pixel font, one string of 7 rows per character ('#' set); lower case letters
# use the upper case shapes.
GLYPHS = {
    ' ': ['.....'] * 7,
    '0': ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'D': ['###..', '#..#.', '#...#', '#...#', '#...#', '#..#.', '###..'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.####'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'J': ['..###', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '#.#.#', '.#.#.'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    '.': ['.....', '.....', '.....', '.....', '.....', '.##..', '.##..'],
    ',': ['.....', '.....', '.....', '.....', '.##..', '..#..', '.#...'],
    ':': ['.....', '.##..', '.##..', '.....', '.##..', '.##..', '.....'],
    '!': ['..#..', '..#..', '..#..', '..#..', '..#..', '.....', '..#..'],
    '?': ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'],
    '-': ['.....', '.....', '.....', '#####', '.....', '.....', '.....'],
    '+': ['.....', '..#..', '..#..', '#####', '..#..', '..#..', '.....'],
    "'": ['..#..', '..#..', '.#...', '.....', '.....', '.....', '.....'],
    '(': ['...#.', '..#..', '.#...', '.#...', '.#...', '..#..', '...#.'],
    ')': ['.#...', '..#..', '...#.', '...#.', '...#.', '..#..', '.#...'],
    '/': ['.....', '....#', '...#.', '..#..', '.#...', '#....', '.....'],
    '%': ['##..#', '##.#.', '...#.', '..#..', '.#...', '.#.##', '#..##'],
    '&': ['.##..', '#..#.', '.##..', '.#...', '#.#.#', '#..#.', '.##.#'],
}
for letter in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ':
    GLYPHS[letter.lower()] = GLYPHS[letter]

CELL = 8
COLUMNS = 16
FIRST_CHAR = 32


def tga(width, height, pixels):
    """32-bit run-length TGA, top row first; pixels are (a, r, g, b) rows top first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 10, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for row in pixels:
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


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data)


def atlas():
    """16 cells a row from character 32 on, 128 x 128; glyphs white on transparent."""
    size = 128
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for char, rows in GLYPHS.items():
        cell = ord(char) - FIRST_CHAR
        left = (cell % COLUMNS) * CELL + 1
        top = (cell // COLUMNS) * CELL
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == '#':
                    pixels[top + y][left + x] = (255, 255, 255, 255)
    return tga(size, size, pixels)


def picture(width, height, top, bottom, stripe):
    """A vertical gradient with a lighter stripe every 32 rows."""
    pixels = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        if y % 32 < 2:
            colour = tuple(min(255, c + stripe) for c in colour)
        pixels.append([(255,) + colour] * width)
    return tga(width, height, pixels)


def framed(width, height, fill, frame):
    """A flat picture with a two-pixel frame."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            row.append((255,) + (frame if edge else fill))
        pixels.append(row)
    return tga(width, height, pixels)


def framed_sheet(frame_width, height, fills, frame):
    """Framed pictures side by side, one fill colour each: the frames of a map text's
    background (the text is rendered over each frame in turn). A fill of None is a frame
    left clear (alpha 0), frame and all: a mark that shows nothing."""
    rows = []
    for y in range(height):
        row = []
        for x in range(frame_width * len(fills)):
            fx = x % frame_width
            edge = fx < 2 or y < 2 or fx >= frame_width - 2 or y >= height - 2
            fill = fills[x // frame_width]
            row.append((0, 0, 0, 0) if fill is None else (255,) + (frame if edge else fill))
        rows.append(row)
    return tga(frame_width * len(fills), height, rows)


def button_sheet(frame_size, colours):
    """Frames side by side, each a filled button whose four corner triangles are
    transparent (alpha 0), so that pixel-exact hit tests miss the rounded corners. The
    middle, under the button's label, is opaque: a click there must press the button."""
    width = frame_size * len(colours)
    pixels = []
    for y in range(frame_size):
        row = []
        for x in range(width):
            fx = x % frame_size
            fill = colours[x // frame_size]
            corner = min(fx, frame_size - 1 - fx) + min(y, frame_size - 1 - y) < 6
            rim = fx < 3 or y < 3 or fx >= frame_size - 3 or y >= frame_size - 3
            if corner:
                row.append((0, 0, 0, 0))
            elif rim:
                row.append((255,) + tuple(min(255, c + 80) for c in fill))
            else:
                row.append((255,) + fill)
        pixels.append(row)
    return tga(width, frame_size, pixels)


def tile_box(frame_width, height, colours, border, middle_alpha=224):
    """Frames side by side for a nine-part box: a border of `border` pixels in a light
    colour with a transparent outer pixel, a darker checked middle (nearly opaque, or as
    opaque as `middle_alpha` says)."""
    width = frame_width * len(colours)
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            fx = x % frame_width
            fill = colours[x // frame_width]
            outer = fx == 0 or y == 0 or fx == frame_width - 1 or y == height - 1
            edge = fx < border or y < border or fx >= frame_width - border or y >= height - border
            if outer:
                row.append((0, 0, 0, 0))
            elif edge:
                row.append((255,) + tuple(min(255, c + 96) for c in fill))
            else:
                shade = 16 if (fx // 4 + y // 4) % 2 else 0
                row.append((middle_alpha,) + tuple(min(255, c + shade) for c in fill))
        pixels.append(row)
    return tga(width, height, pixels)


def tooltip_box(size, fill, edge):
    """A square for a nine-part box behind the tooltips' texts: a one-pixel edge in a
    light colour around a dark, nearly opaque fill."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            border = x == 0 or y == 0 or x == size - 1 or y == size - 1
            row.append((255,) + edge if border else (224,) + fill)
        pixels.append(row)
    return tga(size, size, pixels)


def minimap_picture(width, height):
    """A small world: sea with two continents of land, for the minimap."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            u, v = x / width, y / height
            west = ((u - 0.28) / 0.2) ** 2 + ((v - 0.45) / 0.32) ** 2 < 1.0
            east = ((u - 0.68) / 0.26) ** 2 + ((v - 0.4) / 0.26) ** 2 < 1.0
            south = ((u - 0.62) / 0.1) ** 2 + ((v - 0.78) / 0.14) ** 2 < 1.0
            land = west or east or south
            row.append((255,) + ((96, 128, 64) if land else (32, 64, 112)))
        pixels.append(row)
    return tga(width, height, pixels)


def night_overlay(frame_width, height, frames):
    """Frames side by side for the minimap: the night side of the world, half its width,
    moving one frame an hour; dark and half transparent, with a softer band at dusk."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(frame_width * frames):
            frame, fx = divmod(x, frame_width)
            phase = (fx / frame_width + frame / frames) % 1.0
            if phase < 0.45:
                row.append((144, 0, 0, 24))
            elif phase < 0.5:
                row.append((72, 0, 0, 24))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return tga(frame_width * frames, height, pixels)


def progress_sheet(frame_width, height, frames, fill, empty):
    """Bars side by side: frame i filled to i percent of its width (full past 100),
    inside a one-pixel frame, for a share shown in whole percent."""
    return steps_sheet(frame_width, height, frames, 100, fill, empty, 1)


def padded_sheet(frame_width, picture_width, height, fills, frame):
    """Framed pictures of picture_width, each at the left of a frame of frame_width whose
    rest is transparent, so that the sheet's width can be a power of two."""
    rows = []
    for y in range(height):
        row = []
        for x in range(frame_width * len(fills)):
            fx = x % frame_width
            if fx >= picture_width:
                row.append((0, 0, 0, 0))
                continue
            edge = fx < 2 or y < 2 or fx >= picture_width - 2 or y >= height - 2
            row.append((255,) + (frame if edge else fills[x // frame_width]))
        rows.append(row)
    return tga(frame_width * len(fills), height, rows)


def speed_sheet(frame_width, height, frames):
    """The game speed's frames side by side: frame 1 a red bar (paused), frame n + 2 n + 1
    green steps rising from the left (speeds 0 to 4), the rest empty; each framed."""
    rows = []
    for y in range(height):
        row = []
        for x in range(frame_width * frames):
            frame, fx = divmod(x, frame_width)
            edge = fx == 0 or y == 0 or fx == frame_width - 1 or y == height - 1
            if edge:
                row.append((255, 200, 176, 96))
            elif frame == 0:
                row.append((255, 176, 32, 32) if 4 <= y < height - 4 and 4 <= fx < frame_width - 4 else (255, 32, 32, 40))
            else:
                step = (fx - 2) // 6
                lit = 0 <= step < frame and (fx - 2) % 6 < 4 and y >= height - 3 - (step + 1) * 2
                row.append((255, 64, 200, 64) if lit and frame <= 5 else (255, 32, 32, 40))
        rows.append(row)
    return tga(frame_width * frames, height, rows)


# The alert icons of the playing screen (interface/alerts.gfx, "GFX_" + the alert's
# key): a ground colour and a mark each, in the order of the alerts' numbers.
ALERTS = [
    ('alert_country_at_war', (152, 40, 32), 'swords'),
    ('alert_deployable_units', (48, 112, 56), 'division'),
    ('alert_troops_in_foreign_territory', (168, 104, 32), 'flag'),
    ('alert_revoltrisk_in_provinces', (112, 24, 24), 'exclamation'),
    ('alert_can_invite_to_faction', (40, 72, 144), 'plus'),
    ('alert_resource_panic', (176, 144, 24), 'down'),
    ('alert_possible_law', (104, 56, 136), 'lines'),
    ('alert_free_tech_slots', (32, 128, 144), 'bulb'),
    ('alert_wasted_ic', (96, 96, 104), 'gear'),
    ('alert_tech_far_ahead', (24, 112, 104), 'chevrons'),
    ('alert_lack_of_troops', (136, 64, 40), 'minus_division'),
    ('alert_bad_supply', (128, 88, 48), 'crate'),
    ('alert_national_decisions', (168, 136, 48), 'check'),
    ('alert_mobilized_in_peace', (72, 104, 136), 'helmet'),
    ('alert_victory_conditions', (184, 152, 32), 'star'),
    ('alert_allied_objectives', (56, 120, 72), 'target'),
]


def alert_mark(mark, fx, fy):
    """Whether the point (fx, fy, fractions of the icon's inner square) lies on the
    alert's mark."""
    dx, dy = fx - 0.5, fy - 0.5
    r = (dx * dx + dy * dy) ** 0.5
    if mark == 'swords':
        return (abs(fx - fy) < 0.09 or abs(fx + fy - 1) < 0.09) and 0.1 < fy < 0.9
    if mark in ('division', 'minus_division'):
        box = (abs(dx) < 0.4 and abs(dy) < 0.28) and not (abs(dx) < 0.32 and abs(dy) < 0.2)
        cross = abs(dx) < 0.32 and abs(dy) < 0.2 and (abs(dx * 0.64 - dy) < 0.05 or abs(dx * 0.64 + dy) < 0.05)
        if mark == 'division':
            return box or cross
        return box or (abs(dy) < 0.06 and abs(dx) < 0.22)
    if mark == 'flag':
        return (0.22 < fx < 0.3 and 0.1 < fy < 0.9) or (0.3 <= fx < 0.8 and 0.12 < fy < 0.48)
    if mark == 'exclamation':
        return abs(dx) < 0.08 and (0.1 < fy < 0.62 or 0.74 < fy < 0.9)
    if mark == 'plus':
        return (abs(dx) < 0.08 and abs(dy) < 0.36) or (abs(dy) < 0.08 and abs(dx) < 0.36)
    if mark == 'down':
        return (abs(dx) < 0.08 and 0.1 < fy < 0.6) or (0.5 <= fy < 0.9 and abs(dx) < 0.9 - fy)
    if mark == 'lines':
        return abs(dx) < 0.34 and any(abs(fy - line) < 0.05 for line in (0.25, 0.42, 0.59, 0.76))
    if mark == 'bulb':
        return (((fx - 0.5) ** 2 + (fy - 0.4) ** 2) ** 0.5 < 0.26) or (abs(dx) < 0.1 and 0.62 < fy < 0.88)
    if mark == 'gear':
        teeth = r < 0.42 and (int((fx + fy) * 6) % 2 == 0 or int((fx - fy + 1) * 6) % 2 == 0)
        return (0.14 < r < 0.3) or (0.3 <= r < 0.42 and teeth)
    if mark == 'chevrons':
        return any(abs((0.32 - abs(dy)) * 0.7 - (fx - start)) < 0.07 and abs(dy) < 0.32 for start in (0.15, 0.45))
    if mark == 'crate':
        box = abs(dx) < 0.36 and abs(dy) < 0.36 and not (abs(dx) < 0.28 and abs(dy) < 0.28)
        return box or (abs(fx - fy) < 0.06 and abs(dx) < 0.36)
    if mark == 'check':
        return (abs(fy - 0.55 - (fx - 0.2)) < 0.08 and 0.18 < fx < 0.42) or \
               (abs(fy - 0.78 + (fx - 0.4) * 1.2) < 0.08 and 0.38 < fx < 0.86)
    if mark == 'helmet':
        dome = ((fx - 0.5) ** 2 + ((fy - 0.62) * 1.2) ** 2) ** 0.5 < 0.36 and fy < 0.62
        return dome or (abs(fy - 0.66) < 0.05 and abs(dx) < 0.44)
    if mark == 'star':
        import math
        angle = math.atan2(dy, dx)
        limit = 0.2 + 0.22 * abs(math.cos(2.5 * angle - math.pi / 4))
        return r < limit
    if mark == 'target':
        return r < 0.1 or 0.2 < r < 0.28 or 0.36 < r < 0.43
    return False


def alert_sheet(size, ground, mark):
    """Four frames of size x size in the button states' order (up, down, over,
    disable): a rounded button of the alert's ground colour with a light rim and the
    alert's mark in white (grey when disabled), the pressed frame darker."""
    shades = [0, -32, 32, None]
    rows = []
    for y in range(size):
        row = []
        for x in range(size * 4):
            frame, fx = divmod(x, size)
            shade = shades[frame]
            fill = (88, 88, 88) if shade is None else tuple(max(0, min(255, c + shade)) for c in ground)
            corner = min(fx, size - 1 - fx) + min(y, size - 1 - y) < 5
            rim = fx < 2 or y < 2 or fx >= size - 2 or y >= size - 2
            inner = 4 <= fx < size - 4 and 4 <= y < size - 4
            on_mark = inner and alert_mark(mark, (fx - 4) / (size - 9.0), (y - 4) / (size - 9.0))
            if corner:
                row.append((0, 0, 0, 0))
            elif rim:
                row.append((255,) + tuple(min(255, c + 96) for c in fill))
            elif on_mark:
                row.append((255,) + ((176, 176, 176) if shade is None else (248, 244, 232)))
            else:
                row.append((255,) + fill)
        rows.append(row)
    return tga(size * 4, size, rows)


def money_icon(size):
    """A gold coin with a darker rim on a transparent ground."""
    rows = []
    centre = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            if d <= centre - 2:
                row.append((255, 232, 192, 48))
            elif d <= centre:
                row.append((255, 152, 112, 24))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return tga(size, size, rows)


def strength_sheet(frame_width, height, frames):
    """Upright bars side by side: frame i filled from the bottom to i percent of its
    height, green over a dark ground, inside a one-pixel frame."""
    rows = []
    for y in range(height):
        row = []
        for x in range(frame_width * frames):
            frame, fx = divmod(x, frame_width)
            edge = fx == 0 or y == 0 or fx == frame_width - 1 or y == height - 1
            filled = height - 2 - y < (height - 2) * frame // (frames - 1)
            row.append((255,) + ((24, 24, 24) if edge else (72, 192, 64) if filled else (48, 40, 32)))
        rows.append(row)
    return tga(frame_width * frames, height, rows)


def kind_mark(kind, fx, fy, oval_width, line_width):
    """Whether the point (fx, fy, fractions of the symbol's box) lies on the unit kind's
    mark: a cross for foot troops, an oval for tanks, both for the motorised, a wing for
    aircraft, a hull for ships, a question mark for "unknown" and a flag for the others."""
    oval = abs(((fx - 0.5) / 0.32) ** 2 + ((fy - 0.5) / 0.3) ** 2 - 1) < oval_width
    diagonal = abs(fx - fy) < line_width or abs(fx + fy - 1) < line_width
    if kind == 'infantry':
        return diagonal
    if kind == 'armour':
        return oval
    if kind == 'mobile':
        return oval or diagonal
    if kind == 'air':
        return abs(fy - 0.5 - 0.3 * abs(fx - 0.5)) < 0.1 and 0.1 < fx < 0.9
    if kind == 'naval':
        return 0.55 < fy < 0.8 and abs(fx - 0.5) < 0.4 - (fy - 0.55)
    if kind == 'unknown':
        ring = abs(((fx - 0.5) / 0.2) ** 2 + ((fy - 0.32) / 0.2) ** 2 - 1) < 0.6 and fy < 0.4
        stem = abs(fx - 0.6) < 0.06 and 0.4 <= fy < 0.62
        dot = abs(fx - 0.6) < 0.06 and 0.75 < fy < 0.88
        return ring or stem or dot
    return (0.3 < fx < 0.36 and 0.15 < fy < 0.85) or (0.36 <= fx < 0.7 and 0.15 < fy < 0.45)


def counter_symbol(kind):
    """A unit counter's plate (64 x 64) with its branch's symbol in the middle band
    (x 17 to 47, y 15 to 35), where texts cut it out: a cross for foot troops, an oval
    for tanks, both for the motorised, a wing for aircraft, a hull for ships and a flag
    for headquarters; dark on a light plate."""
    size = 64
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            plate = 4 <= x < 60 and 8 <= y < 44
            if not plate:
                row.append((0, 0, 0, 0))
                continue
            inner = 17 <= x < 47 and 15 <= y < 35
            border = inner and (x in (17, 46) or y in (15, 34))
            fx, fy = (x - 17) / 29.0, (y - 15) / 19.0
            mark = inner and kind_mark(kind, fx, fy, 0.35, 0.06)
            if border or mark:
                row.append((255, 24, 24, 32))
            else:
                row.append((255, 216, 208, 176))
        rows.append(row)
    return tga(size, size, rows)


# The map's unit counters (interface/unitcounters.gfx) are plates of 64 x 32: the
# counter effect tints the plate in the owner's colour, cuts it to the mask, lays the
# unit kind's symbol over it and then the frame of the size strip for its command level.
COUNTER_W, COUNTER_H = 64, 32


def counter_inside(x, y):
    """The plate's outline: the whole picture less its corners, cut by 3 pixels."""
    cx = min(x, COUNTER_W - 1 - x)
    cy = min(y, COUNTER_H - 1 - y)
    return cx + cy >= 3


def counter_plate():
    """Light grey plate (the owner's colour after the tint) in a dark rim 2 pixels wide."""
    rows = []
    for y in range(COUNTER_H):
        row = []
        for x in range(COUNTER_W):
            if not counter_inside(x, y):
                row.append((0, 0, 0, 0))
            elif not (counter_inside(x - 2, y) and counter_inside(x + 2, y) and counter_inside(x, y - 2)
                      and counter_inside(x, y + 2)) or x < 2 or y < 2 or x > COUNTER_W - 3 or y > COUNTER_H - 3:
                row.append((255, 48, 48, 48))
            else:
                row.append((255, 232, 232, 232))
        rows.append(row)
    return tga(COUNTER_W, COUNTER_H, rows)


def counter_mask():
    """The plate's clickable pixels: red inside the outline, black outside."""
    rows = [[(255, 255, 0, 0) if counter_inside(x, y) else (255, 0, 0, 0) for x in range(COUNTER_W)]
            for y in range(COUNTER_H)]
    return tga(COUNTER_W, COUNTER_H, rows)


def counter_sizes(frames):
    """The command levels side by side, a plate's width each, transparent but for the
    level's marks at the top of the symbol's box: frame n has max(n, 1) + 1 small
    crosses (a division two, a corps three ... a theatre six)."""
    rows = [[(0, 0, 0, 0)] * (COUNTER_W * frames) for _ in range(COUNTER_H)]
    for frame in range(frames):
        marks = max(frame, 1) + 1
        left = frame * COUNTER_W + 18 - (marks * 4) // 2
        for m in range(marks):
            x0 = left + m * 4
            for d in range(3):
                for (x, y) in ((x0 + d, 3 + d), (x0 + 2 - d, 3 + d)):
                    rows[y][x] = (255, 24, 24, 24)
    return tga(COUNTER_W * frames, COUNTER_H, rows)


def counter_picture(kind):
    """A unit kind's symbol in the left half of the plate (a box x 8 to 28, y 8 to 24),
    dark on transparent so that the owner's colour shows: a cross for foot troops, an
    oval for tanks, both for the motorised, a wing for aircraft, a hull for ships, a
    flag for headquarters and a question mark for a unit the player cannot make out."""
    rows = []
    for y in range(COUNTER_H):
        row = []
        for x in range(COUNTER_W):
            inner = 8 <= x <= 28 and 8 <= y <= 24
            border = inner and (x in (8, 28) or y in (8, 24))
            fx, fy = (x - 8) / 20.0, (y - 8) / 16.0
            mark = inner and not border and kind_mark(kind, fx, fy, 0.45, 0.07)
            row.append((255, 24, 24, 24) if border or mark else (0, 0, 0, 0))
        rows.append(row)
    return tga(COUNTER_W, COUNTER_H, rows)


def shield_mask(width, height):
    """A shield's outline as alpha: straight sides, the lower third narrowing to a point."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cx = abs(x - (width - 1) / 2) / (width / 2)
            lower = max(0.0, (y - height * 0.6) / (height * 0.4))
            inside = cx <= 1.0 - lower * lower
            row.append((255, 255, 255, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return tga(width, height, rows)


def shield_frame(width, height, mask_width, mask_height):
    """A gold rim round the mask's outline (centred in the frame), transparent inside
    and outside it."""
    ox, oy = (width - mask_width) // 2, (height - mask_height) // 2

    def inside(x, y, grow):
        mx, my = x - ox, y - oy
        cx = abs(mx - (mask_width - 1) / 2) / (mask_width / 2 + grow)
        lower = max(0.0, (my - mask_height * 0.6) / (mask_height * 0.4 + grow))
        return -grow <= my < mask_height + grow and cx <= 1.0 - lower * lower

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            rim = inside(x, y, 3) and not inside(x, y, -1)
            row.append((255, 216, 176, 72) if rim else (0, 0, 0, 0))
        rows.append(row)
    return tga(width, height, rows)


def retreat_overlay(width, height):
    """White diagonal stripes over a see-through ground: a retreating unit's flag."""
    rows = []
    for y in range(height):
        rows.append([(200, 255, 255, 255) if (x + y) % 16 < 4 else (0, 0, 0, 0) for x in range(width)])
    return tga(width, height, rows)


def flag3d_mask(size):
    """A banner's outline as alpha: the flag's cloth with a swallow-tail cut at its right."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            notch = x > size * 0.8 and abs(y - size / 2) < (x - size * 0.8) * 1.2
            inside = 4 <= x < size - 2 and size * 0.2 <= y < size * 0.8 and not notch
            row.append((255, 255, 255, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return tga(size, size, rows)


def flag3d_frames(size, rims):
    """Frames side by side, each a rim of its colour round the banner's cloth and a staff
    at its left; transparent elsewhere."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size * len(rims)):
            frame, fx = divmod(x, size)
            staff = fx < 4 and 2 <= y < size - 2
            band = size * 0.2 - 2 <= y < size * 0.2 or size * 0.8 <= y < size * 0.8 + 2
            rim = band and 4 <= fx < size * 0.8
            row.append((255,) + rims[frame] if staff or rim else (0, 0, 0, 0))
        rows.append(row)
    return tga(size * len(rims), size, rows)


def side_menu_pictures():
    """The side menus' and the order-of-battle browser's rows: the row's frame in two
    states (normal, pressed) and the empty portrait."""
    write('data/gfx/interface/sidemenu_row.tga', framed_sheet(64, 32, [(36, 44, 56), (56, 72, 96)], (112, 120, 136)))
    # A post without a leader, and the portrait of a leader whose picture the game lacks.
    write('data/gfx/interface/oob_no_leader.tga', framed(24, 30, (72, 72, 80), (160, 160, 168)))


def check_sheet(size, fills, edge, mark):
    """Check-box frames side by side, one fill colour each, with a two-pixel edge; the
    frame at index 1 (checked) carries a square mark in the middle."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size * len(fills)):
            fx = x % size
            frame = x // size
            rim = fx < 2 or y < 2 or fx >= size - 2 or y >= size - 2
            inner = size // 4 <= fx < size - size // 4 and size // 4 <= y < size - size // 4
            if rim:
                row.append((255,) + edge)
            elif frame == 1 and inner:
                row.append((255,) + mark)
            else:
                row.append((255,) + fills[frame])
        pixels.append(row)
    return tga(size * len(fills), size, pixels)


# The combat modifier types, in their table order (their icons' colours go round a wheel).
COMBAT_MODIFIER_KEYS = [
    'BM_DISSENT', 'BM_LEADER_BONUS', 'BM_DIFFICULTY', 'BM_ENCIRCLEMENT_PENALTY', 'BM_ENVELOPMENT_PENALTY',
    'BM_DIVISION_PENALTY', 'BM_EXPERIENCE', 'BM_MISSION_EFFICIENCY', 'BM_TERRITORIAL_PRIDE', 'BM_RADIO',
    'BM_DUGIN_MODIFIER', 'BM_AMPH_PENALTY', 'BM_FORT_MODIFIER', 'BM_PARATROOP_PENALTY', 'BM_RIVER_PENALTY',
    'BM_SHORE_BOMBARD', 'BM_LACK_OF_SUPPLIES', 'BM_MULTIPLE', 'BM_COMBINED_ARMS', 'BM_BASE_PROXIMITY',
    'BM_POOR_SCREEN_PENALTY', 'BM_RADAR_STATION', 'BM_INTERCEPT', 'BM_AIRCOMBAT', 'BM_TERRAIN', 'BM_WEATHER',
    'BM_NIGHT_MODIFIER', 'BM_SURPRISE_PENALTY', 'BM_SURPRISE_BONUS',
]


def ship_sheet(width, height, facing_right, colours):
    """A ship's side view in two frames (1 without a target, 2 firing): a hull that narrows
    to its bow and a superstructure block, the bow towards the enemy."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width * len(colours)):
            frame, fx = divmod(x, width)
            bx = fx if facing_right else width - 1 - fx
            hull = y >= height // 2 and bx < width - (y - height // 2) * 2
            tower = height // 4 <= y < height // 2 and width // 4 <= bx < width // 2
            row.append((255,) + colours[frame] if hull or tower else (0, 0, 0, 0))
        rows.append(row)
    return tga(width * len(colours), height, rows)


def dds(width, height, pixels):
    """An uncompressed 32-bit DDS (A8R8G8B8) of (a, r, g, b) rows top first."""
    header = struct.pack('<4sIIIIIII', b'DDS ', 124, 0x100F, height, width, width * 4, 0, 1)
    header += b'\0' * 44
    header += struct.pack('<IIIIIIII', 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack('<IIIII', 0x1000, 0, 0, 0, 0)
    body = bytearray()
    for row in pixels:
        for a, r, g, b in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def combat_view_pictures():
    """The combat view (interface/combatview.gfx): the centre's three backgrounds (land,
    naval, air; the terrain pictures are the province view's), the progress bar (frame
    n + 1 filled to n percent), the combat events' and the goods' small icons, the combat
    width strip (5 frames), the ships of both sides (2 frames each), an icon a combat
    modifier type, the invisible marks of the side windows' places, and one province's own
    picture (Alsace, province 11) as a DDS file."""
    write('data/gfx/interface/combat_bg.tga', picture(200, 90, (64, 88, 56), (112, 96, 64), 10))
    write('data/gfx/interface/combat_naval_bg.tga', picture(200, 90, (40, 72, 120), (16, 32, 72), 12))
    write('data/gfx/interface/combat_air_bg.tga', picture(200, 90, (96, 136, 200), (176, 200, 232), 8))
    write('data/gfx/interface/combat_progress.tga', progress_sheet(64, 4, 128, (200, 72, 56), (48, 72, 160)))
    write('data/gfx/interface/combat_events.tga',
          framed_sheet(16, 16, [(96, 96, 96), (200, 160, 48), (72, 136, 216), (200, 64, 48), (64, 160, 64),
                                (160, 96, 200), (232, 128, 32), (120, 120, 140)], (24, 24, 24)))
    write('data/gfx/interface/combat_goods.tga',
          framed_sheet(16, 16, [(200, 200, 200), (112, 80, 48), (160, 160, 176), (232, 200, 64), (48, 48, 48),
                                (120, 72, 160), (64, 160, 200), (200, 96, 96)], (24, 24, 24)))
    write('data/gfx/interface/combat_width_strip.tga',
          framed_sheet(16, 6, [(64, 160, 64), (128, 176, 64), (200, 176, 48), (216, 120, 48), (200, 56, 48)],
                       (24, 24, 24)))
    write('data/gfx/interface/navalcombat_l.tga', ship_sheet(32, 12, True, [(150, 150, 160), (232, 168, 72)]))
    write('data/gfx/interface/navalcombat_r.tga', ship_sheet(32, 12, False, [(150, 150, 160), (232, 168, 72)]))
    for index, key in enumerate(COMBAT_MODIFIER_KEYS):
        hue = index / len(COMBAT_MODIFIER_KEYS) * 2 * math.pi
        fill = tuple(int(128 + 96 * math.sin(hue + shift)) for shift in (0, 2.1, 4.2))
        write('data/gfx/interface/cmod_%s.tga' % key.lower(), framed(18, 18, fill, (24, 24, 24)))
    write('data/gfx/interface/combat_modifier.tga', framed(18, 18, (96, 96, 104), (24, 24, 24)))
    write('data/gfx/interface/combat_place.tga', tga(2, 2, [[(0, 0, 0, 0)] * 2] * 2))
    # Alsace's own picture: the vineyards' rows before the hills.
    rows = []
    for y in range(64):
        row = []
        for x in range(120):
            if y < 24:
                colour = (120, 136, 104) if (x + y) % 16 < 10 else (104, 120, 96)
            else:
                colour = (96, 128, 56) if (x // 6) % 2 == 0 else (136, 112, 64)
            row.append((255,) + colour)
        rows.append(row)
    write('data/gfx/interface/prov_pictures/provimg_11.dds', dds(120, 64, rows))


def tool_sheet(size, shape):
    """The two frames of an air orders view's target tool (up, pressed), each with the
    tool's mark: a dot (point), a square (region), a ring (circle) or a wedge (cone)."""
    fills = [(40, 48, 64), (96, 120, 168)]
    mark = (232, 216, 144)
    centre = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size * 2):
            fx = x % size
            dx, dy = fx - centre, y - centre
            distance = math.hypot(dx, dy)
            if fx < 2 or y < 2 or fx >= size - 2 or y >= size - 2:
                colour = (176, 160, 112)
            elif shape == 'point' and distance <= 3:
                colour = mark
            elif shape == 'region' and max(abs(dx), abs(dy)) <= 8 and max(abs(dx), abs(dy)) >= 6:
                colour = mark
            elif shape == 'circle' and 6 <= distance <= 8.5:
                colour = mark
            elif shape == 'cone' and dy < 0 and distance <= 10 and abs(dx) <= -dy * 0.7:
                colour = mark
            else:
                colour = fills[x // size]
            row.append((255,) + colour)
        rows.append(row)
    return tga(size * 2, size, rows)


def orders_view_pictures():
    """The orders views' check box and buttons, the air orders view's target tools and the
    brigade view's placeholder picture (interface/ordersview.gfx)."""
    write('data/gfx/interface/orders_check.tga',
          check_sheet(20, [(32, 40, 56), (32, 40, 56), (56, 68, 92), (72, 72, 72)], (176, 160, 112), (224, 200, 96)))
    write('data/gfx/interface/orders_button.tga',
          framed_sheet(96, 24, [(56, 72, 104), (36, 48, 72), (80, 100, 140), (80, 80, 80)], (176, 160, 112)))
    write('data/gfx/interface/brigade_photo.tga', picture(96, 64, (64, 80, 104), (72, 64, 40), 8))
    for shape in ('point', 'region', 'circle', 'cone'):
        write('data/gfx/interface/air_tool_%s.tga' % shape, tool_sheet(28, shape))


def main():
    write('data/gfx/fonts/pixelfont.tga', atlas())
    orders_view_pictures()
    combat_view_pictures()
    write('data/gfx/loadingscreens/first.tga', picture(256, 256, (24, 40, 72), (112, 88, 40), 24))
    write('data/gfx/loadingscreens/load_1.tga', picture(256, 256, (40, 24, 24), (120, 104, 72), 20))
    write('data/gfx/loadingscreens/load_2.tga', picture(256, 256, (24, 48, 32), (96, 120, 88), 20))
    write('data/gfx/interface/button_small.tga', framed(64, 32, (80, 64, 40), (200, 176, 96)))
    write('data/gfx/interface/panel_ingame.tga', framed(128, 64, (32, 40, 48), (144, 152, 160)))
    write('data/gfx/interface/panel_backend.tga', framed(128, 64, (48, 32, 32), (160, 120, 120)))
    write('data/gfx/interface/icon_flag.tga', framed(32, 32, (176, 32, 32), (240, 224, 200)))
    # Four frames of 64 x 64 in the order the states pick them: up, down, over, disable.
    write('data/gfx/interface/button_states.tga',
          button_sheet(64, [(48, 72, 128), (32, 48, 88), (72, 104, 168), (88, 88, 88)]))
    # The background of the map's message texts (interface/messages.gfx): four frames of
    # 128 x 32 in the order of the button states, up, down, over and disable.
    write('data/gfx/interface/maptext_background.tga',
          framed_sheet(128, 32, [(40, 48, 64), (24, 32, 48), (64, 72, 96), (72, 72, 72)], (176, 160, 112)))
    # Two frames of 32 x 64 for the nine-part box.
    write('data/gfx/interface/tile_box.tga', tile_box(32, 64, [(40, 56, 80), (96, 72, 32)], 8))
    # The same box made opaque ("GFX_window_bg_opaque"), for the windows that stand over
    # the middle of the map (the combat view, the orders views), whose counters and names
    # would show through the see-through middle.
    write('data/gfx/interface/window_box_opaque.tga', tile_box(32, 64, [(40, 56, 80)], 8, 255))
    # The two-frame box (up, down) made opaque as well, for the event windows' option
    # buttons ("GFX_event_option_box"), the game menu ("GFX_menu_bg"), the victory
    # conditions' and modifiers' windows ("GFX_view_bg") and the map-mode bar
    # ("GFX_menubar_bg"), which stand over the map.
    write('data/gfx/interface/button_box_opaque.tga', tile_box(32, 64, [(40, 56, 80), (96, 72, 32)], 8, 255))
    # The box behind the tooltips' texts (interface/core.gfx, "GFX_tooltip_box").
    write('data/gfx/interface/tooltip_box.tga', tooltip_box(16, (20, 24, 32), (176, 160, 112)))
    # The playing screen's menu bar: the small buttons of the map modes and the tools,
    # four frames of 24 x 24 (up, down, over, disable), and the minimap with the 24
    # frames of its night side, one an hour.
    write('data/gfx/interface/menubar_buttons.tga',
          button_sheet(24, [(96, 80, 48), (64, 52, 32), (128, 108, 64), (88, 88, 88)]))
    write('data/gfx/interface/minimap_pic.tga', minimap_picture(64, 32))
    # The alert icons: a button of 24 x 24 an alert, its four states side by side.
    for key, ground, mark in ALERTS:
        write('data/gfx/interface/%s.tga' % key, alert_sheet(24, ground, mark))
    write('data/gfx/interface/minimap_overlay.tga', night_overlay(64, 32, 24))
    # The end-of-game screen: the three factions' emblems in the order of their icon
    # numbers (1 axis, 2 allies, 3 comintern, and a blank fourth), the winner's mark, a
    # faction's share of the progress (frame n + 1: n percent), and the two frames of a
    # victory condition's row (open, reached), and the button's four states (up, down,
    # over, disable). Sheets are a power of two wide: the
    # textures are stretched to one when loaded.
    write('data/gfx/interface/faction_icons.tga',
          framed_sheet(32, 32, [(64, 64, 72), (40, 72, 144), (160, 32, 32), (0, 0, 0)], (232, 216, 160)))
    write('data/gfx/interface/backend_button.tga',
          framed_sheet(128, 32, [(48, 72, 128), (32, 48, 88), (72, 104, 168), (88, 88, 88)], (200, 176, 96)))
    write('data/gfx/interface/faction_won.tga', framed(32, 32, (216, 176, 48), (255, 240, 176)))
    write('data/gfx/interface/faction_progress.tga', progress_sheet(64, 8, 128, (216, 176, 48), (40, 40, 48)))
    # The top bar: its buttons' four frames of 64 x 20 (up, down, over, disable), the
    # small icons of its figures (16 x 16, in the order of the icons' frame numbers: IC,
    # energy, metal, rare materials, crude oil, fuel, supplies, money, dissent,
    # diplomacy, national unity, espionage, officers, manpower), and the game speed
    # (frame 1 paused, frames 2 to 6 the speeds), 32 x 16 each.
    write('data/gfx/interface/topbar_button.tga',
          framed_sheet(64, 20, [(64, 56, 40), (40, 32, 24), (96, 84, 56), (72, 72, 72)], (200, 176, 96)))
    write('data/gfx/interface/topbar_icons.tga',
          framed_sheet(16, 16, [(120, 120, 136), (232, 200, 48), (152, 160, 176), (176, 96, 200), (40, 40, 40),
                                (200, 120, 40), (64, 144, 64), (232, 208, 96), (200, 48, 48), (64, 128, 224),
                                (224, 224, 224), (96, 64, 40), (176, 160, 80), (160, 112, 88), (0, 0, 0),
                                (0, 0, 0)], (24, 24, 24)))
    write('data/gfx/interface/speed_indicator.tga', speed_sheet(32, 16, 8))
    # The pause button's two frames, 224 x 20 at the left of 256: paused, running.
    write('data/gfx/interface/topbar_pause.tga',
          padded_sheet(256, 224, 20, [(112, 32, 32), (40, 56, 40)], (200, 176, 96)))
    # The default backgrounds of the top bar (1024 x 64) and of the country panels
    # (1024 x 704), shown where a country has no skin of its own.
    write('data/gfx/interface/topbar_bg.tga', picture(1024, 64, (56, 64, 80), (24, 28, 40), 16))
    write('data/gfx/interface/country_bg.tga', picture(1024, 704, (40, 48, 64), (16, 20, 28), 8))
    write('data/gfx/interface/vc_entry.tga',
          padded_sheet(256, 240, 34, [(48, 40, 40), (40, 80, 48)], (120, 112, 96)))
    # The small pictures of texts: the money icon, the strength bar (100 frames of 8 x
    # 12, frame n filled to n percent) and the unit-counter symbols by branch.
    write('data/gfx/interface/tooltip_money.tga', money_icon(16))
    write('data/gfx/interface/tooltip_strength.tga', strength_sheet(8, 12, 100))
    for kind in ('infantry', 'armour', 'mobile', 'air', 'naval', 'hq'):
        write('data/gfx/interface/counter_%s.tga' % kind, counter_symbol(kind))
    side_menu_pictures()
    # The map's unit counters: plate, mask, the size strip of 8 command levels and the
    # kinds' symbols.
    write('data/gfx/interface/unit_counter_plate.tga', counter_plate())
    write('data/gfx/interface/unit_counter_mask.tga', counter_mask())
    write('data/gfx/interface/unit_counter_sizes.tga', counter_sizes(8))
    for kind in ('infantry', 'armour', 'mobile', 'air', 'naval', 'hq', 'unknown'):
        write('data/gfx/interface/unit_counter_%s.tga' % kind, counter_picture(kind))
    # The masked shields of the interface (a 48 x 40 mask in a 64 x 64 frame) and the
    # picture over a retreating unit's shield on the map.
    write('data/gfx/interface/shield_mask.tga', shield_mask(48, 40))
    write('data/gfx/interface/shield_frame.tga', shield_frame(64, 64, 48, 40))
    write('data/gfx/interface/flag_retreat.tga', retreat_overlay(64, 32))
    # The flags standing on the map: the banner's mask and its four frames (another
    # country's two, then the player's own two).
    write('data/gfx/interface/flag3d_mask.tga', flag3d_mask(64))
    write('data/gfx/interface/flag3d_frames.tga',
          flag3d_frames(64, [(144, 144, 152), (176, 176, 184), (216, 176, 72), (240, 208, 96)]))
    # The countries' flags, 93 x 64 (the game scales them into the flag atlas's cells);
    # the rebels (REB) have none.
    for tag, pixels in FLAGS.items():
        write('data/gfx/flags/%s.tga' % tag, tga(93, 64, pixels()))
    # The unit arrows' ribbon (interface/unitavatars.gfx): white, for the effect to tint.
    write('data/gfx/mapitems/unit_arrow.tga', tga(128, 64, unit_arrow(128, 64)))
    # The front lines' band (FX/front.fx) and the hierarchy lines' dashes (FX/hierarchy.fx).
    write('data/gfx/mapitems/front_arrow.tga', tga(64, 64, front_arrow(64, 64)))
    write('data/gfx/mapitems/hierarchy_line.tga', tga(32, 64, hierarchy_line(32, 64)))
    # The marks projected onto the map under units (interface/projections.gfx): a ring
    # with a faint fill, the selection's gold, a sent order's green, a refused one's red.
    for name, colour in (('selection_projection', (255, 214, 96)), ('legal_selection_projection', (96, 232, 96)),
                         ('illegal_selection_projection', (240, 64, 48))):
        write('data/gfx/mapitems/%s.tga' % name, tga(64, 64, projection_ring(64, colour)))
    unit_panel_pictures()
    subunit_pictures()
    unit_status_pictures()


def unit_panel_pictures():
    """The rows of the selected units and the leader panel (interface/unitpanels.gfx):
    the strength and organisation bars (frame n + 1 filled to n percent, 128 frames of
    64 x 4, those past 100 full), the six activity marks, the leader types and ranks
    (16 x 16 frames), the pride star (frame 3 lit, frames 1 and 4 clear), a block's label strip, the rows' small buttons (up, down, over, disable), the command buttons' box and the empty
    portrait (24 x 32), also the placeholder of a leader without a picture of his own, and
    the sample leaders' portraits."""
    write('data/gfx/interface/unitpanel_strength.tga', progress_sheet(64, 4, 128, (72, 176, 72), (32, 32, 36)))
    write('data/gfx/interface/unitpanel_organisation.tga', progress_sheet(64, 4, 128, (72, 128, 216), (32, 32, 36)))
    write('data/gfx/interface/unitpanel_activity.tga',
          framed_sheet(16, 16, [(96, 96, 96), (64, 160, 64), (200, 160, 48), (200, 64, 48), (232, 96, 32),
                                (72, 136, 216), (112, 112, 128), (0, 0, 0)], (24, 24, 24)))
    write('data/gfx/interface/unitpanel_leader_types.tga',
          framed_sheet(16, 16, [(80, 80, 80), (112, 136, 64), (48, 88, 160), (160, 176, 200), (0, 0, 0),
                                (0, 0, 0), (0, 0, 0), (0, 0, 0)], (24, 24, 24)))
    write('data/gfx/interface/unitpanel_ranks.tga',
          framed_sheet(16, 16, [(48, 48, 48), (120, 104, 64), (160, 136, 72), (200, 168, 80), (232, 200, 96),
                                (255, 232, 128), (0, 0, 0), (0, 0, 0)], (24, 24, 24)))
    write('data/gfx/interface/unitpanel_button.tga',
          button_sheet(16, [(96, 80, 48), (64, 52, 32), (128, 108, 64), (88, 88, 88)]))
    write('data/gfx/interface/unitpanel_pride_star.tga',
          framed_sheet(16, 16, [None, (120, 120, 128), (232, 200, 64), None], (24, 24, 24)))
    write('data/gfx/interface/unitpanel_label.tga', framed(244, 18, (40, 48, 64), (120, 112, 96)))
    # The single unit panel's command buttons (interface/unitbuttons.gfx): four frames of
    # 32 x 32 for the nine-part box in the order of the button states, up, down, over and
    # disable (grey).
    write('data/gfx/interface/unitbuttons_tile.tga',
          tile_box(32, 32, [(40, 56, 80), (24, 36, 56), (64, 84, 112), (56, 56, 56)], 4))
    empty = framed(24, 32, (56, 60, 72), (144, 144, 152))
    write('data/gfx/interface/empty_position.tga', empty)
    write('data/gfx/pictures/portraits/empty_position.tga', empty)
    # The sample leaders' own portraits (history/leaders: "picture").
    write('data/gfx/pictures/portraits/ger_aldwin.tga',
          portrait(24, 32, (56, 60, 72), (88, 96, 80), (216, 176, 144), (72, 76, 64)))


def portrait(width, height, ground, uniform, skin, hair):
    """A leader's portrait in the empty portrait's size: head and shoulders on a plain
    ground in the frame of the empty portrait, the collar in the uniform's colour."""
    cx = (width - 1) / 2.0
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            head = ((x - cx) / 5.0) ** 2 + ((y - 12.0) / 6.5) ** 2 <= 1.0
            cap = head and y < 9
            shoulders = y >= 21 and abs(x - cx) <= 4 + (y - 21) * 1.2
            collar = shoulders and y < 24 and abs(x - cx) <= 3
            if edge:
                colour = (144, 144, 152)
            elif cap:
                colour = hair
            elif head:
                colour = skin
            elif collar:
                colour = tuple(min(255, c + 48) for c in uniform)
            elif shoulders:
                colour = uniform
            else:
                colour = ground
            row.append((255,) + colour)
        pixels.append(row)
    return tga(width, height, pixels)


def subunit_pictures():
    """The sub-unit rows of the single unit panel and the trait icons
    (interface/subunits.gfx): the combat width strip (8 frames of 16 x 8, frame n with n
    fifths filled), the experience marks (16 frames of 16 x 8, frame n with n - 1 of ten
    steps filled; frame 1, no experience, clear), the reserve mark, and one 16 x 16 icon a
    trait of common/traits.txt in a colour of its own (its letter-less square), with the
    icon of an unknown trait."""
    write('data/gfx/interface/subunit_cw_strip.tga', steps_sheet(16, 8, 8, 5, (216, 176, 72), (32, 32, 36)))
    write('data/gfx/interface/subunit_experience.tga',
          steps_sheet(16, 8, 16, 10, (216, 96, 48), (32, 32, 36), 1, clear_first=True))
    write('data/gfx/interface/subunit_reserve.tga', framed(16, 16, (88, 88, 160), (200, 200, 232)))
    write('data/gfx/interface/traits/trait_unknown.tga', framed(16, 16, (64, 64, 64), (160, 160, 160)))
    with open(os.path.join(ROOT, 'data', 'common', 'traits.txt')) as traits:
        keys = re.findall(r'^([a-z_]+) = ', traits.read(), re.M)
    for index, key in enumerate(keys):
        hue = (index * 37) % 360
        fill = tuple(int(64 + 150 * max(0.0, min(1.0, abs(((hue / 60.0 + shift) % 6) - 3) - 1))) for shift in (0, 4, 2))
        write('data/gfx/interface/traits/trait_%s.tga' % key, framed(16, 16, fill, (232, 224, 200)))


def unit_status_pictures():
    """The status row of the single unit panel (interface/unitstatus.gfx): the supplies
    and fuel bars (128 frames of 64 x 5, frame n filled to n - 1 percent), the headquarters
    range icon (in range green, out of range red) and one 16 x 16 icon a status, each in a
    colour of its own."""
    write('data/gfx/interface/unitstatus_supplies.tga', progress_sheet(64, 5, 128, (216, 176, 72), (32, 32, 36)))
    write('data/gfx/interface/unitstatus_fuel.tga', progress_sheet(64, 5, 128, (200, 112, 48), (32, 32, 36)))
    write('data/gfx/interface/unitstatus_distance.tga',
          framed_sheet(16, 16, [(72, 168, 72), (200, 56, 48)], (232, 224, 200)))
    for name, fill in (('moving', (64, 160, 96)), ('combinedarms', (72, 112, 200)), ('nuke', (232, 208, 48)),
                       ('dugin', (136, 96, 56)), ('delay', (216, 96, 40))):
        write('data/gfx/interface/unitstatus_%s.tga' % name, framed(16, 16, fill, (232, 224, 200)))


def steps_sheet(frame_width, height, frames, steps, fill, empty, offset=0, clear_first=False):
    """Bars side by side: frame i (counted from 1) filled to (i - offset) of the steps,
    full past the last step, inside a one-pixel frame. With clear_first the first frame
    is left clear (alpha 0): a mark of nothing that shows nothing."""
    rows = []
    for y in range(height):
        row = []
        for x in range(frame_width * frames):
            frame, fx = divmod(x, frame_width)
            if clear_first and frame == 0:
                row.append((0, 0, 0, 0))
                continue
            edge = fx == 0 or y == 0 or fx == frame_width - 1 or y == height - 1
            filled = fx - 1 < (frame_width - 2) * max(0, min(frame + 1 - offset, steps)) // steps
            row.append((255,) + ((200, 200, 200) if edge else fill if filled else empty))
        rows.append(row)
    return tga(frame_width * frames, height, rows)


def projection_ring(size, colour):
    """A ring seen from above: opaque between 0.72 and 0.92 of the half side, a faint
    fill inside it, nothing outside (the edge rows and columns stay clear, so that a
    clamped texture ends at the ring)."""
    rows = []
    half = size / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            r = (((x + 0.5 - half) ** 2 + (y + 0.5 - half) ** 2) ** 0.5) / half
            if 0.72 <= r <= 0.92:
                alpha = 255
            elif r < 0.72:
                alpha = 56
            else:
                alpha = 0
            row.append((alpha,) + colour)
        rows.append(row)
    return rows


def unit_arrow(width, height):
    """The ribbon of a unit arrow. Across (u) the ribbon's length: from 0.5 the body, a
    band over the middle half of the ribbon's width; from 0.52 to 1.0 the head, the full
    width narrowing to its point. Down (v, 0 to 0.5) the ribbon's width, edges dimmed;
    the lower half is not used."""
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        row = []
        for x in range(width):
            u = (x + 0.5) / width
            across = abs(v - 0.25) / 0.25 if v < 0.5 else 2.0
            half = 0.5 if u < 0.52 else (1.0 - u) / 0.48
            inside = across <= half
            edge = inside and across > half - 0.15
            shade = 160 if edge else 255
            row.append((255 if inside else 0, shade, shade, shade))
        rows.append(row)
    return rows


def front_arrow(width, height):
    """One repeat of a front line's band. Across (u) a stretch of the line, down (v) the
    band from its left-hand edge (0) to its right-hand one (1): a dark red rim on both
    edges and, between them, a chevron pointing toward the right-hand side."""
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        row = []
        for x in range(width):
            u = (x + 0.5) / width
            if v < 0.12 or v > 0.88:
                row.append((255, 120, 16, 16))
                continue
            # The chevron: two strokes meeting at v = 0.75 in the middle of the repeat.
            tip = 0.75 - abs(u - 0.5) * 0.9
            if abs(v - tip) < 0.09:
                row.append((255, 232, 48, 32))
            else:
                row.append((150, 200, 40, 32))
        rows.append(row)
    return rows


def hierarchy_line(width, height):
    """One repeat of a hierarchy line: across (u) the line's width, soft at the edges;
    down (v) a long dash and a short gap, white for the vertex colour to tint."""
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        row = []
        for x in range(width):
            u = (x + 0.5) / width
            across = 1.0 - abs(u - 0.5) * 2.0
            alpha = 0 if v > 0.8 else int(255 * min(1.0, across * 3.0))
            row.append((alpha, 255, 255, 255))
        rows.append(row)
    return rows


def bands(colours, vertical):
    """Equal bands across (vertical) or down the flag."""
    rows = []
    for y in range(64):
        row = []
        for x in range(93):
            band = (x * len(colours) // 93) if vertical else (y * len(colours) // 64)
            row.append((255,) + colours[band])
        rows.append(row)
    return rows


def cross(field, bar):
    rows = bands([field], False)
    for y in range(64):
        for x in range(93):
            if abs(x - 46) < 7 or abs(y - 32) < 7:
                rows[y][x] = (255,) + bar
    return rows


def canton(field, square, stripes):
    rows = []
    for y in range(64):
        row = []
        for x in range(93):
            if x < 40 and y < 35:
                row.append((255,) + square)
            else:
                row.append((255,) + (stripes if stripes and (y // 5) % 2 else field))
        rows.append(row)
    return rows


FLAGS = {
    'GER': lambda: bands([(16, 16, 16), (200, 16, 24), (240, 192, 0)], False),
    'ENG': lambda: cross((240, 240, 240), (200, 16, 40)),
    'FRA': lambda: bands([(0, 48, 144), (240, 240, 240), (224, 32, 48)], True),
    'ITA': lambda: bands([(0, 144, 64), (240, 240, 240), (200, 32, 40)], True),
    'SOV': lambda: canton((200, 16, 16), (224, 176, 0), None),
    'USA': lambda: canton((200, 24, 48), (24, 40, 112), (240, 240, 240)),
}


if __name__ == '__main__':
    main()
