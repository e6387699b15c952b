// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/graphics.h"
#include "gamedata/game_block.h"

namespace mapedit {

struct SpriteSet;

// The pictures a map cell can show, as pieces for Graphics::putPieces: on the small map two
// 5-pixel cells side by side make a piece, in the zoom band one 10-pixel cell. A picture is an
// icon a cell can show (1 .. TunnelIcon), plain or with mist. A mist sprite is put over the
// plain one of its size, which it covers, so the mist sprite alone is what such a cell shows.
class MapPieces {
 public:
  static constexpr int PictureCount = 2 * TunnelIcon;
  static constexpr int SmallRows = 5;
  static constexpr int LargeRows = 10;

  static int picture(int icon, bool mist) { return 2 * (icon - 1) + (mist ? 1 : 0); }

  // From the sprites as built; empty when a sprite lacks the size the views draw it at.
  void build(const SpriteSet& sprites);
  bool empty() const { return large_.empty(); }

  // Row 0 of the small-map piece of pictures `left` and `right` side by side lies
  // smallRightOffset(right) bytes after smallLeft(left).
  const std::uint8_t* smallLeft(int left) const {
    return smallPairs_[static_cast<std::size_t>(left * PictureCount * SmallRows)].pixels.data();
  }
  static std::size_t smallRightOffset(int right) {
    return static_cast<std::size_t>(right * SmallRows) * sizeof(Row);
  }
  const std::uint8_t* large(int picture) const {
    return large_[static_cast<std::size_t>(picture * LargeRows)].pixels.data();
  }

 private:
  struct alignas(PieceSlot) Row {
    std::array<std::uint8_t, PieceSlot> pixels{};
  };
  std::vector<Row> smallPairs_;
  std::vector<Row> large_;
};

}  // namespace mapedit
