// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_block.h"

namespace mapedit {

// No map file is larger: the biggest Tiled writes of this map (a tile element for every cell of
// three layers) is under half a megabyte.
inline constexpr std::size_t MapFileLimit = 8u << 20;

// The cells a map file asks for, in the block's order (row after row), and the characters'
// positions it names; what it does not name is taken from the block it is read against.
struct MapProposal {
  std::array<std::uint8_t, MapColumns * MapRows> cells{};
  struct Character {
    int number = 0;
    // 0-based, as the game's tables hold them; unset where the file does not say.
    std::optional<int> x, y, x2, y2;
  };
  std::vector<Character> characters;
};

// A file that is no map of the shapes mapedit-export writes: one line naming the file and the
// place.
struct MapFileTrouble {
  std::string message;
};

// Each reads the whole file `text`, called `name` in messages, against `block`, the snapshot's.
// A Tiled map carries terrain and marks, so bits 4 and 5 come from `block`; a JSON cell's
// terrain and marks, or its byte, whichever of them differs from `block`.
MapProposal readTmx(std::string_view text, const std::string& name, const GameBlock& block);
MapProposal readTmj(std::string_view text, const std::string& name, const GameBlock& block);
MapProposal readCsv(std::string_view text, const std::string& name);
MapProposal readJson(std::string_view text, const std::string& name, const GameBlock& block);

// "x,y", 0-based, for messages.
std::string cellText(std::size_t index);

}  // namespace mapedit
