#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the strongholds whose character stands elsewhere: a Fortress or City on which nobody
is recorded, or whose character's second copy of its place points at another cell. Exits 1
when it lists any, 0 when the map is clean.

    stronghold_lint.py SNAPSHOT
"""
import sys

import mapedit

STRONGHOLDS = ("Fortress", "City")


def findings(doc):
    for y in range(mapedit.ROWS):
        for x in range(mapedit.COLUMNS):
            terrain = doc.terrain(x, y)
            if terrain not in STRONGHOLDS:
                continue
            who = doc.character_at(x, y)
            if who is None:
                yield f"{x},{y}: a {terrain} on which nobody is recorded"
            elif (who.x2, who.y2) != (x, y):
                yield (f"{x},{y}: the {terrain} of {who.place}: {who.name} "
                       f"(character {who.number}) stands at {who.x2},{who.y2}")


def main(argv):
    if len(argv) != 2:
        print("usage: stronghold_lint.py SNAPSHOT", file=sys.stderr)
        return 2
    found = 0
    try:
        doc = mapedit.open(argv[1])
    except (OSError, mapedit.SnapshotError) as error:
        print(f"stronghold_lint.py: {error}", file=sys.stderr)
        return error.exit_code
    for line in findings(doc):
        print(line)
        found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
