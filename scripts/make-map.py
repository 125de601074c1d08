#!/usr/bin/env python3
"""Builds the files of a map folder from a short description, or a large random map.

    scripts/make-map.py                                  # data/map from scripts/sample-map.json
    scripts/make-map.py --description my.json --out DIR
    scripts/make-map.py --provinces 10000 --out /tmp/bigmap [--seed 7]
    scripts/make-map.py --provinces 10000 --game /tmp/bigworld [--countries 150] [--seed 7]

The sample description draws the world as a grid of characters, one per cell of
"cell" x "cell" pixels, with a legend that gives each character's province: its name,
whether it is land, sea or lake, its terrain, continent and regions. Province ids
follow the legend's order. Extra adjacency rows, naval base positions, rivers and the
weather zones are listed beside it. A river is a list of cell corners [column, row]
joined by straight pixel lines, each leg straight across or straight down (the game
follows a river from pixel to side-by-side pixel), or an object with that list as
"path", the "widths" of its first and last pixel after the source (2 to 22, rising
evenly between; from 12 on the river ends in a mouth piece of kind width - 12) and
"joins": true when it ends in the river it reaches there (its last pixel of its own
becomes the junction).

Every output is deterministic: the same description (or the same --provinces and
--seed) gives byte-identical files. Only the Python standard library is used.

Files written to the output folder (names as "default.map" gives them):
    default.map, provinces.bmp (24-bit colours), definition.csv, adjacencies.csv,
    positions.txt, terrain.bmp (8-bit palette indices), terrain.txt, tree.txt,
    rivers.bmp (8-bit: 255 dry land or sea, 0 a river source, 1 a junction, 2 to 22 a
    river pixel of that width; below 254 is a river to the adjacencies),
    climate.bmp (8-bit: 100 neutral, each step 0.15 degrees), continent.txt,
    region.txt, cache/.gitignore (the cache folder the game fills at start-up).
History files go to the --history folder (for the sample, data/history; for other
outputs, a "history" folder inside --out): provinces/"<id> - <name>.txt" for every
land province with an owner (owner, controller and add_core, as undated statements:
the owner's tag unless the description names another controller; then further cores,
the infrastructure (by terrain where the description gives none) and statements such
as buildings and revolt risk that the description gives) and
countries/"<TAG>.txt" with the country's capital province. Random maps spread their
land over the sample's countries in bands west to east.

--game DIR writes a whole game folder that `zorv --data DIR` and the benchmarks run on:
map/ and history/ as above, localisation/map.csv with the province names, and data/'s
common, interface, localisation, script and units files and its technologies, events,
decisions and missions (in a generated world with stand-ins for the sample's countries
and provinces, see write_content_folders). With --provinces the land goes to
--countries generated countries (tags TAA, TAB, ...; names, colours, capitals, a few
wars and alliances, an overlord with a vassal, a military access and a faction of two,
written in the country files; each country's claim, its core on a few border provinces
of one neighbour; naval and air bases in the capitals and some other
provinces, and every land province's manpower, industry and resources, in their
history; each country's forces in history/units, an army over two corps of two
divisions, a fleet at a coastal capital and an air group, with their leaders in
history/leaders), which replace the sample's in common/countries.txt, its
country files, country_colors.txt and localisation/countries.csv; the defines' sea passages then name
provinces of the generated map. A 10,000-province world takes a few seconds.
With --localisation FILE also a localisation CSV of the province names ("PROV" and
the id), "ANY_ALL" (the name of id 0) and "CALC_PATHS" (the loading screen text).
"""

import argparse
import itertools
import json
import math
import os
import random
import re
import shutil
import struct
import sys

# ---------------------------------------------------------------------------------------
# Terrain: categories (gameplay) and graphicals (palette entries of terrain.bmp).

TERRAINS = [
    # name, values (written in this order)
    ("plains", [("color", "{ 140 190 90 }"), ("movement_cost", "1.0"), ("temperature", "12.0"),
                ("humidity", "0.5"), ("precipitation", "0.4")]),
    ("forest", [("color", "{ 40 110 50 }"), ("movement_cost", "1.5"), ("defence", "0.1"),
                ("attack", "-0.1"), ("temperature", "9.0"), ("humidity", "0.7"), ("precipitation", "0.5")]),
    ("hills", [("color", "{ 150 130 90 }"), ("movement_cost", "1.5"), ("defence", "0.2"),
               ("temperature", "8.0"), ("humidity", "0.4"), ("precipitation", "0.5")]),
    ("mountain", [("color", "{ 120 110 110 }"), ("movement_cost", "2.0"), ("defence", "0.4"),
                  ("attack", "-0.3"), ("attrition", "0.2"), ("temperature", "2.0"), ("humidity", "0.3"),
                  ("precipitation", "0.7")]),
    ("urban", [("color", "{ 160 160 160 }"), ("movement_cost", "1.2"), ("defence", "0.3"),
               ("temperature", "13.0"), ("humidity", "0.4"), ("precipitation", "0.4")]),
    ("desert", [("color", "{ 220 200 130 }"), ("movement_cost", "1.3"), ("attrition", "0.3"),
                ("temperature", "24.0"), ("humidity", "0.1"), ("precipitation", "0.05")]),
    ("arctic", [("color", "{ 240 240 250 }"), ("movement_cost", "1.8"), ("attrition", "0.4"),
                ("temperature", "-12.0"), ("humidity", "0.2"), ("precipitation", "0.3")]),
    ("ocean", [("color", "{ 40 70 140 }"), ("is_water", "yes"), ("movement_cost", "1.0"),
               ("temperature", "10.0"), ("humidity", "0.9"), ("precipitation", "0.6")]),
    ("lake", [("color", "{ 60 100 170 }"), ("is_water", "yes"), ("inland_sea", "yes"), ("movement_cost", "1.0"),
              ("temperature", "8.0"), ("humidity", "0.8"), ("precipitation", "0.5")]),
]
TERRAIN_NAMES = [name for name, _ in TERRAINS]

# Graphical name, terrain type, palette indices, tree, priority, display colour of the
# first index (the palette of terrain.bmp).
GRAPHICALS = [
    ("sea", "ocean", [0, 1], None, 0, (30, 60, 130)),
    ("lakewater", "lake", [2], None, 0, (60, 100, 170)),
    ("grassland", "plains", [3, 4], None, 1, (140, 190, 90)),
    ("woods", "forest", [5, 6], "pine", 2, (40, 110, 50)),
    ("highland", "hills", [7], "oak", 2, (150, 130, 90)),
    ("peaks", "mountain", [8, 9], None, 3, (120, 110, 110)),
    ("city", "urban", [10], None, 4, (160, 160, 160)),
    ("dunes", "desert", [11], "palm", 5, (220, 200, 130)),
    ("tundra", "arctic", [12], "pine", 6, (240, 240, 250)),
]
GRAPHICAL_INDEX = {terrain: indices[0] for _, terrain, indices, _, _, _ in GRAPHICALS}

# How densely the renderer draws a graphical's trees, 0 (none) to 4 (the densest atlas row).
TREE_LEVELS = {"woods": 4, "highland": 2, "dunes": 1, "tundra": 1}
# The number of tiles of the terrain sheet, by which the renderer's offset textures
# scale the terrain priorities (scripts/make-map-textures.py draws that many).
TERRAIN_TILES = 8
TREES = [("pine", "terrain/pine.dds", "0.6"), ("oak", "terrain/oak.dds", "0.4"), ("palm", "terrain/palm.dds", "0.2")]

NO_RIVER = 255
RIVER_SOURCE = 0
RIVER_JUNCTION = 1
RIVER_NARROWEST = 2
# The widest river without a mouth piece (12 and more end in one).
RIVER_WIDEST_INLAND = 11


class River:
    """A river's pixels from its source on, each pixel's value (width, or the junction)."""

    def __init__(self, pixels, widths=(3, 3), joins=False):
        self.pixels = pixels
        self.values = [RIVER_SOURCE]
        last = len(pixels) - 2 if joins else len(pixels) - 1
        for i in range(1, last + 1):
            share = (i - 1) / (last - 1) if last > 1 else 1.0
            self.values.append(int(round(widths[0] + (widths[1] - widths[0]) * share)))
        if joins:
            # The pixel before the other river's becomes the junction; that one stays its.
            self.values[-1] = RIVER_JUNCTION
            self.pixels = pixels[:-1]


def province_colour(pid):
    """A distinct colour per id: a bijection of the 24-bit values (odd multiplier)."""
    mixed = (pid * 0x9E3779B1) & 0xFFFFFF
    return (mixed >> 16) & 0xFF, (mixed >> 8) & 0xFF, mixed & 0xFF


# ---------------------------------------------------------------------------------------
# The map model


class Province:
    def __init__(self, pid, key, name, kind, terrain):
        self.id = pid
        self.key = key
        self.name = name
        self.kind = kind            # "land", "sea" or "lake"
        self.terrain = terrain
        self.continent = None
        self.regions = []
        self.owner = None
        self.capital = False        # the owner's capital
        self.pixels = []            # (x, y), filled from the id grid
        self.naval_base = None      # (x, y) of the naval base position, or None
        self.nudges = {}
        self.controller = None      # when not the owner
        self.extra_cores = []       # cores of countries other than the owner
        self.history = []           # further (key, value) history statements

    @property
    def is_water(self):
        return self.kind != "land"


class MapModel:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.ids = [0] * (width * height)   # province id per pixel, row by row
        self.provinces = [None]             # index = id; id 0 is no province
        self.adjacency_rows = []            # (from, to, type, through, comment)
        self.rivers = []                    # River objects, in the order they are drawn
        self.high_pressure = []
        self.low_pressure = []              # (id, season mask)
        self.continents = {}                # tag -> [ids], in insertion order
        self.regions = {}                   # tag -> [ids]
        self.pixels_collected = False
        self.coasts = []                    # (sea, land west of it) of the random maps

    def add_province(self, key, name, kind, terrain):
        province = Province(len(self.provinces), key, name, kind, terrain)
        self.provinces.append(province)
        return province

    def id_at(self, x, y):
        if y < 0 or y >= self.height:
            return 0
        return self.ids[y * self.width + (x % self.width)]

    def collect_pixels(self):
        """Fills every province's pixel list from the id grid, row by row, run by run."""
        for province in self.provinces[1:]:
            province.pixels = []
        w = self.width
        for y in range(self.height):
            x = 0
            for pid, run in itertools.groupby(self.ids[y * w:(y + 1) * w]):
                length = sum(1 for _ in run)
                if pid:
                    self.provinces[pid].pixels.extend(zip(range(x, x + length), itertools.repeat(y, length)))
                x += length
        self.pixels_collected = True

    def neighbours(self):
        """Edge-touching pairs, the horizontal edge wrapping (what the game finds)."""
        pairs = set()
        w, h = self.width, self.height
        for y in range(h):
            row = y * w
            for x in range(w):
                a = self.ids[row + x]
                b = self.ids[row + (x + 1) % w]
                if a and b and a != b:
                    pairs.add((min(a, b), max(a, b)))
                if y + 1 < h:
                    c = self.ids[row + w + x]
                    if a and c and a != c:
                        pairs.add((min(a, c), max(a, c)))
        return pairs

    def unit_position(self, province):
        """The province's pixel nearest to the mean of its pixels (always inside it)."""
        pixels = province.pixels
        mx = sum(p[0] for p in pixels) / len(pixels)
        my = sum(p[1] for p in pixels) / len(pixels)
        return min(pixels, key=lambda p: ((p[0] - mx) ** 2 + (p[1] - my) ** 2, p[1], p[0]))


