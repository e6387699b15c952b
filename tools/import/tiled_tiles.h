// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/map_reading.h"

namespace mapedit {

// What a Tiled map holds of mapedit's, the same whether Tiled saved it as XML or as JSON: the
// readers find the tilesets, layers and points, and this checks and turns them into cells.
class TiledTiles {
 public:
  explicit TiledTiles(const std::string& name) : name_(name) {}

  [[noreturn]] void trouble(const std::string& what) const {
    throw MapFileTrouble{name_ + ": " + what};
  }
  [[noreturn]] void countTrouble(const std::string& where, std::size_t count) const;

  // The map's size in tiles and the tiles' in pixels, each already a checked whole number.
  void checkSize(long width, long height, long tileWidth, long tileHeight);
  // The first global ids of the map's tilesets, each 1..LargestGid: mapedit's is the first, and
  // its tiles run up to the next one's.
  void setTilesets(const std::vector<long>& firstGids);

  // The ids of a layer saved as base64, packed with `compression` ("", "zlib" or "gzip").
  std::vector<std::uint32_t> packedGids(std::string_view base64, const std::string& compression,
                                        const std::string& where) const;

  // The cells of the three layers' ids, row after row; bits 4 and 5 from `block`.
  MapProposal cells(const std::vector<std::uint32_t>& terrain,
                    const std::vector<std::uint32_t>& tunnels,
                    const std::vector<std::uint32_t>& mist, const GameBlock& block) const;

  // A character's point, object `id`, at (x, y) in pixels, with the positions its properties
  // name: it moves the character when dragged to another cell.
  void addCharacter(MapProposal& proposal, MapProposal::Character character, double x, double y,
                    const std::string& id, const GameBlock& block);

  static constexpr std::size_t CellCount = MapColumns * MapRows;
  // The largest global id without Tiled's flag bits, and a tile larger than any Tiled draws.
  static constexpr long LargestGid = 0x0FFFFFFF;
  static constexpr long TileSizeLimit = 1 << 16;

 private:
  int tileAt(std::uint32_t gid, std::string_view layer, std::size_t cell, int lowest,
             int highest) const;

  const std::string& name_;
  long tileWidth_ = 0, tileHeight_ = 0;
  long ourFirstGid_ = 1, nextFirstGid_ = 1;
  std::vector<bool> seen_ = std::vector<bool>(CharacterCount + 1);
};

}  // namespace mapedit
