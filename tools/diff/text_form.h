// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "gamedata/game_block.h"

namespace mapedit {

// A block as text for line-by-line tools such as git diff: a legend, each map row as a line of
// terrain letters, then as lines of its tunnel marks and of its mist marks, then a line for
// each character's position. What those lines do not show is summed up in one hash line, so
// that a change of any other byte still shows.
std::string textForm(const GameBlock& block);

// The .gitattributes lines and the git config commands that make git diff and merge snapshots
// through these programs.
std::string gitSetupText();

}  // namespace mapedit