# ---------------------------------------------------------------------------------------
# Writers


def write_bmp(path, width, height, rows_bytes, depth, palette=None):
    """An uncompressed BMP, rows given top to bottom (bytes per row = width * depth/8)."""
    row_size = width * depth // 8
    stride = (row_size + 3) & ~3
    padding = bytes(stride - row_size)
    palette_bytes = b""
    if palette:
        palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 54 + len(palette_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + stride * height, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, 0, 0, 2834, 2834,
                       len(palette) if palette else 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette_bytes)
        for row in reversed(rows_bytes):
            out.write(row + padding)


def write_text(path, text):
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        out.write(text)


def ids_text(ids):
    return "{ " + " ".join(str(i) for i in ids) + " }" if ids else "{ }"


# Names of the generated continents, west to east.
CONTINENT_NAMES = ["Farwest", "Westmark", "Midland", "Eastmark", "Fareast", "Sunrise Lands"]


def write_map_folder(model, out, localisation=None):
    os.makedirs(os.path.join(out, "cache"), exist_ok=True)
    if not model.pixels_collected:
        model.collect_pixels()
    w, h = model.width, model.height
    provinces = model.provinces

    # provinces.bmp: 24 bits, blue green red.
    colour_bytes = [bytes(reversed(province_colour(pid))) if pid else b"\0\0\0" for pid in range(len(provinces))]
    rows = []
    for y in range(h):
        rows.append(b"".join(colour_bytes[pid] for pid in model.ids[y * w:(y + 1) * w]))
    write_bmp(os.path.join(out, "provinces.bmp"), w, h, rows, 24)

    # terrain.bmp: the terrain graphical's first palette index per pixel; every fifth
    # pixel of a land province uses the graphical's second index when it has one.
    index_of = [0] * len(provinces)
    second_of = [0] * len(provinces)
    for province in provinces[1:]:
        for _, terrain, indices, _, _, _ in GRAPHICALS:
            if terrain == province.terrain:
                index_of[province.id] = indices[0]
                second_of[province.id] = indices[-1]
                break
    rows = []
    for y in range(h):
        row = bytearray(w)
        for x in range(w):
            pid = model.ids[y * w + x]
            row[x] = second_of[pid] if (x + 3 * y) % 5 == 0 else index_of[pid]
        rows.append(bytes(row))
    palette = [(0, 0, 0)] * 256
    for _, _, indices, _, _, colour in GRAPHICALS:
        for i in indices:
            palette[i] = colour
    write_bmp(os.path.join(out, "terrain.bmp"), w, h, rows, 8, palette)

    # rivers.bmp
    river = [bytearray([NO_RIVER]) * w for _ in range(h)]
    for line in model.rivers:
        for (x, y), value in zip(line.pixels, line.values):
            river[y][x % w] = value
    grey = [(i, i, i) for i in range(256)]
    write_bmp(os.path.join(out, "rivers.bmp"), w, h, [bytes(r) for r in river], 8, grey)

    # climate.bmp: warm in the middle rows, cold at the top and bottom.
    rows = []
    for y in range(h):
        latitude = abs((y + 0.5) - h / 2) / (h / 2)
        value = int(round(140 - 90 * latitude))
        rows.append(bytes([value]) * w)
    write_bmp(os.path.join(out, "climate.bmp"), w, h, rows, 8, grey)

    # definition.csv: the header line counts as the record of id 0.
    lines = ["province;red;green;blue;name;x"]
    for province in provinces[1:]:
        r, g, b = province_colour(province.id)
        lines.append("%d;%d;%d;%d;%s;x" % (province.id, r, g, b, province.name))
    write_text(os.path.join(out, "definition.csv"), "\n".join(lines) + "\n")

    # adjacencies.csv, ended by a negative from.
    lines = ["From;To;Type;Through;Data"]
    for row in model.adjacency_rows:
        lines.append("%d;%d;%s;%d;%s" % row)
    lines.append("-1;-1;;-1;-1")
    write_text(os.path.join(out, "adjacencies.csv"), "\n".join(lines) + "\n")

    # positions.txt: the game counts y from the bottom row of the bitmaps, as BMP files store
    # them, while the model counts rows from the top; flip() turns one into the other.
    def flip(x, y):
        return (x, h - 1 - y)

    parts = []
    for province in provinces[1:]:
        ux, uy = model.unit_position(province)
        text_y = h - 1 - (uy if province.is_water else max(uy - 2, 0))
        ux, uy = flip(ux, uy)
        block = ["#%s" % province.name, "%d = {" % province.id]
        if province.is_water:
            block.append("\ttext_position = { x = %d.0 y = %d.0 }" % (ux, text_y))
        else:
            block.append("\tunit = { x = %d y = %d }" % (ux, uy))
            block.append("\tcity = { x = %d.0 y = %d.0 }" % (ux, uy))
            block.append("\ttext_position = { x = %d.0 y = %d.0 }" % (ux, text_y))
            # Every fifth name lies turned a little, and larger ones are not scaled.
            block.append("\ttext_rotation = %s" % ("0.2" if province.id % 5 == 0 else "0.0"))
            block.append("\ttext_scale = 1.0")
            block.append("\tbuilding_position = {")
            if province.naval_base:
                block.append("\t\tnaval_base = { x = %d.0 y = %d.0 }" % flip(*province.naval_base))
            block.append("\t\tair_base = { x = %d.0 y = %d.0 }" % (ux, uy))
            block.append("\t}")
            if province.nudges:
                block.append("\tbuilding_nudge = {")
                for name in sorted(province.nudges):
                    block.append("\t\t%s = %s" % (name, province.nudges[name]))
                block.append("\t}")
        block.append("}")
        parts.append("\n".join(block))
    write_text(os.path.join(out, "positions.txt"), "\n".join(parts) + "\n")

    # terrain.txt
    lines = ["terrain = %d" % TERRAIN_TILES, "", "categories = {"]
    for name, values in TERRAINS:
        lines.append("\t%s = {" % name)
        lines.extend("\t\t%s = %s" % kv for kv in values)
        lines.append("\t}")
    lines.append("}")
    for name, terrain, indices, tree, priority, _ in GRAPHICALS:
        lines.append("")
        lines.append("%s = {" % name)
        lines.append("\ttype = %s" % terrain)
        lines.append("\tcolor = %s" % ids_text(indices))
        if tree:
            lines.append("\ttree = %s" % tree)
            lines.append("\ttree_density = %d" % TREE_LEVELS[name])
        lines.append("\tpriority = %d" % priority)
        lines.append("\thas_texture = yes")
        lines.append("}")
    write_text(os.path.join(out, "terrain.txt"), "\n".join(lines) + "\n")

    write_text(os.path.join(out, "tree.txt"), "".join(
        '%s = {\n\ttexture = "%s"\n\ttree_density = %s\n}\n' % tree for tree in TREES))

    write_text(os.path.join(out, "continent.txt"), "".join(
        "%s = %s\n" % (tag, ids_text(ids)) for tag, ids in model.continents.items()))
    write_text(os.path.join(out, "region.txt"), "".join(
        "%s = %s\n" % (tag, ids_text(ids)) for tag, ids in model.regions.items()))

    sea_ids = [p.id for p in provinces[1:] if p.is_water]
    low = " ".join("%d = %d" % pair for pair in model.low_pressure)
    default_map = "\n".join([
        "# Map of %d provinces; regrow with scripts/make-map.py" % (len(provinces) - 1),
        "max_provinces = %d" % len(provinces),
        'definitions = "definition.csv"',
        'provinces = "provinces.bmp"',
        'positions = "positions.txt"',
        'terrain = "terrain.bmp"',
        'rivers = "rivers.bmp"',
        'terrain_definition = "terrain.txt"',
        'tree_definition = "tree.txt"',
        'continent = "continent.txt"',
        'adjacencies = "adjacencies.csv"',
        'climate = "climate.bmp"',
        'region = "region.txt"',
        "",
        "sea_starts = %s" % ids_text(sea_ids),
        "",
        "high_pressure_zones = %s" % ids_text(model.high_pressure),
    ] + [
        # Seasons are bits 1 to 4 of a zone's mask (spring 2, summer 4, autumn 8, winter
        # 16); a mask without any of them keeps the zone quiet for the whole game.
        "# Low-pressure zone %d has season mask %d, which names no season: it never starts a front."
        % pair for pair in model.low_pressure if pair[1] & 0x1E == 0
    ] + [
        "low_pressure_zones = { %s }" % low if low else "low_pressure_zones = { }",
        "",
        "border_heights = { 500 1000 1500 }",
        "terrain_sheet_heights = { 512 800 }",
        "tree = 400",
        "border_cutoff = 500.0",
    ])
    write_text(os.path.join(out, "default.map"), default_map + "\n")

    # The game writes its caches here; git keeps the empty folder through this file.
    write_text(os.path.join(out, "cache", ".gitignore"), "*\n!.gitignore\n")

    if localisation:
        lines = ["#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;"
                 "RUSSIAN;FINNISH"]
        lines.append("ANY_ALL;All;;;;;;;;;;;;")
        lines.append("CALC_PATHS;Calculating paths...;;;;;;;;;;;;")
        for province in provinces[1:]:
            lines.append("PROV%d;%s;;;;;;;;;;;;" % (province.id, province.name))
        # The generated continents by their place from west to east (the buildings and
        # the named regions and continents keep data/'s texts in mapnames.csv; a region
        # without a text is named after its first province).
        for tag in model.continents:
            if tag.startswith("continent_"):
                number = int(tag[len("continent_"):])
                lines.append("%s;%s;;;;;;;;;;;;" % (tag, CONTINENT_NAMES[number % len(CONTINENT_NAMES)]))
        write_text(localisation, "\n".join(lines) + "\n")


