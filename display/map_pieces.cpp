// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/map_pieces.h"

#include <algorithm>

#include "display/map_renderer.h"

namespace mapedit {

namespace {

// Turns the finished sprites into rows ready for copying to the screen, then notes for each cell
// byte where its rows lie. Sizes are checked first, so a sprite of the wrong size leaves both row
// stores empty. The lookup tables are filled last because they hold raw pointers into those
// stores, which must not be resized afterwards except by a whole new build.
constexpr int SmallCell = 5;
// A zero row before the first piece and after the last, which the row paths read beside them.
constexpr std::size_t Margin = 1;

bool hasSize(const Image& image, int size) {
  return image.width == size && image.height == size &&
         image.pixels.size() == static_cast<std::size_t>(size * size);
}

const Image& spriteOf(const std::array<Image, 19>& plain, const std::array<Image, 19>& mist,
                      int picture) {
  // The inverse of picture(): odd numbers have mist and halving gives the icon, so picture 5 is
  // icon 5 / 2 + 1 = 3 with mist.
  return (picture % 2 ? mist : plain)[static_cast<std::size_t>(picture / 2 + 1)];
}

}  // namespace

void MapPieces::build(const SpriteSet& sprites) {
  // Emptied before the checks, so that after an early return empty() is true and the renderer
  // draws cell by cell.
  smallPairs_.clear();
  large_.clear();
  for (int picture = 0; picture < PictureCount; ++picture)
    if (!hasSize(spriteOf(sprites.small, sprites.smallMist, picture), SmallCell) ||
        !hasSize(spriteOf(sprites.large, sprites.largeMist, picture), PieceWidth))
      return;

  smallPairs_.resize(static_cast<std::size_t>(PictureCount * PictureCount * SmallRows) +
                     2 * Margin);
  for (int left = 0; left < PictureCount; ++left)
    for (int right = 0; right < PictureCount; ++right) {
      const Image& a = spriteOf(sprites.small, sprites.smallMist, left);
      const Image& b = spriteOf(sprites.small, sprites.smallMist, right);
      Row* rows = &smallPairs_[Margin +
                               static_cast<std::size_t>((left * PictureCount + right) * SmallRows)];
      for (int r = 0; r < SmallRows; ++r) {
        std::copy_n(&a.pixels[static_cast<std::size_t>(r * SmallCell)], SmallCell,
                    rows[r].pixels.begin());
        std::copy_n(&b.pixels[static_cast<std::size_t>(r * SmallCell)], SmallCell,
                    rows[r].pixels.begin() + SmallCell);
      }
    }
  large_.resize(static_cast<std::size_t>(PictureCount * LargeRows) + 2 * Margin);
  for (int picture = 0; picture < PictureCount; ++picture) {
    const Image& sprite = spriteOf(sprites.large, sprites.largeMist, picture);
    for (int r = 0; r < LargeRows; ++r)
      std::copy_n(
          &sprite.pixels[static_cast<std::size_t>(r * PieceWidth)], PieceWidth,
          large_[Margin + static_cast<std::size_t>(picture * LargeRows + r)].pixels.begin());
  }

  for (int flags = 0; flags < 4; ++flags) {
    // The bit weights are those lookup() indexes with: 2 for tunnels, 1 for mist.
    const MapFlags shownFlags{(flags & 2) != 0, (flags & 1) != 0};
    Lookup& to = lookups_[static_cast<std::size_t>(flags)];
    for (std::size_t v = 0; v < 256; ++v) {
      const CellPicture shown = cellPicture(static_cast<std::uint8_t>(v), shownFlags);
      const int index = picture(shown.icon, shown.mist);
      to.smallLeft[v] =
          smallPairs_[Margin + static_cast<std::size_t>(index * PictureCount * SmallRows)]
              .pixels.data();
      // A byte offset, not a pointer: smallLeft points at the pair whose right picture is 0, and
      // right picture 3 lies 3 * 5 = 15 rows further on.
      to.smallRight[v] = static_cast<std::size_t>(index * SmallRows) * sizeof(Row);
      to.large[v] = large_[Margin + static_cast<std::size_t>(index * LargeRows)].pixels.data();
    }
  }
}

}  // namespace mapedit
