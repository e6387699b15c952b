// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "display/graphics.h"
#include "display/map_picture.h"
#include "display/map_renderer.h"
#include "gamedata/game_block.h"

namespace mapedit {

// The tileset's two files beside a Tiled map "<stem>.tmx" or "<stem>.tmj": "<stem>-tiles.tsx" (or
// .tsj) and its picture "<stem>-tiles.png".
struct TilesetNames {
  std::string tileset;
  std::string png;
};
TilesetNames tilesetNamesFor(const std::string& mapPath);

// Pixels a side of a tile: the small map's cells or the zoom view's.
int tileSizeOf(MapPictureSize size);

// The Tiled map: 64 x 96 orthogonal tiles in the layers terrain, tunnels and mist (CSV), and
// the characters as points in an object layer, hidden at first. `tsx` is the tileset's name as
// the map refers to it, `source` the snapshot's name.
std::string tmxText(const GameBlock& block, int tileSize, const std::string& tsx,
                    const std::string& source);
// The tileset: each tile's terrain name and whether it is a stronghold, or the mark it stands
// for. `png` is the picture's name as the tileset refers to it.
std::string tsxText(int tileSize, const std::string& png);
// The same map and tileset in Tiled's JSON format.
std::string tmjText(const GameBlock& block, int tileSize, const std::string& tsj,
                    const std::string& source);
std::string tsjText(int tileSize, const std::string& png);
// The tiles side by side, from the editor's sprites; TransparentIndex where a tile shows
// nothing.
Image tilesetImage(const SpriteSet& sprites, MapPictureSize size);

// 96 lines of 64 cell bytes, in decimal.
std::string csvText(const GameBlock& block);
// The map's cells, the characters and the snapshot's name as one document.
std::string jsonText(const GameBlock& block, const std::string& source);

}  // namespace mapedit
