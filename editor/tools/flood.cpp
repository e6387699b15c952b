// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/flood.h"

#include <bit>
#include <cstring>

namespace mapedit {

namespace {

constexpr std::uint64_t EachByte = 0x0101010101010101;

// Bit i set for each of the eight cells (bytes) whose terrain is `terrain`.
std::uint8_t terrainBits(std::uint64_t cells, std::uint64_t terrainInEachByte) {
  const std::uint64_t differ = (cells & (0x0F * EachByte)) ^ terrainInEachByte;
  // A byte is at most 0x0F here, so adding 0x7F carries into its top bit only when it is not
  // zero, and never into the next byte.
  const std::uint64_t same = ~(differ + 0x7F * EachByte) & (0x80 * EachByte);
  // Gathers the eight top bits into one byte, the first cell's lowest.
  return static_cast<std::uint8_t>(((same >> 7) * 0x0102040810204080) >> 56);
}

// The bits of `within` that `from` reaches by moving through `within` one bit at a time,
// either way along the row.
std::uint64_t fillAlongRow(std::uint64_t from, std::uint64_t within) {
  std::uint64_t up = from, down = from;
  std::uint64_t pathUp = within, pathDown = within;
  for (int shift = 1; shift < 64; shift *= 2) {
    up |= pathUp & (up << shift);
    pathUp &= pathUp << shift;
    down |= pathDown & (down >> shift);
    pathDown &= pathDown >> shift;
  }
  return up | down;
}

}  // namespace

CellMask cellsOfTerrain(const GameBlock& block, std::uint8_t terrain) {
  CellMask cells;
  const std::uint64_t wanted = (terrain & TerrainMask) * EachByte;
  const std::uint8_t* map = &block.bytes[MapBlockOffset];
  for (std::size_t y = 0; y < MapRows; ++y) {
    std::uint64_t row = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      std::uint64_t eight;
      std::memcpy(&eight, map + y * MapColumns + 8 * k, sizeof eight);
      if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
      row |= std::uint64_t{terrainBits(eight, wanted)} << (8 * k);
    }
    cells.rows[y] = row;
  }
  return cells;
}

CellMask floodRegion(const GameBlock& block, CellPosition seed) {
  const std::uint8_t terrain = block.bytes[mapCellOffset(seed.x, seed.y)] & TerrainMask;
  const CellMask within = cellsOfTerrain(block, terrain);
  CellMask region;
  region.add(seed);
  const auto seedRow = static_cast<std::size_t>(seed.y - 1);
  region.rows[seedRow] = fillAlongRow(region.rows[seedRow], within.rows[seedRow]);
  // Sweeps down and up the rows, each row taking in what its neighbours reach, until a pair
  // of sweeps adds nothing.
  for (bool grew = true; grew;) {
    grew = false;
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < MapRows; ++k) {
        const std::size_t y = pass == 0 ? k : MapRows - 1 - k;
        std::uint64_t from = region.rows[y];
        if (y > 0) from |= region.rows[y - 1] & within.rows[y];
        if (y + 1 < MapRows) from |= region.rows[y + 1] & within.rows[y];
        if (from == region.rows[y]) continue;
        region.rows[y] = fillAlongRow(from, within.rows[y]);
        grew = true;
      }
    }
  }
  return region;
}

}  // namespace mapedit
