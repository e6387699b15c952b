// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "display/graphics.h"
#include "display/map_pieces.h"
#include "gamedata/game_block.h"

namespace mapedit {

// Pixels a side of a map cell on the small map and in the zoom view.
inline constexpr int SmallCellSize = 5;
inline constexpr int LargeCellSize = 10;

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

// What the map shows beside the terrain.
struct MapFlags {
  bool showTunnels = false;
  bool showMist = false;
};

// What a map cell shows under the display flags: an icon (1 .. TunnelIcon), plain or with the
// mist sprite on top. The one cell-drawing rule of every map picture.
struct CellPicture {
  int icon;
  bool mist;
};
CellPicture cellPicture(std::uint8_t cell, MapFlags flags);

// Draws the cells of a game block on a Graphics' draw page, as the small map (5-pixel cells)
// or the zoom view (10-pixel cells) shows them. It knows nothing of a cursor or an editor.
class MapRenderer {
 public:
  // The sprites and the pieces made of them; until then the map draws nothing.
  void build();
  const SpriteSet& sprites() const { return sprites_; }

  // Icon renderers on the 5-pixel grid, 1-based grid positions; a space of the pattern leaves
  // the pixel as it was.
  static void drawSmallIcon(Graphics& graphics, int icon, int gx, int gy);
  static void drawLargeIcon(Graphics& graphics, int icon, int gx, int gy);

  // One cell of the small map with its top left corner at (x, y).
  void drawSmallCell(Graphics& graphics, std::uint8_t cell, MapFlags flags, int x, int y) const;
  // `rows` map rows from firstRow (1-based) on, from the top of the draw page, clipped at its
  // bottom edge.
  void drawSmallRows(Graphics& graphics, const GameBlock& block, MapFlags flags, int firstRow,
                     int rows) const;
  // The same rows where the small map has them, below the rows above them.
  void drawSmallRowsInPlace(Graphics& graphics, const GameBlock& block, MapFlags flags,
                            int firstRow, int rows) const;
  void drawLargeRows(Graphics& graphics, const GameBlock& block, MapFlags flags, int firstRow,
                     int rows) const;
  // Whether the rows are drawn from the pieces, which cover every pixel of them; a put per
  // cell of sprites that are missing leaves what was there.
  bool coversRows() const { return !pieces_.empty(); }

 private:
  void drawSmallRowsAt(Graphics& graphics, const GameBlock& block, MapFlags flags, int firstRow,
                       int rows, int top) const;
  SpriteSet sprites_;
  // The map's pictures in whole-row form, built with the sprites.
  MapPieces pieces_;
};

}  // namespace mapedit
