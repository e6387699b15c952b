// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/map_renderer.h"

#include <array>

namespace mapedit {

// clang-format off
const std::array<std::array<const char*, 5>, 18> IconPatterns = {{
    {"ddddd", "ddddd", "ddddd", "ddddd", "ddddd"},  // 1 Plains
    {"ffcff", "fcfcf", "cfffc", "fffcf", "fffff"},  // 2 Mountains
    {"jjjjj", "jjcjj", "jcjcj", "jjjjj", "cjjjj"},  // 3 Forest
    {"dhdhd", "hdhdh", "dhdhd", "hdhdh", "dhdhd"},  // 4 Hills
    {"ddddd", "ddccd", "dcddc", "dcddc", "dcddc"},  // 5 Gate
    {"ddcdd", "dcccd", "dcicd", "ciiic", "cicic"},  // 6 Temple
    {"ddddd", "ddcdd", "dcccd", "ddcdd", "ddddd"},  // 7 Pit
    {"ggggg", "fafaf", "gffff", "gfcff", "gfcff"},  // 8 Palace
    {"ddddd", "cdcdc", "ccccc", "ccccc", "ccccc"},  // 9 Fortress
    {"ddddd", "dcccd", "hccch", "hcach", "hcach"},  // 10 Hall
    {"ddddd", "ddddd", "ddccd", "ddccd", "ddccd"},  // 11 Hut
    {"dcccd", "dcccd", "ddcdd", "ddcdd", "ddcdd"},  // 12 Tower
    {"dcccd", "ciiic", "ciiic", "ciiic", "dcccd"},  // 13 City
    {"ddadd", "daaad", "daaad", "daaad", "fffff"},  // 14 Fountain
    {"ddddd", "dbbbd", "bibib", "ibbbb", "biibi"},  // 15 Stones
    {"fiiii", "iiiic", "icifi", "iiiii", "iicii"},  // 16 Frozen wastes
    {"ccccc", "ccccc", "ccccc", "ccccc", "ccccc"},  // 17 tunnel
    {"    i", "i    ", "  i  ", "i    ", "   i "},  // 18 spare
}};
// clang-format on

namespace {

// Indexed by letter - 'a', so the order matters and the length must match the range colourOfLetter
// accepts.
constexpr std::array<Colour, 11> ColourLetters = {
    LightBlue,  // a
    DarkGrey,   // b
    Black,      // c
    Yellow,     // d
    LightGrey,  // e
    Red,        // f
    Cyan,       // g
    Brown,      // h
    White,      // i
    Green,      // j
    Magenta,    // k
};

struct Dot {
  int x, y;
};

// Mist dots in the order they are painted, as pixels of the sprite, from 1.
constexpr std::array<Dot, 7> SmallMistDots = {
    {{1, 2}, {3, 5}, {1, 4}, {4, 3}, {3, 2}, {5, 2}, {4, 1}}};
// Placed for the 10-pixel sprite, not scaled up from the small dots; {10, 10} is its last pixel,
// index 9 * 10 + 9 = 99.
constexpr std::array<Dot, 10> LargeMistDots = {
    {{1, 1}, {7, 2}, {1, 10}, {10, 9}, {6, 4}, {4, 8}, {3, 2}, {10, 10}, {3, 5}, {2, 3}}};

static_assert(2 * SmallCellSize == PieceWidth && LargeCellSize == PieceWidth);

// Gate, Temple, Pit and Palace keep their picture under the tunnel mark.
constexpr bool keepsPictureUnderTunnel(int icon) {
  // These are positions in IconPatterns counted from 1, so reordering the patterns means changing
  // this range too.
  return icon >= 5 && icon <= 8;
}

// An icon's pattern over black, each letter a square of `scale` pixels.
Image patternImage(int icon, int scale) {
  const int side = 5 * scale;
  // The black start shows wherever a pattern has a space, as pattern 18 does: a space names no
  // colour and leaves its pixels alone.
  Image image{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), Black)};
  const auto& pattern = IconPatterns[static_cast<std::size_t>(icon - 1)];
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Integer division repeats each letter: at scale 2, pixels 6 and 7 both read letter 3.
      const int colour = colourOfLetter(pattern[y / scale][x / scale]);
      if (colour >= 0) image.pixels[static_cast<std::size_t>(y * side + x)] = colour;
    }
  return image;
}

// Takes the image by value, so the plain sprite passed in stays as it was and only the copy gets
// dots.
template <std::size_t N>
Image withDots(Image image, const std::array<Dot, N>& dots) {
  for (const Dot& dot : dots)
    image.pixels[static_cast<std::size_t>((dot.y - 1) * image.width + dot.x - 1)] = White;
  return image;
}

using Sprites = std::array<Image, 19>;

// Without the pieces (no sprites yet): a put per cell.
void putCells(Graphics& graphics, const GameBlock& block, MapFlags flags, int firstRow, int rows,
              int top, int size, const Sprites& plain, const Sprites& mist) {
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* row = &block.bytes[mapCellOffset(1, firstRow + k)];
    for (int x = 0; x < MapColumns; ++x) {
      const CellPicture picture = cellPicture(row[x], flags);
      graphics.putImage(size * x, top + size * k, plain[picture.icon]);
      if (picture.mist) graphics.putImage(size * x, top + size * k, mist[picture.icon]);
    }
  }
}

}  // namespace

// Gives -1 for anything outside a .. k, the space included, which the callers take as nothing to
// paint. 'd' is 3 places after 'a' and yields Yellow.
int colourOfLetter(char letter) {
  if (letter < 'a' || letter > 'k') return -1;
  return ColourLetters[static_cast<std::size_t>(letter - 'a')];
}

