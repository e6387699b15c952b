// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "gamedata/game_model.h"
#include "gamedata/tables.h"

namespace mapedit {

// Black rectangles captured from the fresh screen, put back to blank a text area.
struct EraseImages {
  Image eraseInfoLine;  // 283 x 9
  Image eraseMessage;   // 171 x 9
  Image eraseNumber;    // 37 x 9
  Image eraseSquare;    // 6 x 6
};

// The display half of the editor: services, sprites, panels and the map views.
class Views : public GameModel {
 public:
  explicit Views(KeySource& keys) : graphics(keys) {}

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
  void redrawCell();
  void drawCursor();
  void flipShowTunnels();
  void flipShowMist();
  // A left click on a cell of the band leaves the view when `pickCells` is set; the cell is
  // returned, 1-based.
  std::optional<CellPosition> zoomView(bool pickCells = false);
  void showZoomBand();

  Graphics graphics;
  EraseImages erase;
  MapRenderer renderer;
  const SpriteSet& sprites = renderer.sprites();
  Image panelImage;

 protected:
  // One cell of the small map at (x, y), by the cell rule.
  void drawMapCell(std::uint8_t cell, int x, int y) {
    renderer.drawSmallCell(graphics, cell, mapFlags(), x, y);
  }
  MapFlags mapFlags() const { return {state.showTunnels, state.showMist}; }
  // The cell of the small map under a screen pixel.
  static std::optional<CellPosition> smallMapCellAt(int x, int y);

 private:
  // The next key byte of the zoom view: the wheel gives Up and Down, and a picked cell ESC.
  std::uint8_t readZoomKey(bool pickCells, std::optional<CellPosition>& picked);
};

}  // namespace mapedit
