// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/game_block.h"

#include <cassert>

namespace mapedit {

// Turns 1-based cell and character numbers into byte positions in the game block; a write through
// a returned reference changes the block itself.
std::uint8_t& MapGrid::cell(int x, int y) {
  assert(onMap(x, y));
  return block_.bytes.at(mapCellOffset(x, y));
}

std::uint8_t MapGrid::cell(int x, int y) const {
  assert(onMap(x, y));
  return block_.bytes.at(mapCellOffset(x, y));
}

std::uint8_t& CharacterTable::at(std::size_t table, int character) {
  assert(character >= 1 && character <= CharacterCount);
  return block_.bytes.at(table + static_cast<std::size_t>(character - 1));
}

std::uint8_t characterRecordedAt(const GameBlock& block, int x, int y) {
  // Counting down lets the highest number win a shared cell.
  for (int c = CharacterCount; c >= 1; --c) {
    const auto entry = static_cast<std::size_t>(c - 1);
    // The tables hold 0-based positions, so cell (5, 9) matches stored bytes 4 and 8.
    if (block.bytes[PosXOffset + entry] == x - 1 && block.bytes[PosYOffset + entry] == y - 1)
      return static_cast<std::uint8_t>(c);
  }
  return NoCharacter;
}

}  // namespace mapedit
