// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/game_check.h"

#include <array>

#include "gamedata/tables.h"

namespace mapedit {

namespace {

// Both members are block offsets of character 1's byte, not counts; character n's byte lies n - 1
// further on.
struct PositionTables {
  const char* name;
  std::size_t columns;
  std::size_t rows;
};
// The game moves both copies together, so both hold places on the map.
constexpr std::array<PositionTables, 2> Places = {{
    {"recorded place", PosXOffset, PosYOffset},
    {"second recorded place", Pos2XOffset, Pos2YOffset},
}};

std::string placeText(int character, const char* what, int x, int y) {
  return "character " + std::to_string(character) + "'s " + what + " " + std::to_string(x) + "," +
         std::to_string(y);
}

}  // namespace

// Returns the text of the first failure met, or nullopt when both passes succeed.
std::optional<std::string> notTheGamesBlock(const GameBlock& block) {
  for (const PositionTables& table : Places)
    for (int character = 1; character <= CharacterCount; ++character) {
      const auto n = static_cast<std::size_t>(character - 1);
      // Stored bytes are 0-based and onMap() takes 1-based cells: 63 becomes column 64, the last,
      // while 64 becomes 65 and fails.
      const int x = block.bytes[table.columns + n] + 1;
      const int y = block.bytes[table.rows + n] + 1;
      if (!onMap(x, y)) return placeText(character, table.name, x, y) + " is off the map";
    }
  // Each fixed character's stronghold is a place of its own name, so no two share one.
  std::array<CellPosition, FixedCharacters.size()> strongholds{};
  // This pass must come second: mapCellOffset() checks no range, and the loop above has already
  // proved these positions to be on the map.
  for (std::size_t i = 0; i < FixedCharacters.size(); ++i) {
    const int character = FixedCharacters[i];
    const auto n = static_cast<std::size_t>(character - 1);
    const CellPosition at = {block.bytes[PosXOffset + n] + 1, block.bytes[PosYOffset + n] + 1};
    // The mask drops the mist and tunnel marks: cell 0x88 has code 8, so icon 9, FortressIcon.
    const int icon = (block.bytes[mapCellOffset(at.x, at.y)] & TerrainMask) + 1;
    if (!isStrongholdIcon(icon))
      return placeText(character, "recorded place", at.x, at.y) + " is no stronghold";
    // Only entries before i are filled in, so the comparison stops there.
    for (std::size_t j = 0; j < i; ++j)
      if (strongholds[j] == at)
        return placeText(character, "recorded place", at.x, at.y) + " is character " +
               std::to_string(FixedCharacters[j]) + "'s too";
    strongholds[i] = at;
  }
  return std::nullopt;
}

}  // namespace mapedit
