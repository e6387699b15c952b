// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/sha256.h"
#include "gamedata/block_diff.h"
#include "gamedata/game_block.h"
#include "gamedata/tables.h"

namespace mapedit {

// A map change without the game: the hash of the block it was made against, and each cell and
// character position it changes with the value it found there. Cells and positions are
// 0-based, as the readout shows them.
struct MapPatch {
  struct Cell {
    int x = 0;
    int y = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
  };
  struct Character {
    int character = 0;  // 1..128
    CharacterPlace before;
    CharacterPlace after;
  };
  Sha256Digest base{};
  std::vector<Cell> cells;            // by row, then column
  std::vector<Character> characters;  // by character
};

// No patch is larger: one of every cell and character is under half a megabyte.
inline constexpr std::size_t PatchFileLimit = 4u << 20;

// A patch file that is no patch: one line saying where and why.
struct PatchTrouble {
  std::string message;
};

Sha256Digest blockHash(const GameBlock& block);
// Whether a block offset holds a character's position, which a patch carries.
bool isPositionByte(std::size_t offset);
void setCharacterPlace(GameBlock& block, int character, const CharacterPlace& place);

// What differs between the two blocks' cells and positions.
MapPatch patchBetween(const GameBlock& before, const GameBlock& after);
// Block offsets (as Spectrum addresses) that differ outside what a patch carries.
std::vector<AddressRange> bytesNoPatchCarries(const GameBlock& before, const GameBlock& after);

std::string patchJson(const MapPatch& patch);
// Refuses (PatchTrouble) anything but a patch as patchJson writes it: unknown members, values out
// of range, a cell or character named twice.
MapPatch readPatch(std::string_view text);

// A character's two positions as "x,y", or "x,y/x2,y2" where they differ.
std::string placeText(const CharacterPlace& place);
// Cell `at` (1-based) of `block` as mapedit-diff names it were it `byte`: "Fortress of
// Belgaren [tunnel, mist]".
std::string cellLookText(const GameBlock& block, CellPosition at, std::uint8_t byte);
// A character's name with its race's title.
std::string characterTitle(int character);

}  // namespace mapedit
