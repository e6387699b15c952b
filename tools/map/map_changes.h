// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/graphics.h"
#include "display/map_picture.h"
#include "gamedata/game_block.h"

namespace mapedit {

// The colour of a changed cell's outline: no terrain's picture holds it, so it shows on all.
inline constexpr Colour ChangeOutline = LightMagenta;

// Draws an outline along the edge of every cell of `picture` (a whole map at `size`, as
// drawMapPicture draws it) whose byte differs between `before` and `after`. The cells inside
// keep their pictures, as do the unchanged cells.
void outlineChangedCells(Image& picture, MapPictureSize size, const GameBlock& before,
                         const GameBlock& after);

}  // namespace mapedit
