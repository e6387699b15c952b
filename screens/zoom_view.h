// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "display/views.h"
#include "gamedata/game_block.h"
#include "gamedata/tables.h"

namespace mapedit {

// The zoom view while it is open: the band of rows it shows, from its first row (1-based), and
// the key that moved it last.
struct ZoomState {
  bool active = false;
  std::uint8_t band = 1;
  std::uint8_t firstRow = 0;
  std::uint8_t key = 0;
};

// The zoom view: a band of the map at ten pixels a cell over the whole screen, moved up and
// down by the arrow keys or the wheel, left by ESC. It draws the block under the views' display
// flags and reads its own input.
class ZoomView {
 public:
  ZoomView(Graphics& graphics, const MapRenderer& renderer, const GameBlock& block,
           const MapFlags& flags, ScreenInFront& inFront)
      : graphics_(graphics), renderer_(renderer), block_(block), flags_(flags), inFront_(inFront) {}

  // Shows the view until ESC and leaves the screen clear. A left click on a cell of the band
  // leaves it too when `pickCells` is set; the cell is returned, 1-based.
  Task<std::optional<CellPosition>> run(bool pickCells = false);
  // Draws the band `state.band` names.
  void showBand();

  ZoomState state;

 private:
  // The next key byte: the wheel gives Up and Down, and a picked cell ESC.
  Task<std::uint8_t> readKey(bool pickCells, std::optional<CellPosition>& picked);

  Graphics& graphics_;
  const MapRenderer& renderer_;
  const GameBlock& block_;
  const MapFlags& flags_;
  ScreenInFront& inFront_;
};

}  // namespace mapedit
