// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mapedit {

// The map as files that other programs read and write back, as mapedit-export writes them and
// mapedit-import reads them: a Tiled map (.tmx, with its tileset, .tsx, and the tiles' picture),
// the same in Tiled's JSON format (.tmj, with a .tsj), the cell bytes alone (.csv), and one JSON
// document (.json).
enum class MapFileKind { None, Tmx, Tmj, Csv, Json };

// By the name's ending, in any case.
MapFileKind mapFileKindOf(const std::string& path);

// The Tiled map's layers, in drawing order.
inline constexpr std::string_view TerrainLayerName = "terrain";
inline constexpr std::string_view TunnelsLayerName = "tunnels";
inline constexpr std::string_view MistLayerName = "mist";
inline constexpr std::string_view CharactersLayerName = "characters";

// The tileset's tile ids: the terrain codes 0..15, then the tiles of the marks. A tunnel under a
// Gate, Temple, Pit or Palace, which the editor never draws, has a see-through tile of its own,
// so that the layers show what the editor shows and still carry every mark.
inline constexpr int TerrainTileCount = 16;
inline constexpr int TunnelTile = 16;
inline constexpr int HiddenTunnelTile = 17;
inline constexpr int MistTile = 18;
inline constexpr int TileCount = 19;
// The global id of tile 0 in the map as exported; 0 is an empty cell.
inline constexpr int FirstGid = 1;

// Tiled keeps these flags in the top bits of a global tile id.
inline constexpr unsigned FlippedHorizontally = 0x80000000u;
inline constexpr unsigned FlippedVertically = 0x40000000u;
inline constexpr unsigned FlippedDiagonally = 0x20000000u;
inline constexpr unsigned RotatedHexagonal = 0x10000000u;
inline constexpr unsigned TileFlagBits =
    FlippedHorizontally | FlippedVertically | FlippedDiagonally | RotatedHexagonal;

// The names of the JSON document's marks.
inline constexpr std::string_view TunnelMarkName = "tunnel";
inline constexpr std::string_view MistMarkName = "mist";

}  // namespace mapedit
