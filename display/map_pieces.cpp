// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/map_pieces.h"

#include <algorithm>

#include "display/views.h"

namespace mapedit {

namespace {

// Lays out, ahead of drawing, the pixel rows of each sprite pair for the small map and of each
// single sprite for the zoom band. The drawing code then finds a piece by arithmetic on picture
// numbers alone. The result is all or nothing: one sprite of the wrong size leaves both tables
// empty.
constexpr int SmallCell = 5;

bool hasSize(const Image& image, int size) {
  return image.width == size && image.height == size &&
         image.pixels.size() == static_cast<std::size_t>(size * size);
}

// Undoes MapPieces::picture: the low bit chooses mist, the rest gives the icon. Picture 7 is the
// mist sprite at index 7 / 2 + 1 = 4; index 0 is never used.
const Image& spriteOf(const std::array<Image, 19>& plain, const std::array<Image, 19>& mist,
                      int picture) {
  return (picture % 2 ? mist : plain)[static_cast<std::size_t>(picture / 2 + 1)];
}

}  // namespace

void MapPieces::build(const SpriteSet& sprites) {
  // Cleared before the size check, so a failed rebuild leaves no pieces of older sprites behind.
  smallPairs_.clear();
  large_.clear();
  for (int picture = 0; picture < PictureCount; ++picture)
    if (!hasSize(spriteOf(sprites.small, sprites.smallMist, picture), SmallCell) ||
        !hasSize(spriteOf(sprites.large, sprites.largeMist, picture), PieceWidth))
      return;

  smallPairs_.resize(static_cast<std::size_t>(PictureCount * PictureCount * SmallRows));
  for (int left = 0; left < PictureCount; ++left)
    for (int right = 0; right < PictureCount; ++right) {
      const Image& a = spriteOf(sprites.small, sprites.smallMist, left);
      const Image& b = spriteOf(sprites.small, sprites.smallMist, right);
      // Row order must match smallLeft and smallRightOffset: left 2, right 3 starts at row (2 *
      // PictureCount + 3) * SmallRows.
      Row* rows = &smallPairs_[static_cast<std::size_t>((left * PictureCount + right) * SmallRows)];
      for (int r = 0; r < SmallRows; ++r) {
        std::copy_n(&a.pixels[static_cast<std::size_t>(r * SmallCell)], SmallCell,
                    rows[r].pixels.begin());
        std::copy_n(&b.pixels[static_cast<std::size_t>(r * SmallCell)], SmallCell,
                    rows[r].pixels.begin() + SmallCell);
      }
    }
  large_.resize(static_cast<std::size_t>(PictureCount * LargeRows));
  for (int picture = 0; picture < PictureCount; ++picture) {
    const Image& sprite = spriteOf(sprites.large, sprites.largeMist, picture);
    for (int r = 0; r < LargeRows; ++r)
      std::copy_n(&sprite.pixels[static_cast<std::size_t>(r * PieceWidth)], PieceWidth,
                  large_[static_cast<std::size_t>(picture * LargeRows + r)].pixels.begin());
  }
}

}  // namespace mapedit
