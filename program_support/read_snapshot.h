// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "gamedata/game_block.h"

namespace mapedit {

// Loads the block of the snapshot `input` as the editor's "L" does, its notices to `errors`. A
// snapshot that cannot be read or is refused is reported on `errors` in the editor's words, and
// the editor's exit code returned.
std::optional<int> readSnapshotBlock(const std::string& input, GameBlock& block,
                                     std::ostream& errors);

}  // namespace mapedit
