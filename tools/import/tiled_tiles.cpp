// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/tiled_tiles.h"

#include <algorithm>
#include <cmath>

#include "tools/import/layer_data.h"
#include "tools/map_files/map_files.h"

namespace mapedit {

// Checks the parts of a Tiled map and turns them into a MapProposal. checkSize and setTilesets
// come first, since addCharacter divides by the tile size the one stores and tileAt needs the gid
// range the other stores. packedGids unpacks a layer's data to gids, cells joins three such layers
// into bytes through tileAt, and addCharacter turns an object's position into a cell. Faults go to
// trouble, and the code after each check relies on it not returning.
static_assert(TiledTiles::LargestGid == static_cast<long>(~TileFlagBits));

void TiledTiles::countTrouble(const std::string& where, std::size_t count) const {
  trouble(where + std::to_string(count) + " tiles, not 64 x 96 = 6144");
}

void TiledTiles::checkSize(long width, long height, long tileWidth, long tileHeight) {
  if (width != MapColumns || height != MapRows)
    trouble("the map is " + std::to_string(width) + " x " + std::to_string(height) +
            " tiles, not 64 x 96");
  // addCharacter divides by both, so neither may be zero.
  if (tileWidth <= 0 || tileHeight <= 0) trouble("the map has no tile size");
  tileWidth_ = tileWidth;
  tileHeight_ = tileHeight;
}

// Takes the tileset with the lowest first gid as mapedit's, in whatever order the list comes. Its
// range ends after TileCount gids, or earlier where another tileset begins.
void TiledTiles::setTilesets(const std::vector<long>& firstGids) {
  if (firstGids.empty()) trouble("the map has no tileset");
  ourFirstGid_ = *std::min_element(firstGids.begin(), firstGids.end());
  nextFirstGid_ = ourFirstGid_ + TileCount;
  // The lowest gid itself is left out here; counted in, it would make the range empty.
  for (long first : firstGids)
    if (first > ourFirstGid_) nextFirstGid_ = std::min(nextFirstGid_, first);
}

// An empty `compression` means plain base64. Either way exactly `Size` bytes must be left, as the
// loop at the end reads them without a check.
std::vector<std::uint32_t> TiledTiles::packedGids(std::string_view base64,
                                                  const std::string& compression,
                                                  const std::string& where) const {
  if (!compression.empty() && compression != "zlib" && compression != "gzip")
    trouble(where + "\"" + compression + "\" compression, which mapedit does not read: save " +
            "the map with the tile layer format CSV, Base64, zlib or gzip");
  auto bytes = base64Bytes(base64);
  if (!bytes) trouble(where + "its data are no base64");
  // 6144 cells of 4 bytes, 24576 in all.
  constexpr std::size_t Size = CellCount * 4;
  if (!compression.empty()) {
    Unpacked unpacked = unpackLayer(*bytes, compression == "gzip", Size);
    if (!unpacked.error.empty()) trouble(where + unpacked.error);
    bytes = std::move(unpacked.bytes);
  } else if (bytes->size() != Size) {
    countTrouble(where, bytes->size() / 4);
  }
  std::vector<std::uint32_t> ids;
  ids.reserve(CellCount);
  for (std::size_t i = 0; i < CellCount; ++i) {
    // Lowest byte first: 02 01 00 00 is 0x102, or 258. Each byte is widened before its shift,
    // since b[3] << 24 could overflow a signed int.
    const std::uint8_t* b = &(*bytes)[4 * i];
    ids.push_back(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  }
  return ids;
}

// The tile id of mapedit's tileset at a cell of a layer, -1 for none; refused when it is
// flipped, of another tileset, or not one of those from `lowest` to `highest`.
int TiledTiles::tileAt(std::uint32_t gid, std::string_view layer, std::size_t cell, int lowest,
                       int highest) const {
  // Gid 0 is Tiled's empty cell, not a tile below the first gid, so it is let through before the
  // range check.
  if (gid == 0) return -1;
  const std::string where = "layer " + std::string(layer) + ", cell " + cellText(cell) + ": ";
  if (gid & TileFlagBits)
    trouble(where + "a flipped or rotated tile: mapedit's tiles are never turned");
  // With the flag bits ruled out the gid fits a long. A first gid of 1 makes gid 5 tile id 4; the
  // id is trusted only after the range check that follows.
  const long id = static_cast<long>(gid) - ourFirstGid_;
  if (gid < static_cast<std::uint32_t>(ourFirstGid_) || static_cast<long>(gid) >= nextFirstGid_)
    trouble(where + "tile " + std::to_string(gid) + " is none of mapedit's tiles");
  if (id < lowest || id > highest)
    trouble(where + "tile id " + std::to_string(id) + " does not belong in this layer");
  return static_cast<int>(id);
}

// Each layer must hold CellCount gids, as they are indexed unchecked.
MapProposal TiledTiles::cells(const std::vector<std::uint32_t>& terrain,
                              const std::vector<std::uint32_t>& tunnels,
                              const std::vector<std::uint32_t>& mist,
                              const GameBlock& block) const {
  MapProposal proposal;
  for (std::size_t i = 0; i < CellCount; ++i) {
    // Every cell needs a terrain tile, while an empty cell in the other two layers just means no
    // mark.
    const int code = tileAt(terrain[i], TerrainLayerName, i, 0, TerrainTileCount - 1);
    if (code < 0) trouble("layer terrain, cell " + cellText(i) + ": no tile");
    // Any tile from TunnelTile to HiddenTunnelTile sets the same mark.
    const bool tunnel = tileAt(tunnels[i], TunnelsLayerName, i, TunnelTile, HiddenTunnelTile) >= 0;
    const bool misty = tileAt(mist[i], MistLayerName, i, MistTile, MistTile) >= 0;
    // Bits 4 and 5 are the game's own; the map does not show them.
    const std::uint8_t kept =
        block.bytes[MapBlockOffset + i] & ~(TerrainMask | TunnelMark | MistMark);
    // Over a block byte of 0x13, terrain tile 5 with no marks gives 0x10 | 5 = 0x15.
    proposal.cells[i] =
        static_cast<std::uint8_t>(kept | code | (tunnel ? TunnelMark : 0) | (misty ? MistMark : 0));
  }
  return proposal;
}

void TiledTiles::addCharacter(MapProposal& proposal, MapProposal::Character character, double x,
                              double y, const std::string& id, const GameBlock& block) {
  const int n = character.number;
  // Has to come before seen_ is indexed with the number.
  if (n < 1 || n > CharacterCount)
    trouble("characters: object " + id + ": no character " + std::to_string(n));
  if (seen_[static_cast<std::size_t>(n)])
    trouble("characters: character " + std::to_string(n) + " twice");
  seen_[static_cast<std::size_t>(n)] = true;
  // The limit keeps the conversion to int below in range. NaN needs isfinite, as it would pass
  // both comparisons.
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
    trouble("characters: character " + std::to_string(n) + " has no position");
  const std::size_t entry = static_cast<std::size_t>(n - 1);
  // Rounds down, not toward zero: with tiles 16 wide, x 40 is column 2, and x -1 is column -1
  // instead of passing for column 0.
  const int cellX = static_cast<int>(std::floor(x / static_cast<double>(tileWidth_)));
  const int cellY = static_cast<int>(std::floor(y / static_cast<double>(tileHeight_)));
  // A coordinate equal to the block's is not set, so applyProposal sees no move in it.
  if (cellX != block.bytes[PosXOffset + entry]) character.x = cellX;
  if (cellY != block.bytes[PosYOffset + entry]) character.y = cellY;
  proposal.characters.push_back(character);
}

}  // namespace mapedit
