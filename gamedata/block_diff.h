// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_block.h"
#include "gamedata/snapshot_memory.h"

namespace mapedit {

// A map cell as the readout names it.
struct CellLook {
  std::uint8_t byte = 0;
  std::string_view terrain;
  // The terrain, with " of " and the place for a stronghold that has a character recorded on it.
  std::string name;
  bool tunnel = false;
  bool mist = false;
};

struct CellChange {
  int column = 0;  // 0-based, as the readout shows them
  int row = 0;
  CellLook before;
  CellLook after;
};

// A character's two recorded positions, 0-based: (posX, posY) and (pos2X, pos2Y).
struct CharacterPlace {
  int x = 0;
  int y = 0;
  int x2 = 0;
  int y2 = 0;
  bool operator==(const CharacterPlace&) const = default;
};

struct CharacterChange {
  int character = 0;
  std::string name;  // with the race title the readout appends
  CharacterPlace before;
  CharacterPlace after;
};

// Bytes first..last, inclusive, as Spectrum addresses.
struct AddressRange {
  unsigned first = 0;
  unsigned last = 0;
  bool operator==(const AddressRange&) const = default;
};

// A range of a RAM page, at the address the page is seen at: 0x4000 for page 5, 0x8000 for
// page 2, 0xC000 for every other page.
struct PageRange {
  int page = 0;
  AddressRange addresses;
  bool operator==(const PageRange&) const = default;
};

struct SnapshotDiff {
  bool blocksEqual = true;
  std::vector<CellChange> cells;            // by row, then column
  std::vector<CharacterChange> characters;  // by character
  // The block's other bytes: the tables the editor never changes.
  std::vector<AddressRange> blockRanges;
  // RAM outside the block, compared only when both files' pages were read.
  std::string oldPagesUnread;
  std::string newPagesUnread;
  std::vector<int> pagesOnlyInOld;
  std::vector<int> pagesOnlyInNew;
  std::vector<PageRange> ramRanges;  // pages in the order 5, 2, 0, 1, 3, 4, 6, 7

  std::size_t warningCount() const;
};

SnapshotDiff diffSnapshots(const SnapshotMemory& before, const SnapshotMemory& after);

// Cell (x, y), 1-based, as the readout names it.
CellLook cellLookOf(const GameBlock& block, int x, int y);
CharacterPlace characterPlaceOf(const GameBlock& block, int character);

}  // namespace mapedit
