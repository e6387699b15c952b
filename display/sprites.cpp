// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>

#include "display/views.h"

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

// A letter's distance from 'a' is its index here, so the order of the entries is the mapping
// itself, and the eleven entries match the bound 'k' in colourOfLetter.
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

// Mist dots in the order they are painted, as pixels of the work areas.
constexpr std::array<Dot, 7> SmallMistDots = {
    {{1, 2}, {3, 5}, {1, 4}, {4, 3}, {3, 2}, {5, 2}, {4, 1}}};
// The rows run from 11 to 20 because buildSprites draws the large icon below the small one, on
// pixels 1 to 10 across and 11 to 20 down.
constexpr std::array<Dot, 10> LargeMistDots = {
    {{1, 11}, {7, 12}, {1, 20}, {10, 19}, {6, 14}, {4, 18}, {3, 12}, {10, 20}, {3, 15}, {2, 13}}};

}  // namespace

int colourOfLetter(char letter) {
  // Checked before the subtraction, so that no other character can index outside the table.
  if (letter < 'a' || letter > 'k') return -1;
  return ColourLetters[static_cast<std::size_t>(letter - 'a')];
}

// Grid position (1, 1) covers pixels 1 to 5 each way and gx = 2 starts at x = 6, since the loops
// count from 1. A space leaves the pixel as it was, so the old picture has to be cleared
// beforehand.
void Views::drawSmallIcon(int icon, int gx, int gy) {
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

// The position still counts in steps of 5 pixels although the icon is 10 wide, so one icon spans
// two steps: gy = 3 gives baseY 10 and rows 11 to 20.
void Views::drawLargeIcon(int icon, int gx, int gy) {
  if (icon < 1 || icon > IconCount) return;
  const auto& pattern = IconPatterns[static_cast<std::size_t>(icon - 1)];
  const int baseX = 5 * (gx - 1);
  const int baseY = 5 * (gy - 1);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) {
      const int colour = colourOfLetter(pattern[r - 1][c - 1]);
      if (colour < 0) continue;
      // Each letter fills a 2 x 2 block: c = 1 paints columns baseX + 1 and baseX + 2, c = 5
      // paints baseX + 9 and baseX + 10.
      for (int dy = 1; dy >= 0; --dy)
        for (int dx = 1; dx >= 0; --dx)
          graphics.putPixel(baseX + 2 * c - dx, baseY + 2 * r - dy, colour);
    }
}

// Draws each icon on page 1 and captures it from there, so erase.eraseSquare must already hold its
// black square.
void Views::buildSprites() {
  graphics.setDrawPage(1);
  for (int icon = 1; icon <= IconCount; ++icon) {
    // Without this the mist dots of the icon before, and its pixels wherever the new pattern has a
    // space, would be captured again.
    graphics.putImage(1, 1, erase.eraseSquare);
    drawSmallIcon(icon, 1, 1);
    sprites.small[icon] = graphics.captureImage(1, 1, 5, 5);
    // The dots go on after the plain picture is captured, so the mist sprite is the same icon with
    // white dots over it.
    for (const Dot& dot : SmallMistDots) graphics.putPixel(dot.x, dot.y, White);
    sprites.smallMist[icon] = graphics.captureImage(1, 1, 5, 5);

    // The 6 x 6 square blackens the 10 x 10 large area in four puts.
    for (int y : {11, 15})
      for (int x : {1, 5}) graphics.putImage(x, y, erase.eraseSquare);
    drawLargeIcon(icon, 1, 3);
    sprites.large[icon] = graphics.captureImage(1, 11, 10, 20);
    for (const Dot& dot : LargeMistDots) graphics.putPixel(dot.x, dot.y, White);
    sprites.largeMist[icon] = graphics.captureImage(1, 11, 10, 20);
  }
  // Takes the finished sprites, so it has to follow the loop.
  mapPieces.build(sprites);
  buildPanels();
  graphics.setDrawPage(0);
}

}  // namespace mapedit
