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

  // Where the piece of each of the 256 cell bytes lies under one setting of the display flags,
  // worked out by the cell rule once, with the pieces: on the small map the piece of cells a
  // and b side by side is smallLeft[a] + smallRight[b].
  struct Lookup {
    std::array<const std::uint8_t*, 256> smallLeft{};
    std::array<std::size_t, 256> smallRight{};
    std::array<const std::uint8_t*, 256> large{};
  };
  const Lookup& lookup(bool showTunnels, bool showMist) const {
    return lookups_[(showTunnels ? 2 : 0) + (showMist ? 1 : 0)];
  }

 private:
  struct alignas(PieceSlot) Row {
    std::array<std::uint8_t, PieceSlot> pixels{};
  };
  std::vector<Row> smallPairs_;
  std::vector<Row> large_;
  std::array<Lookup, 4> lookups_{};
};

}  // namespace mapedit
