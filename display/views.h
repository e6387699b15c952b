// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "display/graphics.h"
#include "display/map_pieces.h"
#include "gamedata/editor_state.h"
#include "gamedata/game_block.h"
#include "gamedata/tables.h"

namespace mapedit {

// Pixels a side of a map cell on the small map and in the zoom view.
inline constexpr int SmallCellSize = 5;
inline constexpr int LargeCellSize = 10;

// Black rectangles captured from the fresh screen, put back to blank a text area.
struct EraseImages {
  Image eraseInfoLine;  // 283 x 9
  Image eraseMessage;   // 171 x 9
  Image eraseNumber;    // 37 x 9
  Image eraseSquare;    // 6 x 6
};

// Pre-rendered terrain pictures, indexed by IconIndex 1..18 (slot 0 stays empty).
struct SpriteSet {
  std::array<Image, 19> small;
  std::array<Image, 19> smallMist;
  std::array<Image, 19> large;
  std::array<Image, 19> largeMist;
};

// Icon patterns: 18 icons of 5 rows of 5 colour letters; a space paints nothing.
extern const std::array<std::array<const char*, 5>, 18> IconPatterns;
// Colour of a pattern letter "a".."k"; -1 for a space (and anything else).
int colourOfLetter(char letter);

// What a map cell shows under the display flags: an icon (1 .. TunnelIcon), plain or with the
// mist sprite on top. The one cell-drawing rule of both views.
struct CellPicture {
  int icon;
  bool mist;
};
CellPicture cellPicture(std::uint8_t cell, const EditorState& state);

// The display half of the editor: services, sprites, panels and the map views.
class Views {
 public:
  // `block` is the one the views draw; it may be constructed after them, as nothing is drawn
  // before start-up.
  Views(KeySource& keys, const GameBlock& block) : graphics(keys), block_(block) {}
  Views(const Views&) = delete;
  Views& operator=(const Views&) = delete;

  // Icon renderers on the 5-pixel grid, 1-based grid positions.
  void drawSmallIcon(int icon, int gx, int gy);
  void drawLargeIcon(int icon, int gx, int gy);
  void buildSprites();

  void buildPanels();
  void drawLegend();
  void drawCommandHelp();
  void drawInfoFrames();

  void drawFullMap();
  // Map rows firstRow.. (1-based) of the small map, in one pass.
  void drawMapRows(int firstRow, int rows);
  void redrawCell();
  void drawCursor();
  void flipShowTunnels();
  void flipShowMist();
  // A left click on a cell of the band leaves the view when `pickCells` is set; the cell is
  // returned, 1-based.
  std::optional<CellPosition> zoomView(bool pickCells = false);
  void showZoomBand();

  // The block the views draw.
  const GameBlock& drawnBlock() const { return block_; }
  // Map row y, 1-based, of that block.
  const std::uint8_t* mapRow(int y) const { return &block_.bytes[mapCellOffset(1, y)]; }
  std::uint8_t mapCell(int x, int y) const { return block_.bytes[mapCellOffset(x, y)]; }

  Graphics graphics;
  EditorState state;
  EraseImages erase;
  SpriteSet sprites;
  // The map views' pictures in whole-row form, built with the sprites.
  MapPieces mapPieces;
  Image panelImage;

 protected:
  // One cell of the small map at (x, y), by the cell rule.
  void drawMapCell(std::uint8_t cell, int x, int y);
  // The cell of the small map under a screen pixel.
  static std::optional<CellPosition> smallMapCellAt(int x, int y);

 private:
  const GameBlock& block_;
  // The next key byte of the zoom view: the wheel gives Up and Down, and a picked cell ESC.
  std::uint8_t readZoomKey(bool pickCells, std::optional<CellPosition>& picked);
};

}  // namespace mapedit
