#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Grows random woods on a snapshot's map and saves the copy. Each wood is a random walk from a
random cell; strongholds, and every cell the rules refuse, are stepped over, never painted.

    random_forest.py INPUT OUTPUT [--seed N] [--woods N] [--size N]
"""
import argparse
import random
import sys

import mapedit

STRONGHOLDS = ("Fortress", "City")
STEPS = ((1, 0), (-1, 0), (0, 1), (0, -1))


def grow(doc, rng, woods, size):
    planted = 0
    for _ in range(woods):
        x, y = rng.randrange(mapedit.COLUMNS), rng.randrange(mapedit.ROWS)
        for _ in range(size):
            if doc.terrain(x, y) not in STRONGHOLDS + ("Forest",):
                try:
                    doc.paint(x, y, "Forest")
                    planted += 1
                except mapedit.Refused:
                    pass  # the fixed place, which keeps its terrain
            dx, dy = rng.choice(STEPS)
            x = min(max(x + dx, 0), mapedit.COLUMNS - 1)
            y = min(max(y + dy, 0), mapedit.ROWS - 1)
    return planted


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--woods", type=int, default=12)
    parser.add_argument("--size", type=int, default=30)
    args = parser.parse_args(argv[1:])
    try:
        doc = mapedit.open(args.input)
        planted = grow(doc, random.Random(args.seed), args.woods, args.size)
        doc.save(args.output)
    except (OSError, mapedit.SnapshotError) as error:
        print(f"random_forest.py: {error}", file=sys.stderr)
        return error.exit_code
    print(f"{planted} cells of forest planted; saved {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