# ---------------------------------------------------------------------------------------
# The sample map from its description


def build_from_description(description):
    cell = description["cell"]
    grid = description["grid"]
    legend = description["legend"]
    rows, cols = len(grid), len(grid[0])
    for r, line in enumerate(grid):
        if len(line) != cols:
            raise ValueError("grid row %d has %d cells, not %d" % (r, len(line), cols))
        for ch in line:
            if ch not in legend:
                raise ValueError("grid row %d uses %r, which the legend lacks" % (r, ch))

    model = MapModel(cols * cell, rows * cell)
    by_char = {}
    for ch, entry in legend.items():
        kind = entry.get("kind", "land")
        terrain = entry.get("terrain", "ocean" if kind == "sea" else "lake" if kind == "lake" else "plains")
        if terrain not in TERRAIN_NAMES:
            raise ValueError("%s: unknown terrain %s" % (entry["name"], terrain))
        province = model.add_province(ch, entry["name"], kind, terrain)
        province.owner = entry.get("owner")
        province.capital = bool(entry.get("capital")) and bool(province.owner)
        province.controller = entry.get("controller")
        province.extra_cores = list(entry.get("cores", []))
        province.history = [(key, str(value)) for key, value in entry.get("history", {}).items()]
        by_char[ch] = province
        continent = "lake" if kind == "lake" else entry.get("continent")
        if continent:
            model.continents.setdefault(continent, []).append(province.id)
        for region in entry.get("regions", []):
            model.regions.setdefault(region, []).append(province.id)

    for r, line in enumerate(grid):
        for c, ch in enumerate(line):
            pid = by_char[ch].id
            for y in range(r * cell, (r + 1) * cell):
                base = y * model.width
                for x in range(c * cell, (c + 1) * cell):
                    model.ids[base + x] = pid
    model.collect_pixels()

    def province(key):
        if key not in by_char:
            raise ValueError("unknown province %r" % key)
        return by_char[key]

    for row in description.get("adjacencies", []):
        through = province(row["through"]).id if row.get("through") else 0
        model.adjacency_rows.append((province(row["from"]).id, province(row["to"]).id, row["type"], through,
                                     row.get("comment", "")))

    for base in description.get("naval_bases", []):
        land = province(base["province"])
        if "sea" in base:
            # The sea zone's pixel nearest to the land province's unit position.
            ux, uy = model.unit_position(land)
            sea = province(base["sea"])
            land.naval_base = min(sea.pixels, key=lambda p: ((p[0] - ux) ** 2 + (p[1] - uy) ** 2, p[1], p[0]))
        else:
            land.naval_base = model.unit_position(land)
        for name, value in base.get("nudges", {}).items():
            land.nudges[name] = value

    for river in description.get("rivers", []):
        # A list of cell corners [column, row] joined by straight pixel lines.
        path = river["path"] if isinstance(river, dict) else river
        points = []
        for (c0, r0), (c1, r1) in zip(path, path[1:]):
            if c0 != c1 and r0 != r1:
                raise ValueError("river leg %r to %r is not straight across or down" % ((c0, r0), (c1, r1)))
            x0, y0, x1, y1 = c0 * cell, r0 * cell, c1 * cell, r1 * cell
            steps = max(abs(x1 - x0), abs(y1 - y0))
            for i in range(steps):
                points.append((x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps))
        points.append((path[-1][0] * cell, path[-1][1] * cell))
        if isinstance(river, dict):
            model.rivers.append(River(points, river.get("widths", (3, 3)), river.get("joins", False)))
        else:
            model.rivers.append(River(points))

    model.high_pressure = [province(k).id for k in description.get("high_pressure_zones", [])]
    model.low_pressure = [(province(k).id, mask) for k, mask in description.get("low_pressure_zones", [])]
    return model


# ---------------------------------------------------------------------------------------
# Large random maps


