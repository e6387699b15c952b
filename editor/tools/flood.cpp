// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/flood.h"

#include "editor/cell_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mapedit {

namespace {

// The bits of `within` that `from` reaches by moving through `within` one bit at a time,
// either way along the row.
std::uint64_t fillAlongRow(std::uint64_t from, std::uint64_t within) {
  from &= within;
  // A row all of one terrain, as most of a wide flood's rows are.
  if (within == ~std::uint64_t{0}) return from != 0 ? within : 0;
  // Upwards in one addition: the carry from the lowest bit of `from` in a run of `within`
  // runs to the run's end and no further.
  const std::uint64_t up = (((within + from) ^ within) | from) & within;
  std::uint64_t down = from, pathDown = within;
  for (int shift = 1; shift < 64; shift *= 2) {
    down |= pathDown & (down >> shift);
    pathDown &= pathDown >> shift;
  }
  return up | down;
}

}  // namespace

CellMask cellsOfTerrain(const GameBlock& block, std::uint8_t terrain) {
  CellMask cells;
  const std::uint8_t* map = &block.bytes[MapBlockOffset];
#if defined(__SSE2__)
  // Sixteen cells to a compare, their bits gathered in one instruction.
  const __m128i low = _mm_set1_epi8(TerrainMask);
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(terrain & TerrainMask));
  for (std::size_t y = 0; y < MapRows; ++y) {
    std::uint64_t row = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const __m128i sixteen =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + y * MapColumns + 16 * k));
      const __m128i same = _mm_cmpeq_epi8(_mm_and_si128(sixteen, low), wanted);
      row |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(same))} << (16 * k);
    }
    cells.rows[y] = row;
  }
#else
  const std::uint64_t wanted = (terrain & TerrainMask) * EachByte;
  for (std::size_t y = 0; y < MapRows; ++y) {
    std::uint64_t row = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint64_t eight = loadCells(map + y * MapColumns + 8 * k);
      row |= std::uint64_t{sameBytes(eight & (TerrainMask * EachByte), wanted)} << (8 * k);
    }
    cells.rows[y] = row;
  }
#endif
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
