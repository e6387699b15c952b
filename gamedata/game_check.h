// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "gamedata/game_block.h"

namespace mapedit {

// Whether a block is this game's and not some other program's memory at the same addresses:
// every character's recorded places lie on the map, and each fixed character's is a
// stronghold of its own. The editor loads any block; only what shows a map unasked (a file
// manager's preview) needs to tell. Returns why the block is not the game's, or nothing when it may
// be.
std::optional<std::string> notTheGamesBlock(const GameBlock& block);

}  // namespace mapedit