def build_random(count, seed):
    """About count provinces as a wrapped Voronoi map of a jittered grid."""
    rng = random.Random(seed)
    spacing = 12
    gw = max(4, int(round(math.sqrt(count * 2))))
    gh = max(2, (count + gw - 1) // gw)
    width, height = gw * spacing, gh * spacing
    model = MapModel(width, height)

    # Land and sea by a smooth field of a few random waves; about a sixth is sea.
    waves = [(rng.uniform(0.5, 3), rng.uniform(0.5, 3), rng.uniform(0, 6.3)) for _ in range(4)]

    def field(gx, gy):
        return sum(math.sin(2 * math.pi * (fx * gx / gw) + p) * math.cos(fy * gy / gh * math.pi + p)
                   for fx, fy, p in waves)

    values = sorted(field(gx, gy) for gy in range(gh) for gx in range(gw))
    threshold = values[len(values) // 6]
    seeds = {}
    cell_id = {}
    land_terrains = ["plains", "plains", "forest", "hills", "mountain", "urban", "desert", "arctic"]
    for gy in range(gh):
        for gx in range(gw):
            sea = field(gx, gy) < threshold
            kind = "sea" if sea else "land"
            if sea:
                terrain = "ocean"
            elif gy < gh // 10 or gy >= gh - gh // 10:
                terrain = "arctic"
            else:
                terrain = rng.choice(land_terrains[:-1])
            p = model.add_province((gx, gy), "Area %d" % len(model.provinces), kind, terrain)
            cell_id[(gx, gy)] = p.id
            seeds[(gx, gy)] = (gx * spacing + rng.randint(2, spacing - 3), gy * spacing + rng.randint(2, spacing - 3))

    # Lakes: inland water cells, and about one land cell in 400 that has land all
    # around, become lakes.
    for (gx, gy), pid in sorted(cell_id.items(), key=lambda item: item[1]):
        p = model.provinces[pid]
        around = [cell_id.get(((gx + dx) % gw, gy + dy)) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
        inland = all(a and model.provinces[a].kind == "land" for a in around)
        if inland and (p.kind == "sea" or rng.randrange(400) == 0):
            p.kind, p.terrain = "lake", "lake"

    # Every pixel to the nearest seed among the 3 x 3 cells around it (x wraps). The
    # candidates' squared distances carry the province id in their low 16 bits, so that
    # one min() per pixel picks the nearest seed (ties: the lower id).
    for gy in range(gh):
        y0 = gy * spacing
        for gx in range(gw):
            x0 = gx * spacing
            xs = [(x0 + i) for i in range(spacing)]
            candidates = []
            for dy in (-1, 0, 1):
                cy = gy + dy
                if cy < 0 or cy >= gh:
                    continue
                for dx in (-1, 0, 1):
                    cx = (gx + dx) % gw
                    sx, sy = seeds[(cx, cy)]
                    pid = cell_id[(cx, cy)]
                    row = []
                    for x in xs:
                        ddx = abs(x - sx)
                        ddx = min(ddx, width - ddx)
                        row.append((ddx * ddx << 16) | pid)
                    candidates.append((sy, row))
            for y in range(y0, y0 + spacing):
                shifted = [[v + ((y - sy) * (y - sy) << 16) for v in row] for sy, row in candidates]
                base = y * width + x0
                model.ids[base:base + spacing] = [v & 0xFFFF for v in map(min, *shifted)]
    model.collect_pixels()
    # Seeds whose cell got no pixel would be provinces without pixels: keep the ids
    # (the game allows them) but give them no continent.

    for p in model.provinces[1:]:
        if p.kind == "lake":
            model.continents.setdefault("lake", []).append(p.id)
        elif p.kind == "land" and p.pixels:
            gx, _ = p.key
            model.continents.setdefault("continent_%d" % (gx * 6 // gw), []).append(p.id)
        gx, gy = p.key
        model.regions.setdefault("region_%d_%d" % (gx // 8, gy // 8), []).append(p.id)
    seas = [p.id for p in model.provinces[1:] if p.kind == "sea"]
    for name, part in (("mediterranean_region", 0), ("black_sea_region", 1), ("baltic_sea_region", 2)):
        model.regions[name] = seas[part::3][:20]

    # Sea crossings: land cells with a one-cell sea between them, left and right.
    for (gx, gy), pid in sorted(cell_id.items(), key=lambda item: item[1]):
        if model.provinces[pid].kind != "sea":
            continue
        left, right = cell_id.get(((gx - 1) % gw, gy)), cell_id.get(((gx + 1) % gw, gy))
        if left and right and model.provinces[left].kind == "land" and model.provinces[right].kind == "land":
            model.adjacency_rows.append((left, right, "sea", pid, "crossing"))

    # Naval bases: the first land province west of each sea cell.
    for (gx, gy), pid in sorted(cell_id.items(), key=lambda item: item[1]):
        if model.provinces[pid].kind != "sea":
            continue
        land = cell_id.get(((gx - 1) % gw, gy))
        if land and model.provinces[land].kind == "land" and not model.provinces[land].naval_base:
            sea = model.provinces[pid]
            if sea.pixels and model.provinces[land].pixels:
                model.provinces[land].naval_base = model.unit_position(sea)
                model.coasts.append((pid, land))
    # Every other land province on a sea (east of it, or north or south) has its naval
    # base position in that sea too, where the two share a border: the coastal countries
    # get ports and fleets (the passages keep to the coasts above).
    touching = model.neighbours()
    for (gx, gy), pid in sorted(cell_id.items(), key=lambda item: item[1]):
        land = model.provinces[pid]
        if land.kind != "land" or land.naval_base or not land.pixels:
            continue
        for dx, dy in ((1, 0), (0, -1), (0, 1)):
            sea = model.provinces[cell_id[((gx + dx) % gw, gy + dy)]] if 0 <= gy + dy < gh else None
            if sea and sea.kind == "sea" and sea.pixels and (min(pid, sea.id), max(pid, sea.id)) in touching:
                land.naval_base = model.unit_position(sea)
                break

    # A few rivers running south over land, widening as they go.
    for _ in range(max(1, count // 200)):
        x, y = rng.randrange(width), rng.randrange(height // 2)
        line = [(x, y + i) for i in range(min(40, height - y))]
        model.rivers.append(River(line, (RIVER_NARROWEST, RIVER_WIDEST_INLAND)))

    model.high_pressure = seas[::50][:8]
    model.low_pressure = [(pid, 1 + i % 15) for i, pid in enumerate(seas[25::50][:8])]
    return model


SAMPLE_TAGS = ["GER", "ENG", "FRA", "ITA", "SOV", "USA"]
# The order-of-battle files (history/units) the sample countries start with.
SAMPLE_OOB_FILES = {"GER": "germany.txt", "ENG": "england.txt", "FRA": "france.txt", "ITA": "italy.txt",
                    "SOV": "soviet_union.txt", "USA": "usa.txt"}
# The form of government each sample country starts the game with (its history sets it).
SAMPLE_GOVERNMENTS = {"GER": "national_socialism", "ENG": "constitutional_monarchy", "FRA": "federal_republic",
                      "ITA": "fascist_republic", "SOV": "communist_state", "USA": "federal_republic"}


def safe_file_name(text):
    """The text with every character that is not a letter, digit, space, '-' or '_' removed."""
    return "".join(ch for ch in text if ch.isalnum() or ch in " -_").strip()


# The infrastructure level (0 .. 10, a tenth each) of a land province whose description
# names none, by terrain. Every level is above 1, so that every owned land province is
# part of its controller's owner areas.
TERRAIN_INFRASTRUCTURE = {"plains": 5, "urban": 7, "forest": 4, "hills": 4, "mountain": 3, "desert": 2,
                          "arctic": 2}


def default_infrastructure(province):
    """The terrain's level, one more in a capital and, for every third province by id,
    one less (never below 2), so that neighbours of one terrain differ a little."""
    level = TERRAIN_INFRASTRUCTURE.get(province.terrain, 4)
    if province.capital:
        level += 1
    elif province.id % 3 == 0:
        level -= 1
    return max(2, min(10, level))


def home_ports(model):
    """Each coastal country's home port, by owner: its capital on the coast, else its
    coastal province nearest the capital (grid cells, the lower id on a tie)."""
    capitals = {p.owner: p for p in model.provinces[1:] if p.kind == "land" and p.owner and p.capital}
    width = max(p.key[0] for p in model.provinces[1:]) + 1
    ports = {}
    for p in model.provinces[1:]:
        if p.kind != "land" or not p.owner or p.naval_base is None or p.owner not in capitals:
            continue
        capital = capitals[p.owner]
        dx = abs(p.key[0] - capital.key[0])
        cost = (not p.capital, min(dx, width - dx) + abs(p.key[1] - capital.key[1]), p.id)
        if p.owner not in ports or cost < ports[p.owner][0]:
            ports[p.owner] = (cost, p)
    return {owner: port for owner, (_, port) in ports.items()}


def give_generated_buildings(model):
    """Naval and air bases for a generated world, written with the history: a capital
    gets an air base of 2; a coastal country's home port (home_ports) a naval base of 4,
    room for its fleets; every second other coastal province a naval base of 1; every
    twentieth land province an air base of 1; every hundredth some revolt risk (felt only
    while an enemy holds it)."""
    ports = {port.id for port in home_ports(model).values()}
    for p in model.provinces[1:]:
        if p.kind != "land" or not p.owner:
            continue
        statements = []
        coastal = p.naval_base is not None
        if p.capital:
            statements.append(("infrastructure", "8"))
        if p.id in ports:
            statements.append(("naval_base", "4"))
        if p.capital:
            statements.append(("air_base", "2"))
        else:
            if coastal and p.id % 2 == 0 and p.id not in ports:
                statements.append(("naval_base", "1"))
            if p.id % 20 == 0:
                statements.append(("air_base", "1"))
        if p.id % 100 == 0:
            statements.append(("revolt_risk", "2"))
        p.history.extend(statements)


# The sample countries' neutrality in 1936, first of their histories' statements.
SAMPLE_NEUTRALITY = {
    "GER": ("# Neutrality in 1936: low, a regime bent on rearmament and revision of its borders.\n"
            "neutrality = 10\n"),
    "ITA": ("# Neutrality in 1936: low, fresh from its colonial war and looking for more.\n"
            "neutrality = 15\n"),
    "SOV": ("# Neutrality in 1936: middling, a revolutionary power wary of a war in the west.\n"
            "neutrality = 45\n"),
    "ENG": ("# Neutrality in 1936: high, a democracy that wants no war (appeasement).\n"
            "neutrality = 70\n"),
    "FRA": ("# Neutrality in 1936: high, a democracy behind its fortified border.\n"
            "neutrality = 70\n"),
    "USA": ("# Neutrality in 1936: very high, a democracy keeping out of the quarrels of Europe.\n"
            "neutrality = 85\n"),
}

# Dated statements of the sample countries' histories, after the capital and the
# order-of-battle file: decisions taken and dropped, faction joins and a war's start.
SAMPLE_COUNTRY_HISTORY = {
    "GER": ("# Decisions and the faction, as the history records them (the war with the Soviet Union\n"
            "# is in wars/).\n"
            "1935.3.16 = { decision = rearmament }\n"
            "1935.9.1 = { decision = four_year_plan decision = anti_comintern_pact }\n"
            "1935.11.1 = { remove_decision = four_year_plan }\n"
            "1935.12.1 = { join_faction = axis }\n"
            "# The officer corps of the army at war: twice the officers its brigades need (100 an\n"
            "# infantry brigade), the most that counts.\n"
            "1935.6.1 = { officers = 3400 }\n"),
    "ENG": ("# Decisions as the history records them.\n"
            "1935.5.1 = { decision = entente_cordiale }\n"
            "# After the start date, every kind of statement a country history knows (the\n"
            "# start-date choice of the front end runs them).\n"
            "1936.3.7 = { set_country_flag = \"rhineland_watch\" neutrality = 70 dissent = 1.5 }\n"
            "1936.6.1 = { ideology = social_democrat national_unity = 75 threat = 5 nukes = 1 }\n"
            "1936.6.1 = { officers = 2000 officers_ratio = 1.1 alignment = { x = 5 y = -5 } }\n"
            "1936.9.1 = { organization = { social_conservative = 20 social_democrat = 10 } }\n"
            "1936.9.1 = { popularity = { social_conservative = 40 market_liberal = 15 } }\n"
            "1937.1.1 = { historical_friend = FRA historical_friend = XXX set_global_flag = \"eng_history\" }\n"
            "1937.1.1 = { assembly_lines = 1 industry_theory = 2.5 economic_law = war_economy }\n"
            "1937.5.28 = { head_of_government = 2003 military_government = FRA }\n"
            "1938.9.30 = { clr_country_flag = \"rhineland_watch\" clr_global_flag = \"eng_history\" }\n"
            "1939.9.3 = { neutrality = 20 remove_decision = entente_cordiale government_in_exile = no }\n"
            "1940.5.10 = { government = constitutional_monarchy leave_faction = allies }\n"
            "1941.1.1 = { join_faction = allies capital = 2 }\n"),
    "SOV": ("# The Soviet Union founds the comintern.\n"
            "1935.8.1 = { join_faction = comintern }\n"
            "# The officer corps of the army at war: twice the officers its brigades need (100 an\n"
            "# infantry brigade) once the divisions of its first day stand (a need of 1,500 to 1,700;\n"
            "# the 1,110 of the brigades on the map at the first hour count it at 2.7 for that hour).\n"
            "# Fewer leave the divisions short of organisation (units at the need have half that of\n"
            "# units at twice it): with 1,800 a Soviet front of the first month never got its divisions.\n"
            "1935.6.1 = { officers = 3000 }\n"),
}
SAMPLE_COUNTRY_HISTORY = {tag: SAMPLE_NEUTRALITY[tag] + SAMPLE_COUNTRY_HISTORY.get(tag, "")
                          for tag in SAMPLE_NEUTRALITY}


def write_history_folder(model, out, capitals=None, oob_files=None, country_history=None, governments=None):
    """Province and country history files for every land province with an owner.

    A province file holds its owner, its controller (the owner unless the description
    names another), the owner's core and any further cores, its infrastructure (by terrain
    when the description names none), then the province's further statements (buildings,
    revolt risk) in the description's order. A country file holds
    the capital: the one given in capitals (tag -> id), else the province marked as
    capital, else the owner's first province; and the country's order-of-battle file
    where oob_files (tag -> file name) names one, its form of government where governments
    (tag -> government) names one, then its further dated statements where country_history
    (tag -> text) holds them."""
    provinces_dir = os.path.join(out, "provinces")
    countries_dir = os.path.join(out, "countries")
    # Files of an earlier run would name provinces of another map.
    for folder in (provinces_dir, countries_dir):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
    found = {}
    for province in model.provinces[1:]:
        if province.kind != "land" or not province.owner:
            continue
        name = safe_file_name(province.name) or "province"
        lines = ["owner = %s" % province.owner, "controller = %s" % (province.controller or province.owner),
                 "add_core = %s" % province.owner]
        lines.extend("add_core = %s" % tag for tag in province.extra_cores)
        if not any(key == "infrastructure" for key, _ in province.history):
            lines.append("infrastructure = %d" % default_infrastructure(province))
        lines.extend("%s = %s" % statement for statement in province.history)
        write_text(os.path.join(provinces_dir, "%d - %s.txt" % (province.id, name)), "\n".join(lines) + "\n")
        if province.capital and not found.get(province.owner, (False, 0))[0]:
            found[province.owner] = (True, province.id)
        else:
            found.setdefault(province.owner, (False, province.id))
    for tag in sorted(found):
        capital = capitals[tag] if capitals and tag in capitals else found[tag][1]
        text = "capital = %d\n" % capital
        if oob_files and tag in oob_files:
            text += 'oob = "%s"\n' % oob_files[tag]
        if governments and tag in governments:
            text += "government = %s\n" % governments[tag]
        if country_history and tag in country_history:
            text += country_history[tag]
        write_text(os.path.join(countries_dir, "%s.txt" % tag), text)


def spread_owners(model):
    """Gives the land provinces with pixels to the sample countries in west-to-east bands."""
    columns = max(p.key[0] for p in model.provinces[1:]) + 1
    for p in model.provinces[1:]:
        if p.kind == "land" and p.pixels:
            p.owner = SAMPLE_TAGS[p.key[0] * len(SAMPLE_TAGS) // columns]

# ---------------------------------------------------------------------------------------
# Generated countries and the whole game folder


GOVERNMENTS = [("national_socialism", "national_socialist"), ("constitutional_monarchy", "social_conservative"),
               ("social_democracy", "social_democrat"), ("federal_republic", "market_liberal"),
               ("communist_state", "stalinist"), ("fascist_republic", "fascistic")]
ECONOMIC_LAWS = ["full_civilian_economy", "basic_mobilisation", "war_economy"]
CONSCRIPTION_LAWS = ["volunteer_army", "one_year_draft", "two_year_draft"]
# The press law of each form of government (common/laws.txt allows a free press to the
# democracies and a state press to a fascist republic; the one-party states have theirs).
PRESS_LAWS = {"national_socialism": "propaganda_press", "constitutional_monarchy": "free_press",
              "social_democracy": "free_press", "federal_republic": "free_press",
              "communist_state": "propaganda_press", "fascist_republic": "state_press"}
SYLLABLES = ["al", "bar", "cor", "dun", "el", "fen", "gal", "hor", "is", "kar", "lun", "mor", "nes", "or", "pra",
             "ros", "sel", "tar", "ul", "vel", "wen", "zan"]
# The folders of data/ a game folder takes over unchanged (but for the country files).
COPIED_FOLDERS = ["common", "interface", "localisation", "script", "units"]
LOCALISATION_HEADER = ("#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;"
                       "RUSSIAN;FINNISH")
PASSAGES = ["SUEZ", "PANAMA", "BALTIC", "BLACKSEA", "GIBRALTAR"]


class Country:
    def __init__(self, index, tag, name, colour, capital):
        self.index = index
        self.tag = tag
        self.name = name
        self.colour = colour
        self.capital = capital      # province id
        self.relations = {}         # other tag -> [keys set to yes]
        self.faction = None         # the key of the faction the country starts in
        self.neighbours = []        # the countries whose land touches this one's, in index order
        self.land = 0               # how many land provinces it owns

    def relate(self, other, key):
        self.relations.setdefault(other.tag, []).append(key)


def country_tag(index):
    """T + two letters: TAA, TAB, ... (676 tags, none a tag the game reserves)."""
    return "T" + chr(ord("A") + index // 26) + chr(ord("A") + index % 26)


def country_name(rng):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize() + "ia"


def hue_colour(index, count):
    """Colours around the hue circle, alternating light and dark."""
    hue = (index * 0.618034) % 1.0
    value = 0.85 if index % 2 == 0 else 0.6
    i = int(hue * 6)
    f = hue * 6 - i
    p, q, t = value * 0.35, value * (1 - 0.65 * f), value * (1 - 0.65 * (1 - f))
    r, g, b = [(value, t, p), (q, value, p), (p, value, t), (p, q, value), (t, p, value), (value, p, q)][i % 6]
    return int(r * 255), int(g * 255), int(b * 255)


def spread_countries(model, count, seed):
    """Spreads the land over count generated countries and gives them a few relations.

    Capitals sit near the points of an even lattice over the grid; every land province
    goes to the capital whose flood over land reaches it first (islands then by a flood
    over every cell), so countries are mostly one piece. Wars, alliances, a vassal, a
    military access and a faction of two are given between neighbours."""
    rng = random.Random(seed * 7919 + count)
    cells = {p.key: p for p in model.provinces[1:]}
    gw = max(key[0] for key in cells) + 1
    gh = max(key[1] for key in cells) + 1
    land = {key: p for key, p in cells.items() if p.kind == "land" and p.pixels}
    if len(land) < count:
        raise ValueError("%d land provinces cannot hold %d countries" % (len(land), count))

    columns = max(1, int(round(math.sqrt(count * gw / gh))))
    rows = (count + columns - 1) // columns
    capitals = []
    taken = set()
    for index in range(count):
        row, column = index // columns, index % columns
        target = (int((column + 0.5) * gw / columns), int((row + 0.5) * gh / rows))
        # The nearest free land cell: a flood over the grid from the lattice point.
        queue, seen, best = [target], {target}, None
        for key in queue:
            if key in land and key not in taken:
                best = key
                break
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                near = ((key[0] + dx) % gw, key[1] + dy)
                if 0 <= near[1] < gh and near not in seen:
                    seen.add(near)
                    queue.append(near)
        taken.add(best)
        capitals.append(best)

    names = set()
    countries = []
    for index, key in enumerate(capitals):
        name = country_name(rng)
        while name in names:
            name = country_name(rng)
        names.add(name)
        country = Country(index, country_tag(index), name, hue_colour(index, count), cells[key].id)
        countries.append(country)
        cells[key].capital = True

    def flood(over):
        queue = []
        for country, key in zip(countries, capitals):
            if key not in owner_of:
                owner_of[key] = country
            queue.append(key)
        for key in queue:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                near = ((key[0] + dx) % gw, key[1] + dy)
                if near in over and near not in owner_of:
                    owner_of[near] = owner_of[key]
                    queue.append(near)

    owner_of = {}
    flood(land)
    # Cells the land flood did not reach (islands) take the owner that reaches them
    # across the sea.
    if len(owner_of) < len(land):
        flood(cells)
    for key, p in land.items():
        p.owner = owner_of[key].tag

    # Neighbours: countries whose land touches, in index order.
    neighbours = set()
    for key, p in land.items():
        for dx, dy in ((1, 0), (0, 1)):
            near = land.get(((key[0] + dx) % gw, key[1] + dy))
            if near and near.owner != p.owner:
                a, b = owner_of[key].index, owner_of[near.key].index
                neighbours.add((min(a, b), max(a, b)))
    pairs = sorted(neighbours)
    for a, b in pairs:
        countries[a].neighbours.append(countries[b])
        countries[b].neighbours.append(countries[a])
    for country in countries:
        country.neighbours.sort(key=lambda other: other.index)
    for key in land:
        owner_of[key].land += 1
    rng.shuffle(pairs)
    used = set()

    def free_pairs():
        for a, b in pairs:
            if a not in used and b not in used:
                used.update((a, b))
                yield countries[a], countries[b]

    chosen = free_pairs()
    wars = max(1, count // 30)
    for _ in range(wars):
        a, b = next(chosen, (None, None))
        if a:
            a.relate(b, "war")
            b.relate(a, "war")
    for alliance in range(max(1, count // 25)):
        a, b = next(chosen, (None, None))
        if a:
            a.relate(b, "alliance")
            b.relate(a, "alliance")
            # The first alliance is a faction of two members too.
            if alliance == 0:
                a.faction = b.faction = "league"
    a, b = next(chosen, (None, None))
    if a:
        a.relate(b, "overlord")
        b.relate(a, "vassal")
    a, b = next(chosen, (None, None))
    if a:
        a.relate(b, "military_access")
    give_border_claims(countries, land, owner_of, gw, rng)
    return countries


# How many border provinces of a neighbour a country claims at most.
CLAIMED_PROVINCES = 3


def give_border_claims(countries, land, owner_of, gw, rng):
    """Gives each country a claim on a neighbour's border: its core on up to
    CLAIMED_PROVINCES provinces of one neighbour (drawn from the seed) that touch its own
    land, never the neighbour's capital. The claims are what a war wins back at the peace
    and what the computer's war goals look for; a land without them only ever sees white
    peaces."""
    touching = {}
    for key, p in sorted(land.items()):
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            near = land.get(((key[0] + dx) % gw, key[1] + dy))
            if near is not None and near.owner != p.owner and not p.capital:
                touching.setdefault((owner_of[near.key].index, owner_of[key].index), set()).add(p.id)
    by_id = {p.id: p for p in land.values()}
    for country in countries:
        if not country.neighbours:
            continue
        neighbour = rng.choice(country.neighbours)
        border = sorted(touching.get((country.index, neighbour.index), ()))
        for pid in sorted(rng.sample(border, min(CLAIMED_PROVINCES, len(border)))):
            if country.tag not in by_id[pid].extra_cores:
                by_id[pid].extra_cores.append(country.tag)


def country_file(country):
    government, ideology = GOVERNMENTS[country.index % len(GOVERNMENTS)]
    r, g, b = country.colour
    lines = [
        "# %s: a generated country." % country.tag,
        "color = { %d %d %d }" % (r, g, b),
        "color2 = { %d %d %d }" % (r * 2 // 3, g * 2 // 3, b * 2 // 3),
        "graphical_culture = Generic",
        "government = %s" % government,
        'ideology = "%s"' % ideology,
        "capital = 0",
        "neutrality = %d.000" % (30 + country.index % 5 * 10),
        "national_unity = 60.000",
        "manpower = %d.000" % (50 + country.index % 7 * 25),
        "economic_law = %s" % ECONOMIC_LAWS[country.index % 3],
        "conscription_law = %s" % CONSCRIPTION_LAWS[country.index // 3 % 3],
        "press_law = %s" % PRESS_LAWS[government],
    ]
    if country.faction:
        lines.append('faction = "%s"' % country.faction)
    for tag in sorted(country.relations):
        lines.append("%s = { %s }" % (tag, " ".join("%s = yes" % key for key in country.relations[tag])))
    return "\n".join(lines) + "\n"


def passage_ids(model):
    """Five passages for the defines: sea cells of crossings (else of coasts), each with
    the land west of it as its blocker, spread over the list."""
    crossings = [(through, left) for left, _, kind, through, _ in model.adjacency_rows if kind == "sea"]
    if len(crossings) < len(PASSAGES):
        crossings += [pair for pair in model.coasts if pair not in crossings]
    ids = {}
    for index, name in enumerate(PASSAGES):
        if crossings:
            through, left = crossings[index * len(crossings) // len(PASSAGES)]
        else:
            through, left = 0, 0
        ids[name], ids[name + "_BLOCKER"] = through, left
    return ids


def reads_as_keyword(tag):
    """Whether a tag reads as a keyword of the conditions ("TAG" is "tag"): such a country
    cannot open a country scope in a script."""
    return tag.lower() in ("tag",)


def faction_aims(countries):
    """The sample's factions' victory conditions, named after the generated countries: each
    faction's conditions ask a country to own another's capital, the first two primary."""
    lines = ["# Victory conditions of the generated world: a country owns another's capital."]
    countries = [c for c in countries if not reads_as_keyword(c.tag)]
    count = len(countries)
    for number, faction in enumerate(("axis", "allies", "comintern")):
        lines.append("%s = {" % faction)
        for aim in range(4):
            holder = countries[(number * 4 + aim) % count]
            capital = countries[(number * 4 + aim + 1) % count].capital
            lines.append("\tAIM_%s_%d = {" % (faction.upper(), aim + 1))
            if aim < 2:
                lines.append("\t\tprimary = yes")
            lines.append("\t\ttrigger = { %s = { any_owned_province = { province_id = %d } } }" % (holder.tag, capital))
            lines.append("\t}")
        lines.append("}")
    return "\n".join(lines) + "\n"


# The armed forces of a generated country, written to history/units/<tag>.txt: a chain of
# command from an army down to four divisions (two corps of two, the second corps without
# a leader), the fleets of a coastal country at its home port and an air group at the capital's
# air base; and its leaders, in history/leaders/generated.txt, each country's ids from
# GENERATED_LEADER_BASE + 8 x its index: an army, a corps and a division commander, an
# admiral, an air commander and a free general of rank 1.
GENERATED_LEADER_BASE = 20000
ROMAN = ["I", "II", "III", "IV"]


def ordinal(number):
    return "%d%s" % (number, {1: "st", 2: "nd", 3: "rd"}.get(number if number < 20 else number % 10, "th"))


def generated_leaders(country):
    """(id, type, rank, skill) of the country's leaders; the first three are land
    commanders of an army (rank 3), a corps (rank 2) and a division (rank 1)."""
    base = GENERATED_LEADER_BASE + 8 * country.index
    return [(base, "land", 3, 3), (base + 1, "land", 2, 2), (base + 2, "land", 1, 2), (base + 3, "sea", 2, 2),
            (base + 4, "air", 1, 2), (base + 5, "land", 1, 1)]


def generated_oob(model, country, home_port=None):
    """The text of the country's order-of-battle file: the army stands in the capital, the
    first corps there too, the second in the country's land province farthest down its
    list of provinces (the capital for a country of one province); its fleets lie at the
    home port, when it has one."""
    land = [p for p in model.provinces[1:] if p.kind == "land" and p.owner == country.tag and p.pixels]
    capital = model.provinces[country.capital]
    far = land[-1].id if land else capital.id
    leaders = generated_leaders(country)
    name = country.name
    lines = ["# %s: the armed forces a new game of the generated world starts with." % country.tag]

    def division(number, location, leader, brigades, indent):
        pad = "\t" * indent
        lines.append(pad + "division = {")
        lines.append(pad + '\tname = "%s %s Division"' % (ordinal(number), name))
        lines.append(pad + "\tlocation = %d" % location)
        if leader:
            lines.append(pad + "\tleader = %d" % leader)
        for index, brigade in enumerate(brigades):
            lines.append(pad + '\tregiment = { type = %s name = "%s %s Regiment" }' % (
                brigade, ordinal(2 * number + index - 1), name))
        lines.append(pad + "}")

    lines.append("army = {")
    lines.append('\tname = "%s Army"' % name)
    lines.append("\tlocation = %d" % capital.id)
    lines.append("\tleader = %d" % leaders[0][0])
    for corps, location in enumerate((capital.id, far)):
        lines.append("\tcorps = {")
        lines.append('\t\tname = "%s %s Corps"' % (ROMAN[corps], name))
        lines.append("\t\tlocation = %d" % location)
        if corps == 0:
            lines.append("\t\tleader = %d" % leaders[1][0])
        second = "armor_brigade" if (country.index + corps) % 3 == 0 else "infantry_brigade"
        division(2 * corps + 1, location, leaders[2][0] if corps == 0 else 0, ["infantry_brigade", "infantry_brigade"], 2)
        division(2 * corps + 2, location, 0, ["infantry_brigade", second], 2)
        lines.append("\t}")
    lines.append("}")
    port = home_port
    if port is not None:
        # The fleets of a coastal country, all at its home port: the battle fleet (a
        # battleship and two destroyers), which patrols and intercepts; the sea lift (a
        # transport with its escort); and in every third country a submarine flotilla for
        # the enemy's convoy lanes. Every battle fleet has its battleship: destroyers alone
        # join the transports (the computer gives escorts to a sea lift), which leaves a
        # country no fleet to patrol with, and a neighbour with a battleship outweighs one
        # without tenfold, so that the weaker never puts to sea and the two never meet.
        fleets = [("Home Fleet", leaders[3][0], ["battleship", "destroyer", "destroyer"]),
                  ("Transport Flotilla", 0, ["transport_ship", "destroyer"])]
        if country.index % 3 == 0:
            fleets.append(("Submarine Flotilla", 0, ["submarine", "submarine"]))
        number = 0
        for fleet, leader, ships in fleets:
            lines.append("navy = {")
            lines.append('\tname = "%s %s"' % (name, fleet))
            lines.append("\tlocation = %d" % port.id)
            lines.append("\tbase = %d" % port.id)
            if leader:
                lines.append("\tleader = %d" % leader)
            for ship in ships:
                number += 1
                lines.append('\tship = { type = %s name = "%s %d" }' % (ship, name, number))
            lines.append("}")
    lines.append("air = {")
    lines.append('\tname = "%s Air Group"' % name)
    lines.append("\tlocation = %d" % capital.id)
    lines.append("\tbase = %d" % capital.id)
    lines.append("\tleader = %d" % leaders[4][0])
    lines.append('\twing = { type = %s name = "%s Wing" }' % (
        "interceptor" if country.index % 2 else "tactical_bomber", name))
    lines.append("}")
    return "\n".join(lines) + "\n"


def read_unit_officers(units_folder):
    """The "officers" each sub-unit type of a units/ folder needs (type name -> officers)."""
    officers = {}
    for name in sorted(os.listdir(units_folder)) if os.path.isdir(units_folder) else []:
        if not name.endswith(".txt"):
            continue
        kind = None
        with open(os.path.join(units_folder, name), encoding="utf-8", errors="replace") as source:
            for line in source:
                opened = re.match(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*\{", line)
                if opened:
                    kind = opened.group(1)
                    continue
                value = re.match(r"\s+officers\s*=\s*([0-9.]+)", line)
                if kind and value:
                    officers[kind] = float(value.group(1))
    return officers


def oob_officers(oob, officers):
    """The officers the sub-units of an order-of-battle text need, in whole officers."""
    return int(round(sum(officers.get(kind, 0) for kind in re.findall(r"\btype = ([A-Za-z_0-9]+)", oob))))


def write_generated_forces(model, history, countries, officers=None):
    """history/units/<tag>.txt for every generated country and history/leaders/generated.txt
    with their leaders; answers the order-of-battle file names by tag, and with officers
    (sub-unit type -> officers) the officers each country's forces need by tag."""
    units_dir = os.path.join(history, "units")
    leaders_dir = os.path.join(history, "leaders")
    for folder in (units_dir, leaders_dir):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
    files = {}
    needs = {}
    ports = home_ports(model)
    leader_blocks = ["# The leaders of the generated countries; their orders of battle name them."]
    for country in countries:
        files[country.tag] = "%s.txt" % country.tag.lower()
        oob = generated_oob(model, country, ports.get(country.tag))
        needs[country.tag] = oob_officers(oob, officers or {})
        write_text(os.path.join(units_dir, files[country.tag]), oob)
        for number, (ident, kind, rank, skill) in enumerate(generated_leaders(country)):
            leader_blocks.append("%d = {\n\tname = \"%s %s\"\n\ttype = %s\n\tcountry = %s\n\tskill = %d\n"
                                 "\tmax_skill = %d\n\texperience = 0\n\tloyalty = 1.0\n\thistory = { rank = %d }\n}" % (
                                     ident, SURNAMES[(country.index + number) % len(SURNAMES)],
                                     country.name, kind, country.tag, skill, skill + 2, rank))
    write_text(os.path.join(leaders_dir, "generated.txt"), "\n".join(leader_blocks) + "\n")
    return files, needs


SURNAMES = ["Adler", "Brenn", "Corvin", "Dorne", "Ebner", "Falk", "Gerrit", "Holm", "Ivers", "Jarl", "Kessel", "Lind"]


# ---------------------------------------------------------------------------------------
# The scripted content of data/ in a game folder: its technologies, events, decisions and
# missions. Their files name the sample's countries and provinces. In a generated world
# each sample country has a stand-in among the generated ones, chosen for the part the
# files give it (below), and each province they name a province of that stand-in, so that
# the same events and decisions fire there. A definition (an event, a decision, a mission,
# a technology) that names a country or a province without a stand-in is left out (or
# only the weight that names it, see map_content).

CONTENT_FOLDERS = ["technologies", "events", "decisions", "missions"]
# How deep a folder's definitions stand: decisions inside a block of their kind.
DEFINITION_DEPTH = {"decisions": 1}
# Statements whose number is a province id. A block keyed by a number is a province's
# scope too, but for the weighted outcomes of a random list.
PROVINCE_VALUE_KEYS = {"add_core", "remove_core", "capital", "secede_province", "province_id", "controls", "owns"}
NUMBER_KEYED_BLOCKS = {"random_list"}
CONTENT_TOKEN = re.compile(r'#[^\n]*|"[^"]*"|[{}=]|[^\s{}="#]+|\s+|.', re.S)


def sample_stand_ins(countries):
    """Sample tag -> the generated country that stands for it (None when every country is
    taken). Germany is the overlord and Italy its vassal (the events have Germany annex
    Italy and release it again), France a neighbour of Italy (which claims French land),
    Britain a neighbour of France (which it guarantees), the Soviet Union a neighbour of
    Germany and the United States the largest country left: each the first in index order
    that no other sample country took, else the first country not taken. A country whose
    tag reads as a keyword stands for none (the scripts open scopes of these countries)."""
    taken = set(c.tag for c in countries if reads_as_keyword(c.tag))
    chosen = {}

    def take(tag, candidates):
        country = next((c for c in candidates if c.tag not in taken), None)
        if country is None:
            country = next((c for c in countries if c.tag not in taken), None)
        if country is not None:
            taken.add(country.tag)
        chosen[tag] = country

    overlords = [c for c in countries if any("overlord" in keys for keys in c.relations.values())]
    take("GER", overlords)
    vassals = [c for c in countries if chosen["GER"] and "overlord" in chosen["GER"].relations.get(c.tag, [])]
    take("ITA", vassals)
    take("FRA", chosen["ITA"].neighbours if chosen["ITA"] else [])
    take("ENG", chosen["FRA"].neighbours if chosen["FRA"] else [])
    take("SOV", chosen["GER"].neighbours if chosen["GER"] else [])
    take("USA", sorted(countries, key=lambda c: (-c.land, c.index)))
    for tag in SAMPLE_TAGS:
        chosen.setdefault(tag, None)
    return chosen


def read_sample_owners(source):
    """The sample's provinces by their history (id -> owner tag) and its capitals (tag -> id)."""
    owners, capitals = {}, {}
    provinces = os.path.join(source, "history", "provinces")
    for folder, _, files in sorted(os.walk(provinces)):
        for name in sorted(files):
            match = re.match(r"(\d+)\b", name)
            if not match:
                continue
            with open(os.path.join(folder, name), encoding="latin-1") as history:
                owner = re.search(r"^\s*owner\s*=\s*([A-Z][A-Z0-9]{2})\b", history.read(), re.M)
            if owner:
                owners[int(match.group(1))] = owner.group(1)
    countries = os.path.join(source, "history", "countries")
    for name in sorted(os.listdir(countries)) if os.path.isdir(countries) else []:
        with open(os.path.join(countries, name), encoding="latin-1") as history:
            capital = re.search(r"^\s*capital\s*=\s*(\d+)", history.read(), re.M)
        if capital:
            capitals[name[:-4]] = int(capital.group(1))
    return owners, capitals


def province_stand_ins(model, stand_ins, owners, capitals):
    """Sample province id -> generated province id: a sample capital stands for its
    country's stand-in's capital; the other provinces of a sample country, by id, for the
    stand-in's other land provinces by id, round (its capital when it has no other)."""
    others = {}
    for p in model.provinces[1:]:
        if p.kind == "land" and p.owner and not p.capital:
            others.setdefault(p.owner, []).append(p.id)
    result, used = {}, {}
    for pid in sorted(owners):
        tag = owners[pid]
        country = stand_ins.get(tag)
        if country is None:
            continue
        if capitals.get(tag) == pid:
            result[pid] = country.capital
            continue
        land = others.get(country.tag) or [country.capital]
        result[pid] = land[used.get(tag, 0) % len(land)]
        used[tag] = used.get(tag, 0) + 1
    return result


def map_content(text, depth, tags, provinces):
    """The text with the sample's tags (tags: sample tag -> generated tag or None) and
    province ids (provinces: sample id -> generated id) replaced. What names one without a
    stand-in is left out: the "modifier" block it stands in (a weight for that country
    alone), else its whole definition (a block at the depth given) with the comment lines
    just above it. Comments, strings and the layout stay as they are."""
    tokens = [(m.start(), m.group(0)) for m in CONTENT_TOKEN.finditer(text)]
    significant = [(start, token) for start, token in tokens if not token.isspace() and not token.startswith("#")]
    edits = []   # (start, end, text) of the names replaced
    drops = []   # (start, end) of the blocks left out
    stack = []   # the open blocks: [key (None for a block without one), start, left out]
    for index, (start, token) in enumerate(significant):
        before = significant[index - 1][1] if index >= 1 else None
        key_before = significant[index - 2][1] if index >= 2 and before == "=" else None
        after = significant[index + 1][1] if index + 1 < len(significant) else None
        after2 = significant[index + 2][1] if index + 2 < len(significant) else None
        if token == "{":
            stack.append([key_before, significant[index - 2][0] if key_before else start, False])
            continue
        if token == "}":
            if stack:
                key, opened, left_out = stack.pop()
                if left_out:
                    drops.append((opened, start + 1))
            continue
        if token in tags:
            replacement = tags[token]
        elif token.isdigit() and len(stack) > depth and (
                (after == "=" and after2 == "{" and stack[-1][0] not in NUMBER_KEYED_BLOCKS)
                or key_before in PROVINCE_VALUE_KEYS):
            replacement = provinces.get(int(token))
            replacement = None if replacement is None else str(replacement)
        else:
            continue
        if replacement is not None:
            edits.append((start, start + len(token), replacement))
            continue
        if len(stack) > depth:
            block = next((entry for entry in reversed(stack[depth:]) if entry[0] == "modifier"), stack[depth])
            block[2] = True

    # A block left out takes its whole lines where it stands alone on them, with the
    # comment lines just above it; else just its text and the blanks before it.
    spans = []
    for start, end in sorted(drops):
        if spans and start < spans[-1][1]:
            continue
        line_start = text.rfind("\n", 0, start) + 1
        newline = text.find("\n", end)
        line_end = len(text) if newline < 0 else newline + 1
        if text[line_start:start].strip() or text[end:line_end].strip():
            while start > line_start and text[start - 1] in " \t":
                start -= 1
            spans.append((start, end, ""))
            continue
        while line_start > 0:
            above = text.rfind("\n", 0, line_start - 1) + 1
            if not text[above:line_start].lstrip().startswith("#"):
                break
            line_start = above
        spans.append((line_start, line_end, ""))
    edits = [edit for edit in edits if not any(a <= edit[0] < b for a, b, _ in spans)] + spans
    pieces, position = [], 0
    for start, end, replacement in sorted(edits):
        pieces.append(text[position:start])
        pieces.append(replacement)
        position = end
    pieces.append(text[position:])
    return "".join(pieces)


def write_content_folders(model, out, countries, source):
    """data/'s technologies, events, decisions and missions in the game folder: as they
    are for the sample's own countries, with the stand-ins of the generated ones else (a
    line at the head of each file says which)."""
    tags = provinces = None
    if countries:
        stand_ins = sample_stand_ins(countries)
        owners, capitals = read_sample_owners(source)
        provinces = province_stand_ins(model, stand_ins, owners, capitals)
        tags = {tag: (country.tag if country else None) for tag, country in stand_ins.items()}
        named = ", ".join("%s is %s" % (tag, tags[tag]) for tag in SAMPLE_TAGS if tags[tag])
        header = "# Copied from data/ for a generated world, where %s.\n" % (
            named or "none of the sample's countries has a stand-in")
    for folder in CONTENT_FOLDERS:
        source_folder = os.path.join(source, folder)
        target_folder = os.path.join(out, folder)
        if os.path.isdir(target_folder):
            shutil.rmtree(target_folder)
        os.makedirs(target_folder)
        if not os.path.isdir(source_folder):
            continue
        for name in sorted(os.listdir(source_folder)):
            path = os.path.join(source_folder, name)
            if not os.path.isfile(path):
                continue
            if tags is None:
                shutil.copyfile(path, os.path.join(target_folder, name))
                continue
            with open(path, encoding="latin-1") as content:
                text = content.read()
            write_text(os.path.join(target_folder, name),
                       header + map_content(text, DEFINITION_DEPTH.get(folder, 0), tags, provinces))


def write_game_folder(model, out, countries, source):
    """A whole game folder: data/'s common, interface, localisation, script and units files,
    the map in map/, the history in history/ and, with countries, their lists, files,
    colours, names, forces and leaders, and the defines' passages replaced by the generated
    ones."""
    os.makedirs(out, exist_ok=True)
    for folder in COPIED_FOLDERS:
        if os.path.isdir(os.path.join(source, folder)):
            shutil.copytree(os.path.join(source, folder), os.path.join(out, folder), dirs_exist_ok=True)
        else:
            os.makedirs(os.path.join(out, folder), exist_ok=True)
    write_content_folders(model, out, countries, source)
    write_map_folder(model, os.path.join(out, "map"), os.path.join(out, "localisation", "map.csv"))
    capitals = {c.tag: c.capital for c in countries} if countries else None
    oob_files, needs = write_generated_forces(model, os.path.join(out, "history"), countries,
                                              read_unit_officers(os.path.join(source, "units"))) if countries else (None, {})
    # Each generated country's form of government, the one its country file names: the
    # history sets a country's government, and without it a country had none (no
    # elections, and no law that names a government allowed to it).
    governments = {c.tag: GOVERNMENTS[c.index % len(GOVERNMENTS)][0] for c in countries} if countries else None
    # Each generated country starts with twice the officers its forces need, the most
    # that counts (the cap of the officer ratio), as the sample's armies at war do.
    officer_corps = {tag: "# The officer corps: twice the officers its forces need (their sub-units'\n"
                     "# \"officers\"), the most that counts.\n"
                     "1935.6.1 = { officers = %d }\n" % (2 * need) for tag, need in needs.items() if need > 0}
    write_history_folder(model, os.path.join(out, "history"), capitals, oob_files=oob_files, governments=governments,
                         country_history=officer_corps)
    if not countries:
        return

    common = os.path.join(out, "common")
    if os.path.isdir(os.path.join(common, "countries")):
        shutil.rmtree(os.path.join(common, "countries"))
    os.makedirs(os.path.join(common, "countries"))
    listing = ["# The generated countries, in database order, and the rebels."]
    colours = ["# Map colours of the generated countries."]
    names = [LOCALISATION_HEADER]
    for country in countries:
        file_name = "countries/%s.txt" % country.tag.lower()
        write_text(os.path.join(common, file_name), country_file(country))
        listing.append('%s = "%s"' % (country.tag, file_name))
        r, g, b = country.colour
        colours.append("%s = { color1 = { %d %d %d } color2 = { %d %d %d } color3 = { %d %d %d } }" % (
            country.tag, r, g, b, r * 2 // 3, g * 2 // 3, b * 2 // 3, (r + 255) // 2, (g + 255) // 2, (b + 255) // 2))
        names.append("%s;%s;;;;;;;;;;;;" % (country.tag, country.name))
        names.append("%s_ADJ;%s;;;;;;;;;;;;" % (country.tag, country.name[:-1] + "an"))
    listing.append("REB = {\n\tcolor = { 120 120 120 }\n\tgraphical_culture = Generic\n}")
    colours.append("REB = { color1 = { 20 20 20 } color2 = { 0 0 0 } color3 = { 80 80 80 } }")
    names.append("REB;Rebels;;;;;;;;;;;;")
    names.append("REB_ADJ;Rebel;;;;;;;;;;;;")
    write_text(os.path.join(common, "countries.txt"), "\n".join(listing) + "\n")
    write_text(os.path.join(common, "faction_aims.txt"), faction_aims(countries))
    write_text(os.path.join(common, "country_colors.txt"), "\n".join(colours) + "\n")
    write_text(os.path.join(out, "localisation", "countries.csv"), "\n".join(names) + "\n")

    # The defines' passages name provinces of this map.
    defines_path = os.path.join(common, "defines.lua")
    if os.path.exists(defines_path):
        with open(defines_path, encoding="latin-1") as source_file:
            text = source_file.read()
        block = re.search(r"\bmap\s*=\s*\{[^}]*\}", text)
        if block:
            inner = block.group(0)
            # The sample's comments name the sample's provinces.
            inner = re.sub(r"[ \t]*--[^\n]*", "", inner)
            for key, value in passage_ids(model).items():
                inner = re.sub(r"(\b%s\s*=\s*)-?\d+" % key, lambda m, v=value: m.group(1) + str(v), inner, count=1)
            text = text[:block.start()] + inner + text[block.end():]
        write_text(defines_path, text)


# ---------------------------------------------------------------------------------------
# Sample history beyond the start: dated province changes, a province file one folder
# down, and the wars of the history folder. Everything dated here lies after the start
# date (1936.1.1) or repeats what the country files say, so the world at the start stays
# as the owners and countries give it; moving the start date later shows the changes.

# Province id -> dated statements appended to its file: every kind of province statement.
SAMPLE_PROVINCE_CHANGES = {
    21: ("1938.6.1 = { manpower = 4.5 leadership = 0.75 revolt_risk = 1.5 points = 3 }\n"
         "1939.4.7 = { industry = 3 infrastructure = 9 supplies = 2 fuel = 1 money = 1.5 crude_oil = 0.5\n"
         "             metal = 3 energy = 4 rare_materials = 1 }\n"
         "1940.6.10 = { add_core = FRA controller = GER }\n"
         "1941.2.1 = { revolt = { type = separatists name = \"Roman Front\" leader = \"Aldo Ferri\" size = 1 } }\n"
         "1943.9.8 = { owner = GER remove_core = FRA terrain = hills }\n"),
}
# Province id -> the folder (inside provinces/) its file is written to.
SAMPLE_PROVINCE_FOLDERS = {1: "british isles"}
# The wars of history: one running at the start date (the German-Soviet war that the
# German country file declares on 1935.6.1), one fought and ended before it.
SAMPLE_WARS = {
    "eastern_war.txt": ('name = "The Eastern War"\n'
                        "1935.6.1 = { add_attacker = GER add_defender = SOV }\n"
                        "1941.6.22 = { limited_war = no }\n"),
    "alpine_incident.txt": ('name = "The Alpine Incident"\n'
                            "limited_war = yes\n"
                            "1934.3.1 = { add_attacker = ITA add_defender = FRA }\n"
                            "1934.11.1 = { rem_attacker = ITA rem_defender = FRA }\n"),
}


def write_sample_history_extras(history):
    """Adds the sample's dated province changes, moves the files of SAMPLE_PROVINCE_FOLDERS
    one folder down and writes the wars folder."""
    provinces_dir = os.path.join(history, "provinces")
    for name in sorted(os.listdir(provinces_dir)):
        path = os.path.join(provinces_dir, name)
        pid = int(name.split(" ", 1)[0]) if name[0].isdigit() else 0
        if pid in SAMPLE_PROVINCE_CHANGES:
            with open(path, "rb") as source:
                text = source.read().decode("latin-1")
            write_text(path, text + SAMPLE_PROVINCE_CHANGES[pid])
        if pid in SAMPLE_PROVINCE_FOLDERS:
            folder = os.path.join(provinces_dir, SAMPLE_PROVINCE_FOLDERS[pid])
            os.makedirs(folder, exist_ok=True)
            os.replace(path, os.path.join(folder, name))
    wars_dir = os.path.join(history, "wars")
    if os.path.isdir(wars_dir):
        shutil.rmtree(wars_dir)
    os.makedirs(wars_dir)
    for name, text in sorted(SAMPLE_WARS.items()):
        write_text(os.path.join(wars_dir, name), text)


def generated_yields(p):
    """The industry of a generated land province and the energy, metal and rare materials
    it yields from the start. Each IC burns 2 energy, 1 metal and 0.5 rare materials a
    day, and the research that raises the IC of every level of industry raises what it
    burns with it, so a province yields more than its industry burns at the start:
    energy 2.5 a level, rounded up (3, 5, and 13 in a capital), metal 1.5 a level,
    rounded down (1, 3, and 7 in a capital), rare materials half a level, rounded up;
    every fourteenth province 4 more energy or 3 more metal. With the bare burn the
    generated countries' IC stood at 85% of what their factories could make by 1943, cut
    to what their energy ran, and no country had energy to sell; with more energy alone,
    metal ran short the same way from 1941."""
    industry = 5 if p.capital else (1 + p.id % 2 if p.id % 3 == 0 else 0)
    energy, metal, rare = 2 * industry + (industry + 1) // 2, industry + industry // 2, (industry + 1) // 2
    if p.id % 7 == 0:
        if p.id % 2:
            metal += 3
        else:
            energy += 4
    if p.id % 11 == 0:
        rare += 1
    return industry, energy, metal, rare


def give_generated_economy(model):
    """What a generated world's land provinces yield from the start, as undated history
    statements in the proportions of the sample world: every owned land province some
    manpower (0.5 to 2.0 a year, 3.0 in a capital), every third one industry (1 or 2, 5 in
    a capital) with more energy, metal and rare materials than it burns (see
    generated_yields), and every twenty-fifth
    some crude oil; leadership (the officers, diplomats, spies and researchers a province
    brings up) 1.0 in a capital and 0.5 in every fifth province with industry. A country of
    about 55 provinces starts with about 30 IC, 70 manpower a year and 2 to 3 leadership,
    between the sample's smaller countries (1, the least a country has) and Germany (5)."""
    for p in model.provinces[1:]:
        if p.kind != "land" or not p.owner:
            continue
        statements = [("manpower", "3.0" if p.capital else ("0.5", "1.0", "1.5", "2.0")[p.id % 4])]
        industry, energy, metal, rare = generated_yields(p)
        if p.capital:
            statements.append(("leadership", "1.0"))
        elif industry and p.id % 5 == 0:
            statements.append(("leadership", "0.5"))
        if industry:
            statements.append(("industry", str(industry)))
        for key, value in (("energy", energy), ("metal", metal), ("rare_materials", rare)):
            if value:
                statements.append((key, str(value)))
        if p.id % 25 == 0:
            statements.append(("crude_oil", "%d" % (1 + p.id % 3)))
        p.history.extend(statements)


def give_generated_dated_history(model):
    """Dated province changes for a generated world, after the start date so that the
    world at the start stays as owners and buildings give it: every land province with
    an owner gets a block of manpower, leadership and points in 1938 and one of
    infrastructure, goods and revolt risk in 1940, about ten statements a file in all.
    The goods of 1940 are new finds: a statement sets a province's yield, so each names
    the start's yield (generated_yields) with 0 to 2 more of each (a bare 0 to 3 would
    take the start's energy away from the provinces with industry in a world read at
    that date)."""
    for p in model.provinces[1:]:
        if p.kind != "land" or not p.owner:
            continue
        _, energy, metal, _ = generated_yields(p)
        p.history.append(("1938.%d.1" % (p.id % 12 + 1), "{ manpower = %d.%d leadership = 0.%d points = %d }" % (
            p.id % 5, p.id % 10, p.id % 9 + 1, p.id % 4)))
        p.history.append(("1940.%d.1" % (p.id % 12 + 1), "{ infrastructure = %d metal = %d energy = %d revolt_risk = %d }" % (
            p.id % 6 + 3, metal + p.id % 3, energy + p.id % 3, p.id % 3)))


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--description", default=os.path.join(here, "sample-map.json"))
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "map"))
    parser.add_argument("--provinces", type=int, help="make a random map of about this many provinces")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--history", help="folder for the history files (default: data/history for the sample, "
                        "OUT/history otherwise)")
    parser.add_argument("--localisation", help="also write the province names as a localisation CSV")
    parser.add_argument("--game", metavar="DIR", help="write a whole game folder for zorv --data DIR: map/ and "
                        "history/ generated, common/, interface/, localisation/, script/ and the scripted content "
                        "from data/; with --provinces the land goes to generated countries (--out and --history are "
                        "ignored)")
    parser.add_argument("--countries", type=int, default=150,
                        help="how many countries a generated game folder has (default 150)")
    args = parser.parse_args(argv)

    if args.provinces:
        if args.provinces < 8 or args.provinces > 60000:
            parser.error("--provinces must lie in 8 .. 60000 (ids are 16 bits)")
        model = build_random(args.provinces, args.seed)
    else:
        with open(args.description, encoding="utf-8") as source:
            model = build_from_description(json.load(source))
    if args.game:
        countries = None
        if args.provinces:
            if args.countries < 1 or args.countries > 676:
                parser.error("--countries must lie in 1 .. 676")
            try:
                countries = spread_countries(model, args.countries, args.seed)
            except ValueError as error:
                parser.error(str(error))
            give_generated_buildings(model)
            give_generated_economy(model)
            give_generated_dated_history(model)
        write_game_folder(model, args.game, countries, os.path.join(here, "..", "data"))
        print("%d provinces, %d countries, %d x %d pixels -> %s" % (
            len(model.provinces) - 1, len(countries) if countries else 6, model.width, model.height, args.game))
        return 0
    if args.provinces:
        spread_owners(model)
    write_map_folder(model, args.out, args.localisation)
    history = args.history
    if not history:
        default_out = os.path.join(here, "..", "data", "map")
        if os.path.abspath(args.out) == os.path.abspath(default_out):
            history = os.path.join(here, "..", "data", "history")
        else:
            history = os.path.join(args.out, "history")
    write_history_folder(model, history, oob_files=SAMPLE_OOB_FILES, country_history=SAMPLE_COUNTRY_HISTORY,
                         governments=SAMPLE_GOVERNMENTS)
    if not args.provinces:
        write_sample_history_extras(history)
    write_sample_diplomacy(history)
    print("%d provinces, %d x %d pixels -> %s" % (len(model.provinces) - 1, model.width, model.height, args.out))
    return 0


# The sample's diplomacy (history/diplomacy): every kind of relation, two of them ending,
# all dated after the start date so that the start is the same.
SAMPLE_DIPLOMACY = {
    "axis.txt": ("# The axis powers.\n"
                 "alliance = { first = GER second = ITA start_date = 1936.10.25 end_date = 1943.9.8 }\n"
                 "vassal = { first = GER second = ITA start_date = 1943.9.12 }\n"
                 "casus_belli = { first = GER second = FRA start_date = 1938.1.1 }\n"),
    "pacts.txt": ("# A pact with the powers along its border and their balance, and a guarantee.\n"
                  "nap = { first = GER second = SOV start_date = 1939.8.23 end_date = 1941.6.22 "
                  "our_power = 3 their_power = 2 balance = 1.5 }\n"
                  "guarantee = { first = ENG second = FRA start_date = 1939.3.31 }\n"),
}


def write_sample_diplomacy(history):
    """history/diplomacy of the sample."""
    for folder, files in (("diplomacy", SAMPLE_DIPLOMACY),):
        path = os.path.join(history, folder)
        if os.path.isdir(path):
            shutil.rmtree(path)
        os.makedirs(path)
        for name, text in files.items():
            write_text(os.path.join(path, name), text)


if __name__ == "__main__":
    sys.exit(main())
