// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "gamedata/file_layer.h"
#include "gamedata/game_block.h"

namespace mapedit {

// The editor's own path for SNA files, byte for byte as it always was: the block is file
// offsets 23,576..32,794 and nothing is validated.
void loadSna(FileLayer& files, const std::string& in, GameBlock& block);
// Writes `out`: the first 49,179 bytes of `in`, read afresh, with the block replaced; a 128K
// snapshot is written whole.
void saveSna(FileLayer& files, const std::string& in, const std::string& out,
             const GameBlock& block);

}  // namespace mapedit
