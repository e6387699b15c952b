// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "gamedata/game_block.h"
#include "gamedata/tables.h"
#include "input/screen_in_front.h"

namespace mapedit {

// Black rectangles captured from the fresh screen, put back to blank a text area.
struct EraseImages {
  Image eraseInfoLine;  // 283 x 9
  Image eraseMessage;   // 171 x 9
  Image eraseNumber;    // 37 x 9
  Image eraseSquare;    // 6 x 6
};

// The small map, its panels and the sprites, drawn with the editor's graphics and renderer
// under its display flags.
class Views {
 public:
  // `block` is the one the views draw.
  Views(Graphics& graphics, MapRenderer& renderer, MapFlags& mapFlags, const GameBlock& block)
      : graphics(graphics), mapFlags(mapFlags), renderer(renderer), block_(block) {}
  Views(const Views&) = delete;
  Views& operator=(const Views&) = delete;

  // Icon renderers on the 5-pixel grid, 1-based grid positions.
  void drawSmallIcon(int icon, int gx, int gy) {
    MapRenderer::drawSmallIcon(graphics, icon, gx, gy);
  }
  void drawLargeIcon(int icon, int gx, int gy) {
    MapRenderer::drawLargeIcon(graphics, icon, gx, gy);
  }
  void buildSprites();

  void buildPanels();
  void drawLegend();
  void drawCommandHelp();
  void drawInfoFrames();

  void drawFullMap();
  // Map rows firstRow.. (1-based) of the small map, in one pass.
  void drawMapRows(int firstRow, int rows);
  // The cursor's marker on the small map, over the cell.
  void drawCursor(CellPosition at);
  void flipShowTunnels();
  void flipShowMist();

  // A cell of the block the views draw.
  std::uint8_t mapCell(int x, int y) const { return block_.bytes[mapCellOffset(x, y)]; }

  Graphics& graphics;
  MapFlags& mapFlags;
  MapRenderer& renderer;
  const SpriteSet& sprites = renderer.sprites();
  Image panelImage;

  // One cell of the small map at (x, y), by the cell rule.
  void drawMapCell(std::uint8_t cell, int x, int y) {
    renderer.drawSmallCell(graphics, cell, mapFlags, x, y);
  }
  // The cell of the small map under a screen pixel.
  static std::optional<CellPosition> smallMapCellAt(int x, int y);

 private:
  const GameBlock& block_;
};

}  // namespace mapedit
