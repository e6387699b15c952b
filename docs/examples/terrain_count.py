#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How many cells of each terrain a snapshot's map holds, most first.

    terrain_count.py SNAPSHOT
"""
import collections
import sys

import mapedit


def main(argv):
    if len(argv) != 2:
        print("usage: terrain_count.py SNAPSHOT", file=sys.stderr)
        return 2
    try:
        doc = mapedit.open(argv[1])
    except (OSError, mapedit.SnapshotError) as error:
        print(f"terrain_count.py: {error}", file=sys.stderr)
        return error.exit_code
    counts = collections.Counter(
        doc.terrain(x, y) for y in range(mapedit.ROWS) for x in range(mapedit.COLUMNS))
    for terrain, count in counts.most_common():
        print(f"{count:5}  {terrain}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
