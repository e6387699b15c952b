// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mapedit {

// The slice of Spectrum memory 0x9BFD..0xBFFF that the editor loads and saves.
inline constexpr std::size_t GameBlockSize = 9219;
inline constexpr std::size_t MapBlockOffset = 3075;
inline constexpr int MapColumns = 64;
inline constexpr int MapRows = 96;
inline constexpr int CharacterCount = 128;
inline constexpr std::uint8_t NoCharacter = 255;

// Block offsets of the first entry of each character table.
inline constexpr std::size_t PosXOffset = 0x003;
inline constexpr std::size_t PosYOffset = 0x083;
inline constexpr std::size_t OwnerOffset = 0x484;
inline constexpr std::size_t Pos2XOffset = 0x503;
inline constexpr std::size_t Pos2YOffset = 0x583;

// MapCell bits.
inline constexpr std::uint8_t TerrainMask = 0x0F;
inline constexpr std::uint8_t MistMark = 0x40;
inline constexpr std::uint8_t TunnelMark = 0x80;

inline constexpr std::uint8_t FortressCode = 8;
inline constexpr std::uint8_t CityCode = 12;
inline constexpr int FortressIcon = FortressCode + 1;
inline constexpr int CityIcon = CityCode + 1;
inline constexpr int TunnelIcon = 17;
inline constexpr int SpareIcon = 18;
inline constexpr int IconCount = 18;

struct GameBlock {
  std::array<std::uint8_t, GameBlockSize> bytes{};
};

inline constexpr std::size_t mapCellOffset(int x, int y) {
  return MapBlockOffset + static_cast<std::size_t>(y - 1) * MapColumns +
         static_cast<std::size_t>(x - 1);
}

inline constexpr bool onMap(int x, int y) {
  return x >= 1 && x <= MapColumns && y >= 1 && y <= MapRows;
}

// The 64 x 96 map: the last 6,144 bytes of the block itself, not a copy. Cells are 1-based.
class MapGrid {
 public:
  explicit MapGrid(GameBlock& block) : block_(block) {}
  std::uint8_t& cell(int x, int y);
  std::uint8_t cell(int x, int y) const;
  const std::uint8_t* row(int y) const { return &block_.bytes[mapCellOffset(1, y)]; }

 private:
  GameBlock& block_;
};

// Views onto the character tables in the block. Characters are 1..128. The owner table starts
// one byte past its 128-byte boundary, so owner(128) is the same byte as pos2X(1).
class CharacterTable {
 public:
  explicit CharacterTable(GameBlock& block) : block_(block) {}
  std::uint8_t& posX(int character) { return at(PosXOffset, character); }
  std::uint8_t& posY(int character) { return at(PosYOffset, character); }
  std::uint8_t& owner(int character) { return at(OwnerOffset, character); }
  std::uint8_t& pos2X(int character) { return at(Pos2XOffset, character); }
  std::uint8_t& pos2Y(int character) { return at(Pos2YOffset, character); }

 private:
  std::uint8_t& at(std::size_t table, int character);
  GameBlock& block_;
};

// The character a stronghold cell is named after: the highest-numbered one whose first recorded
// position is cell (x, y); NoCharacter when there is none.
std::uint8_t characterRecordedAt(const GameBlock& block, int x, int y);

}  // namespace mapedit
