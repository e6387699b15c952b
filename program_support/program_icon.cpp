// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_support/program_icon.h"

#include <algorithm>

#include "display/map_picture.h"
#include "display/map_renderer.h"
#include "display/palette.h"
#include "gamedata/game_block.h"

namespace mapedit {

namespace {

// Builds the map renderer's sprites, takes the large Fortress one and copies it, enlarged, into
// the middle of a clear RGBA square.
Image fortressSprite() {
  MapRenderer renderer;
  renderer.build();
  return renderer.sprites().large[FortressIcon];
}

}  // namespace

std::vector<std::uint8_t> programIconPixels(int size) {
  const Image sprite = fortressSprite();
  // Whole-number division keeps the factor whole. If the sprite's longer side were 16, a size of
  // 100 would give factor 6, a picture 96 wide and a margin of 2. A size below the longer side
  // would give 0.
  const Image blownUp = scaledImage(sprite, size / std::max(sprite.width, sprite.height));
  const int left = (size - blownUp.width) / 2;
  const int top = (size - blownUp.height) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < blownUp.height; ++y)
    for (int x = 0; x < blownUp.width; ++x) {
      const Rgb colour = Palette[blownUp.at(x, y) & 15];
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(top + y) * size + left + x) * 4];
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
      p[3] = 255;
    }
  return rgba;
}

}  // namespace mapedit
