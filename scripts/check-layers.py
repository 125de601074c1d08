#!/usr/bin/env python3
"""Checks that the game's folders include one another one way only.

Every `#include "..."` of source/, morvandelllib/ and metaserver/ is resolved as the compiler
finds it: beside the including file first, then in source/ (the game's own folder comes first
on its include path), then in morvandelllib/. A file belongs to the folder below source/ that
holds it ("main" for source/main.cpp); the engine library counts as one floor under them all.

The layer order (layers.txt beside this script, lowest floor first, one folder a line) says
which way an include may run: from a folder to one listed before it. An include to a folder
listed later is a back arrow, allowed only where layer-exceptions.txt lists it with its reason.
The engine library and metaserver/ including the game is never allowed, nor the game including
the lobby server (morvandelllib/lobby/, a library the game does not link).

  check-layers.py                 the figures, then every back arrow not listed (exit 1 if any)
  check-layers.py --verbose       also every back arrow with its includes, and the mutual pairs
  check-layers.py --order FILE    the back-arrow figures of another candidate order
  check-layers.py --suggest       an order with fewer back arrows, found from the given one by
                                  moving one folder at a time while that lowers the count
  check-layers.py --baseline      the exception list of today's back arrows (to stdout)
"""
import argparse
import os
import re
import sys

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(SCRIPTS)
ENGINE = "morvandelllib"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp")


def source_files(top):
    for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def resolve(includer, target, search):
    for base in [os.path.dirname(includer)] + search:
        path = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(os.path.join(ROOT, path)):
            return path
    return None


def folder_of(path):
    parts = path.split(os.sep)
    if parts[0] == "source":
        return parts[1] if len(parts) > 2 else "main"
    return parts[0]


def read_includes():
    """The file-level includes: (from file, to file), each resolved as the compiler would."""
    edges = []
    searches = {"source": ["source", ENGINE], ENGINE: [ENGINE, "source"], "metaserver": [ENGINE, "source"]}
    for top, search in searches.items():
        for path in source_files(top):
            with open(os.path.join(ROOT, path), encoding="latin-1") as stream:
                text = stream.read()
            for target in INCLUDE.findall(text):
                resolved = resolve(path, target, search)
                if resolved is not None:
                    edges.append((path, resolved))
    return edges


def read_list(name):
    """The lines of a data file beside this script, without comments and blank lines."""
    with open(os.path.join(SCRIPTS, name), encoding="utf-8") as stream:
        return [line.split("#", 1)[0].strip() for line in stream if line.split("#", 1)[0].strip()]


def read_order(path):
    with open(path, encoding="utf-8") as stream:
        return [line.split("#", 1)[0].strip() for line in stream if line.split("#", 1)[0].strip()]


def read_exceptions():
    """Each entry: "from -> to: reason". A missing reason is an error."""
    exceptions = {}
    for line in read_list("layer-exceptions.txt"):
        match = re.fullmatch(r"(\S+)\s*->\s*(\S+)\s*:\s*(.+)", line)
        if not match:
            sys.exit(f"layer-exceptions.txt: not 'from -> to: reason': {line}")
        exceptions[(match.group(1), match.group(2))] = match.group(3)
    return exceptions


def game_arrows(edges):
    """The folder arrows among the game's folders: (from, to) -> list of file includes."""
    arrows = {}
    for source, target in edges:
        if not (source.startswith("source" + os.sep) and target.startswith("source" + os.sep)):
            continue
        a, b = folder_of(source), folder_of(target)
        if a != b:
            arrows.setdefault((a, b), []).append((source, target))
    return arrows


def back_arrows(arrows, order):
    rank = {folder: index for index, folder in enumerate(order)}
    return {arrow: files for arrow, files in arrows.items() if rank[arrow[1]] > rank[arrow[0]]}


def cost(arrows, order):
    back = back_arrows(arrows, order)
    return len(back), sum(len(files) for files in back.values())


def suggest(arrows, order):
    """Moves one folder at a time to the place that lowers (back arrows, their includes) most."""
    order = list(order)
    best = cost(arrows, order)
    improved = True
    while improved:
        improved = False
        for folder in list(order):
            rest = [f for f in order if f != folder]
            for place in range(len(rest) + 1):
                candidate = rest[:place] + [folder] + rest[place:]
                figure = cost(arrows, candidate)
                if figure < best:
                    best, order, improved = figure, candidate, True
    return order, best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--order", help="a candidate layer order, one folder a line")
    parser.add_argument("--suggest", action="store_true")
    parser.add_argument("--baseline", action="store_true")
    args = parser.parse_args()

    edges = read_includes()
    order = read_order(args.order or os.path.join(SCRIPTS, "layers.txt"))
    arrows = game_arrows(edges)
    folders = sorted({f for arrow in arrows for f in arrow} |
                     {folder_of(p) for p in source_files("source")})
    unplaced = [f for f in folders if f not in order]
    if unplaced or len(set(order)) != len(order):
        sys.exit(f"the layer order must name each game folder once; not placed: {' '.join(unplaced)}")

    if args.suggest:
        better, (count, includes) = suggest(arrows, order)
        print(f"# {count} back arrows, {includes} includes")
        print("\n".join(better))
        return 0

    back = back_arrows(arrows, order)
    if args.baseline:
        for (a, b), files in sorted(back.items()):
            print(f"{a} -> {b}: not cut yet (baseline)")
        return 0

    failures = []
    # The engine library and the lobby server stand below the game: they never include it.
    for source, target in edges:
        if target.startswith("source" + os.sep) and not source.startswith("source" + os.sep):
            failures.append(f"{source} includes the game's {target}")
        # The lobby server is a library the game does not link.
        if source.startswith("source" + os.sep) and target.startswith(os.path.join(ENGINE, "lobby", "")):
            failures.append(f"{source} includes the lobby server's {target}")

    mutual = sorted((a, b) for (a, b) in arrows if a < b and (b, a) in arrows)
    exceptions = read_exceptions()
    print(f"game folders: {len(folders)}; folder arrows: {len(arrows)} "
          f"({sum(len(f) for f in arrows.values())} includes); mutual pairs: {len(mutual)}; "
          f"back arrows: {len(back)} ({sum(len(f) for f in back.values())} includes); "
          f"listed exceptions: {len(exceptions)}")
    for arrow, files in sorted(back.items()):
        if arrow not in exceptions:
            failures.append(f"back arrow {arrow[0]} -> {arrow[1]} (not listed):")
            failures.extend(f"  {s} includes {t}" for s, t in files)
    for arrow in sorted(exceptions):
        if arrow not in back:
            print(f"note: {arrow[0]} -> {arrow[1]} is listed but no longer a back arrow: remove its entry")
    if args.verbose:
        for arrow, files in sorted(back.items()):
            print(f"back arrow {arrow[0]} -> {arrow[1]}: {exceptions.get(arrow, 'NOT LISTED')}")
            for s, t in files:
                print(f"  {s} includes {t}")
        for a, b in mutual:
            print(f"mutual pair {a} <-> {b} ({len(arrows[(a, b)])} and {len(arrows[(b, a)])} includes)")
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