// The one rule for what a cell byte shows, used by the cell-by-cell drawing here and by
// MapPieces::build for all 256 bytes. A change to it reaches the prepared pieces only when they
// are built again.
CellPicture cellPicture(std::uint8_t cell, MapFlags flags) {
  int icon = (cell & TerrainMask) + 1;
  // With tunnels shown, a marked cell with terrain value 2 (icon 3) turns into the tunnel icon,
  // while terrain value 4 (icon 5) keeps its own. Mist is decided separately, so a tunnel can
  // carry it too.
  if (flags.showTunnels && (cell & TunnelMark) && !keepsPictureUnderTunnel(icon)) icon = TunnelIcon;
  return {icon, flags.showMist && (cell & MistMark) != 0};
}

void MapRenderer::build() {
  for (int icon = 1; icon <= IconCount; ++icon) {
    const auto i = static_cast<std::size_t>(icon);
    sprites_.small[i] = patternImage(icon, 1);
    sprites_.smallMist[i] = withDots(sprites_.small[i], SmallMistDots);
    sprites_.large[i] = patternImage(icon, 2);
    sprites_.largeMist[i] = withDots(sprites_.large[i], LargeMistDots);
  }
  // Comes last, as the pieces are copied out of the finished sprites.
  pieces_.build(sprites_);
}

// Paints straight from the pattern, without sprites. gx and gy count steps of 5 pixels from 1: gx
// = 3 gives baseX 10 and x values 11 to 15. Spaces are skipped, so what was on the page shows
// through, where a sprite would be black.
void MapRenderer::drawSmallIcon(Graphics& graphics, int icon, int gx, int gy) {
  if (icon < 1 || icon > IconCount) return;
  const auto& pattern = IconPatterns[static_cast<std::size_t>(icon - 1)];
  const int baseX = 5 * (gx - 1);
  const int baseY = 5 * (gy - 1);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) {
      const int colour = colourOfLetter(pattern[r - 1][c - 1]);
      if (colour >= 0) graphics.putPixel(baseX + c, baseY + r, colour);
    }
}

// Each letter becomes a 2 x 2 square, but gx and gy still count steps of 5: gx = 3 covers x values
// 11 to 20, so the next icon beside it needs gx = 5.
void MapRenderer::drawLargeIcon(Graphics& graphics, int icon, int gx, int gy) {
  if (icon < 1 || icon > IconCount) return;
  const auto& pattern = IconPatterns[static_cast<std::size_t>(icon - 1)];
  const int baseX = 5 * (gx - 1);
  const int baseY = 5 * (gy - 1);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) {
      const int colour = colourOfLetter(pattern[r - 1][c - 1]);
      if (colour < 0) continue;
      for (int dy = 1; dy >= 0; --dy)
        for (int dx = 1; dx >= 0; --dx)
          graphics.putPixel(baseX + 2 * c - dx, baseY + 2 * r - dy, colour);
    }
}

// Here x and y are pixels, not grid steps, and the sprites are used directly, whether or not there
// are pieces.
void MapRenderer::drawSmallCell(Graphics& graphics, std::uint8_t cell, MapFlags flags, int x,
                                int y) const {
  const CellPicture picture = cellPicture(cell, flags);
  graphics.putImage(x, y, sprites_.small[static_cast<std::size_t>(picture.icon)]);
  if (picture.mist)
    graphics.putImage(x, y, sprites_.smallMist[static_cast<std::size_t>(picture.icon)]);
}

void MapRenderer::drawSmallRows(Graphics& graphics, const GameBlock& block, MapFlags flags,
                                int firstRow, int rows) const {
  drawSmallRowsAt(graphics, block, flags, firstRow, rows, 0);
}

void MapRenderer::drawSmallRowsInPlace(Graphics& graphics, const GameBlock& block, MapFlags flags,
                                       int firstRow, int rows) const {
  // Row 1 lands at the top and row 11 at 5 * 10 = 50, its place in the whole small map.
  drawSmallRowsAt(graphics, block, flags, firstRow, rows, SmallCellSize * (firstRow - 1));
}

void MapRenderer::drawSmallRowsAt(Graphics& graphics, const GameBlock& block, MapFlags flags,
                                  int firstRow, int rows, int top) const {
  if (pieces_.empty())
    return putCells(graphics, block, flags, firstRow, rows, top, SmallCellSize, sprites_.small,
                    sprites_.smallMist);
  const MapPieces::Lookup& lookup = pieces_.lookup(flags.showTunnels, flags.showMist);
  // Each piece takes two neighbouring cells, hence half of MapColumns. Going from band to band by
  // MapColumns bytes relies on the map rows lying one after another in the block.
  graphics.putPieceBands(0, top, MapColumns / 2, rows, MapPieces::SmallRows,
                         PieceSource{lookup.smallLeft.data(), lookup.smallRight.data(),
                                     &block.bytes[mapCellOffset(1, firstRow)], MapColumns});
}

void MapRenderer::drawLargeRows(Graphics& graphics, const GameBlock& block, MapFlags flags,
                                int firstRow, int rows) const {
  if (pieces_.empty())
    return putCells(graphics, block, flags, firstRow, rows, 0, LargeCellSize, sprites_.large,
                    sprites_.largeMist);
  const MapPieces::Lookup& lookup = pieces_.lookup(flags.showTunnels, flags.showMist);
  // One cell makes one piece here, so there is no second table of offsets to add.
  graphics.putPieceBands(0, 0, MapColumns, rows, MapPieces::LargeRows,
                         PieceSource{lookup.large.data(), nullptr,
                                     &block.bytes[mapCellOffset(1, firstRow)], MapColumns});
}

}  // namespace mapedit
