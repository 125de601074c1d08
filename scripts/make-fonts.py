#!/usr/bin/env python3
"""Writes the bitmap fonts of the interface (data/gfx/fonts/<name>.fnt and .tga) and the
font files of the tests (tests/fixtures/fonts/) from our own 5 x 7 pixel font, the one
of scripts/make-interface-pictures.py.

Each font scales the pixel shapes by a whole factor, packs the glyphs into a 128-wide
atlas (white on transparent) and writes a text font file: an "info" and a "common"
header line, one "char" line per glyph (atlas rectangle, offsets from the top of the
line, advance) and "kerning" lines for a few pairs whose shapes leave a gap.

    python3 scripts/make-fonts.py
"""
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PICTURES = runpy.run_path(os.path.join(HERE, 'make-interface-pictures.py'))
GLYPHS = dict(PICTURES['GLYPHS'])
tga = PICTURES['tga']

# Lower case letters of their own: five rows above the line, ascenders reaching the
# capitals' height, and the tails of g, j, p, q and y two rows below the line (their
# shapes have nine rows; every other glyph has seven, all above the line).
LOWER = {
    'a': ['.....', '.....', '.###.', '....#', '.####', '#...#', '.####'],
    'b': ['#....', '#....', '####.', '#...#', '#...#', '#...#', '####.'],
    'c': ['.....', '.....', '.####', '#....', '#....', '#....', '.####'],
    'd': ['....#', '....#', '.####', '#...#', '#...#', '#...#', '.####'],
    'e': ['.....', '.....', '.###.', '#...#', '#####', '#....', '.###.'],
    'f': ['..##.', '.#...', '####.', '.#...', '.#...', '.#...', '.#...'],
    'g': ['.....', '.....', '.####', '#...#', '#...#', '#...#', '.####', '....#', '.###.'],
    'h': ['#....', '#....', '####.', '#...#', '#...#', '#...#', '#...#'],
    'i': ['..#..', '.....', '.##..', '..#..', '..#..', '..#..', '.###.'],
    'j': ['...#.', '.....', '..##.', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'],
    'k': ['#....', '#....', '#..#.', '#.#..', '##...', '#.#..', '#..#.'],
    'l': ['.##..', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'm': ['.....', '.....', '##.#.', '#.#.#', '#.#.#', '#.#.#', '#...#'],
    'n': ['.....', '.....', '####.', '#...#', '#...#', '#...#', '#...#'],
    'o': ['.....', '.....', '.###.', '#...#', '#...#', '#...#', '.###.'],
    'p': ['.....', '.....', '####.', '#...#', '#...#', '#...#', '####.', '#....', '#....'],
    'q': ['.....', '.....', '.####', '#...#', '#...#', '#...#', '.####', '....#', '....#'],
    'r': ['.....', '.....', '#.##.', '##..#', '#....', '#....', '#....'],
    's': ['.....', '.....', '.####', '#....', '.###.', '....#', '####.'],
    't': ['.#...', '.#...', '####.', '.#...', '.#...', '.#..#', '..##.'],
    'u': ['.....', '.....', '#...#', '#...#', '#...#', '#...#', '.####'],
    'v': ['.....', '.....', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'w': ['.....', '.....', '#...#', '#...#', '#.#.#', '#.#.#', '.#.#.'],
    'x': ['.....', '.....', '#...#', '.#.#.', '..#..', '.#.#.', '#...#'],
    'y': ['.....', '.....', '#...#', '#...#', '#...#', '#...#', '.####', '....#', '.###.'],
    'z': ['.....', '.....', '#####', '...#.', '..#..', '.#...', '#####'],
}
GLYPHS.update(LOWER)
# Rows of a glyph above the line, and the most rows any glyph has.
ABOVE_LINE = 7
MOST_ROWS = 9
# The section sign and the pound sign exist as glyphs too (they are text codes when the
# codes are on, and drawn when they are off).
GLYPHS['\xa7'] = ['.###.', '#....', '.##..', '#..#.', '..##.', '....#', '.###.']
GLYPHS['\xa3'] = ['..##.', '.#..#', '.#...', '###..', '.#...', '.#...', '#####']
# Signs the pictures' font leaves out.
GLYPHS['_'] = ['.....', '.....', '.....', '.....', '.....', '.....', '#####']
GLYPHS['"'] = ['.#.#.', '.#.#.', '.....', '.....', '.....', '.....', '.....']
GLYPHS['='] = ['.....', '.....', '#####', '.....', '#####', '.....', '.....']
GLYPHS[';'] = ['.....', '.##..', '.##..', '.....', '.##..', '..#..', '.#...']
GLYPHS['*'] = ['.....', '#.#.#', '.###.', '#####', '.###.', '#.#.#', '.....']
GLYPHS['<'] = ['...#.', '..#..', '.#...', '#....', '.#...', '..#..', '...#.']
GLYPHS['>'] = ['.#...', '..#..', '...#.', '....#', '...#.', '..#..', '.#...']
GLYPHS['['] = ['.###.', '.#...', '.#...', '.#...', '.#...', '.#...', '.###.']
GLYPHS[']'] = ['.###.', '...#.', '...#.', '...#.', '...#.', '...#.', '.###.']
GLYPHS['#'] = ['.#.#.', '.#.#.', '#####', '.#.#.', '#####', '.#.#.', '.#.#.']

# Pairs whose shapes leave a gap between them: (first, second, amount at scale 1).
KERNING = [('A', 'V', -1), ('V', 'A', -1), ('A', 'T', -1), ('T', 'A', -1), ('L', 'T', -1), ('A', 'Y', -1),
           ('Y', 'A', -1), ('T', 'o', -1), ('P', 'A', -1), ('F', 'A', -1), ('r', 'e', 0)]

# name: (scale, line height, base). The capitals' top lies ABOVE_LINE rows above the
# base, and a tail's end (MOST_ROWS - ABOVE_LINE rows below it) within the line height.
FONTS = {
    'vic_18': (2, 18, 14),
    'vera_12': (1, 12, 9),
    # The loading screens' texts, the province names on the map and the country names.
    'Loading_Font': (2, 18, 14),
    # Narrow, so that a province's name fits the labels' wrap width of 320.
    'tahoma_60': (6, 60, 45, 4),
    # The playing screen's texts (pause texts, tooltips, the menu bar) and its developer
    # panels.
    'Main_14': (1, 14, 11),
    'FPS_Font': (1, 12, 9),
    'neutral_country': (4, 40, 30),
    'comintern_country': (4, 40, 30),
    'axis_country': (4, 40, 30),
    'allies_country': (4, 40, 30),
}


def columns_used(rows):
    """First and last column holding a pixel; None for an empty shape."""
    used = [x for x in range(5) if any(row[x] == '#' for row in rows)]
    return (used[0], used[-1]) if used else None


def build(name, scale, line_height, base, xscale=None):
    # The large fonts in a wider atlas, so that it stays square-ish. xscale (when given)
    # scales the shapes across on their own: a narrower face.
    xscale = xscale or scale
    atlas_width = 128 if scale <= 2 else 512
    cells = []
    for char in sorted(GLYPHS, key=ord):
        rows = GLYPHS[char]
        span = columns_used(rows)
        if span is None:
            # The space: no pixels, height 0, an advance of three columns.
            cells.append((char, None, 0, 0, 3 * xscale))
            continue
        left, right = span
        width = (right - left + 1) * xscale
        cells.append((char, (rows, left), width, len(rows) * scale, width + xscale))
    # Rows of glyphs, one pixel apart.
    placed = []
    x, y = 0, 0
    row_height = MOST_ROWS * scale
    for char, shape, width, height, advance in cells:
        if x + width + 1 > atlas_width:
            x, y = 0, y + row_height + 1
        placed.append((char, shape, x, y, width, height, advance))
        x += width + 1
    atlas_height = 16
    while atlas_height < y + row_height + 1:
        atlas_height *= 2
    pixels = [[(0, 0, 0, 0)] * atlas_width for _ in range(atlas_height)]
    for char, shape, gx, gy, width, height, advance in placed:
        if shape is None:
            continue
        rows, left = shape
        for sy, row in enumerate(rows):
            for sx in range(left, left + width // xscale):
                if row[sx] != '#':
                    continue
                for dy in range(scale):
                    for dx in range(xscale):
                        pixels[gy + sy * scale + dy][gx + (sx - left) * xscale + dx] = (255, 255, 255, 255)
    top = base - ABOVE_LINE * scale
    assert top >= 0 and base + (MOST_ROWS - ABOVE_LINE) * scale <= line_height, name
    lines = [
        'info face="%s" size=%d bold=0 italic=0 charset="" unicode=0 stretchH=100 smooth=0 aa=1 '
        'padding=0,0,0,0 spacing=1,1' % (name, line_height),
        'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (line_height, base, atlas_width,
                                                                               atlas_height),
        'page id=0 file="%s.tga"' % name,
        'chars count=%d' % len(placed),
    ]
    for char, shape, gx, gy, width, height, advance in placed:
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=0' %
                     (ord(char), gx, gy, width, height, top if height else 0, advance))
    lines.append('kernings count=%d' % len(KERNING))
    for first, second, amount in KERNING:
        lines.append('kerning first=%d second=%d amount=%d' % (ord(first), ord(second), amount * xscale))
    return '\n'.join(lines) + '\n', tga(atlas_width, atlas_height, pixels)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data if isinstance(data, bytes) else data.encode('cp1252'))


def fixtures():
    """The odd font files of the tests, over the atlas of vera_12."""
    text, atlas = build('small', 1, 12, 9)
    write('tests/fixtures/fonts/gfx/fonts/small.fnt', text)
    write('tests/fixtures/fonts/gfx/fonts/small.tga', atlas)
    header, rest = text.split('\n', 2)[:2], text.split('\n', 2)[2]
    # The header pairs in another order: read by key, the same glyphs come out.
    write('tests/fixtures/fonts/gfx/fonts/keyorder.fnt',
          'common base=9 pages=1 scaleH=64 lineHeight=12 scaleW=128 packed=0\n'
          'info spacing=1,1 size=12 face="keyorder"\n' + rest)
    write('tests/fixtures/fonts/gfx/fonts/keyorder.tga', atlas)
    # A glyph line with a code outside 0 to 255: the other glyphs are read.
    write('tests/fixtures/fonts/gfx/fonts/badcode.fnt',
          '\n'.join(header) + '\nchar id=300 x=0 y=0 width=5 height=7 xoffset=0 yoffset=2 xadvance=6\n'
          'char id=-1 x=0 y=0 width=5 height=7 xoffset=0 yoffset=2 xadvance=6\n' + rest)
    write('tests/fixtures/fonts/gfx/fonts/badcode.tga', atlas)
    # 257 kerning pairs for "A": the last one cannot be held.
    pairs = ''.join('kerning first=65 second=%d amount=-1\n' % (second % 256) for second in range(257))
    write('tests/fixtures/fonts/gfx/fonts/manypairs.fnt', text + pairs)
    write('tests/fixtures/fonts/gfx/fonts/manypairs.tga', atlas)
    # A kerning line for a character that has no glyph (code 1).
    write('tests/fixtures/fonts/gfx/fonts/missingglyph.fnt', text + 'kerning first=1 second=65 amount=-2\n')
    write('tests/fixtures/fonts/gfx/fonts/missingglyph.tga', atlas)
    # A file that yields no glyph at all.
    write('tests/fixtures/fonts/gfx/fonts/empty.fnt', '\n'.join(header) + '\n')
    write('tests/fixtures/fonts/gfx/fonts/empty.tga', atlas)


def main():
    for name, values in FONTS.items():
        text, atlas = build(name, *values)
        write('data/gfx/fonts/%s.fnt' % name, text)
        write('data/gfx/fonts/%s.tga' % name, atlas)
    fixtures()


if __name__ == '__main__':
    main()
