// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/map_export.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#include "common/map_files.h"
#include "common/png_writer.h"
#include "gamedata/block_diff.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

using Json = nlohmann::ordered_json;

// Gate, Temple, Pit and Palace keep their picture under a tunnel, as the views draw them.
int tunnelTileOf(std::uint8_t cell) {
  // The choice is left to cellPicture, asked with tunnels switched on: TunnelIcon as the answer
  // gives TunnelTile, any other picture HiddenTunnelTile. So the rule lives in one place, and the
  // export follows it when it changes. tmxText asks only for cells whose TunnelMark is set.
  EditorState tunnelsShown;
  tunnelsShown.showTunnels = true;
  return cellPicture(cell, tunnelsShown).icon == TunnelIcon ? TunnelTile : HiddenTunnelTile;
}

// The text of an XML attribute. Only the snapshot's name comes from outside; what XML cannot
// hold of it becomes "?".
std::string xmlText(std::string_view text) {
  std::string xml;
  for (char c : text) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        xml += c >= 0x20 && c < 0x7F ? c : '?';
    }
  }
  return xml;
}

// A property line, indented by `indent` blanks.
std::string property(int indent, const char* name, const char* type, const std::string& value) {
  // Name, type and value go in as they are, so text that may hold markup has to pass through
  // xmlText first. A null `type` leaves the attribute out, which Tiled reads as a string property.
  std::string xml = std::string(static_cast<std::size_t>(indent), ' ') + "<property name=\"" +
                    std::string(name) + "\"";
  if (type) xml += " type=\"" + std::string(type) + "\"";
  return xml + " value=\"" + value + "\"/>\n";
}

// A tile layer of global ids in Tiled's own CSV layout.
template <typename TileOf>
std::string tileLayer(int id, std::string_view name, const GameBlock& block, TileOf tileOf) {
  // `tileOf` gets the whole cell byte and answers with a tile's index in the tileset, or a
  // negative number for a cell this layer leaves empty.
  std::string xml = " <layer id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) +
                    "\" width=\"64\" height=\"96\">\n  <data encoding=\"csv\">\n";
  for (int y = 1; y <= MapRows; ++y) {
    for (int x = 1; x <= MapColumns; ++x) {
      const int tile = tileOf(block.bytes[mapCellOffset(x, y)]);
      // Tiled keeps global id 0 for "no tile", so indexes are shifted by FirstGid, the number the
      // map's tileset line names too.
      xml += std::to_string(tile < 0 ? 0 : FirstGid + tile);
      // A comma follows each number but the very last: the lines inside the layer end in ",", the
      // last one does not.
      if (x < MapColumns || y < MapRows) xml += ',';
    }
    xml += '\n';
  }
  return xml + "</data>\n </layer>\n";
}

// The centre of 0-based cell `cell` in pixels: a whole number, or one and a half.
std::string cellCentre(int cell, int tileSize) {
  // Doubled so that the half survives whole-number arithmetic: cell 2 with tiles of 8 gives 40 and
  // "20", cell 0 with tiles of 3 gives 3 and "1.5".
  const int twice = (2 * cell + 1) * tileSize;
  return std::to_string(twice / 2) + (twice % 2 != 0 ? ".5" : "");
}

// A cell without marks gives an empty list, not a missing one: the import's readJson refuses a
// cell that has no "marks" list.
Json marksJson(const CellLook& look) {
  Json marks = Json::array();
  if (look.tunnel) marks.push_back(TunnelMarkName);
  if (look.mist) marks.push_back(MistMarkName);
  return marks;
}

// Characters count from 1 and their owner bytes lie one after another from OwnerOffset, so
// character 1 has the first. Passing 0 would read the byte before them.
int ownerOf(const GameBlock& block, int character) {
  return block.bytes[OwnerOffset + static_cast<std::size_t>(character - 1)];
}

// All on one line. The "replace" handler matters for the snapshot's name: bytes that are no UTF-8
// become the replacement character, where the library's default would throw.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// "maps/d1.tmx" gives "maps/d1-tiles.tsx" and "maps/d1-tiles.png". In a path without a dot rfind
// finds npos, and substr then keeps all of it.
TilesetNames tilesetNamesFor(const std::string& tmxPath) {
  const auto dot = tmxPath.rfind('.');
  const std::string stem = tmxPath.substr(0, dot) + "-tiles";
  return {stem + ".tsx", stem + ".png"};
}

// The map, the tileset and its picture have to be made with the same size: the tile widths they
// state and the characters' pixel positions all build on it.
int tileSizeOf(MapPictureSize size) {
  return size == MapPictureSize::Small ? SmallCellSize : LargeCellSize;
}

std::string tmxText(const GameBlock& block, int tileSize, const std::string& tsx,
                    const std::string& source) {
  // The header's numbers are literals that must keep step with the rest: 64 and 96 with MapColumns
  // and MapRows, nextlayerid 5 with the layer ids 1 to 4 below, and nextobjectid 129 with object
  // ids that run from 1 to CharacterCount.
  const std::string size = std::to_string(tileSize);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"64\" "
      "height=\"96\" tilewidth=\"" +
      size + "\" tileheight=\"" + size +
      "\" infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"129\">\n"
      " <properties>\n" +
      property(2, "source", nullptr, xmlText(source)) + " </properties>\n" +
      " <tileset firstgid=\"" + std::to_string(FirstGid) + "\" source=\"" + xmlText(tsx) + "\"/>\n";
  // The terrain code is the tile index itself, because tsxText and tilesetImage both put the
  // terrain tiles first, in code order. No cell of this layer is empty.
  xml +=
      tileLayer(1, TerrainLayerName, block, [](std::uint8_t cell) { return cell & TerrainMask; });
  xml += tileLayer(2, TunnelsLayerName, block,
                   [](std::uint8_t cell) { return (cell & TunnelMark) ? tunnelTileOf(cell) : -1; });
  xml += tileLayer(3, MistLayerName, block,
                   [](std::uint8_t cell) { return (cell & MistMark) ? MistTile : -1; });

  // The characters are the game's to move, through strongholds: there to look at.
  xml +=
      " <objectgroup id=\"4\" name=\"" + std::string(CharactersLayerName) + "\" visible=\"0\">\n";
  // The character's number is also its object id, which keeps ids unique and the same from one
  // export to the next.
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace place = characterPlaceOf(block, c);
    xml += "  <object id=\"" + std::to_string(c) + "\" name=\"" + xmlText(characterName(c)) +
           "\" type=\"character\" x=\"" + cellCentre(place.x, tileSize) + "\" y=\"" +
           cellCentre(place.y, tileSize) + "\">\n   <properties>\n";
    // The point's own x and y are pixels at the centre of the cell; these properties hold the cell
    // numbers as the block has them. Moving a point in Tiled changes the former and leaves the
    // latter. The second position, x2 and y2, stands only here.
    for (const auto& [name, value] :
         std::array<std::pair<const char*, int>, 6>{{{"number", c},
                                                     {"x", place.x},
                                                     {"y", place.y},
                                                     {"x2", place.x2},
                                                     {"y2", place.y2},
                                                     {"owner", ownerOf(block, c)}}})
      xml += property(4, name, "int", std::to_string(value));
    xml += "   </properties>\n   <point/>\n  </object>\n";
  }
  return xml + " </objectgroup>\n</map>\n";
}

// The tiles form a single row, so a tile's id is also its place in the picture. The ids here, the
// columns in tilesetImage and the indexes tmxText writes have to agree.
std::string tsxText(int tileSize, const std::string& png) {
  const std::string size = std::to_string(tileSize);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<tileset version=\"1.8\" name=\"mapedit\" tilewidth=\"" +
      size + "\" tileheight=\"" + size + "\" tilecount=\"" + std::to_string(TileCount) +
      "\" columns=\"" + std::to_string(TileCount) + "\">\n <image source=\"" + xmlText(png) +
      "\" width=\"" + std::to_string(TileCount * tileSize) + "\" height=\"" + size + "\"/>\n";
  // `name` is escaped here, `mark` is not and has to be plain text. A null `mark` leaves the
  // property out, as the terrain tiles do.
  const auto tile = [&](int id, std::string_view name, bool stronghold, const char* mark) {
    xml += " <tile id=\"" + std::to_string(id) + "\">\n  <properties>\n";
    xml += property(3, "name", nullptr, xmlText(name));
    xml += property(3, "stronghold", "bool", stronghold ? "true" : "false");
    if (mark) xml += property(3, "mark", nullptr, mark);
    xml += "  </properties>\n </tile>\n";
  };
  // Terrain codes start at 0, icons and their names at 1: code 0 is icon 1. tilesetImage shifts
  // its sprites the same way.
  for (int code = 0; code < TerrainTileCount; ++code)
    tile(code, terrainName(code + 1), isStrongholdIcon(code + 1), nullptr);
  tile(TunnelTile, "tunnel", false, "tunnel");
  tile(HiddenTunnelTile, "tunnel under a Gate, Temple, Pit or Palace", false, "tunnel");
  tile(MistTile, "mist", false, "mist");
  return xml + "</tileset>\n";
}

Image tilesetImage(const SpriteSet& sprites, MapPictureSize size) {
  const bool small = size == MapPictureSize::Small;
  const auto& plain = small ? sprites.small : sprites.large;
  const auto& mist = small ? sprites.smallMist : sprites.largeMist;
  const int tileSize = tileSizeOf(size);
  Image image;
  image.width = TileCount * tileSize;
  image.height = tileSize;
  // All starts transparent, and HiddenTunnelTile is never drawn below. It stays invisible on
  // purpose: in Tiled the terrain shows through, while the tile's "mark" property still tells that
  // a tunnel is there.
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, TransparentIndex);
  // Copies one sprite into its column of the strip. With tiles of 8, pixel (3, 1) of tile 2 lands
  // at one picture width plus 2 * 8 + 3 = 19.
  const auto put = [&](int tile, const auto& pixelOf) {
    for (int y = 0; y < tileSize; ++y)
      for (int x = 0; x < tileSize; ++x)
        image.pixels[static_cast<std::size_t>(y * image.width + tile * tileSize + x)] =
            pixelOf(x, y);
  };
  for (int code = 0; code < TerrainTileCount; ++code)
    put(code, [&](int x, int y) { return plain[code + 1].at(x, y); });
  put(TunnelTile, [&](int x, int y) { return plain[TunnelIcon].at(x, y); });
  // The mist dots are the same on every sprite: what the tunnel's mist sprite adds to it.
  put(MistTile, [&](int x, int y) {
    // Where both sprites agree the pixel belongs to the tunnel, not the mist, and stays
    // transparent, so the mist tile can lie over any terrain.
    const std::uint8_t dot = mist[TunnelIcon].at(x, y);
    return dot != plain[TunnelIcon].at(x, y) ? dot : TransparentIndex;
  });
  return image;
}

// The whole byte is written, not just the terrain, so marks and the other bits survive a round
// trip. The last line ends in a line break too, which readCsv takes off before it counts lines.
std::string csvText(const GameBlock& block) {
  std::string csv;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      csv += std::to_string(block.bytes[mapCellOffset(x, y)]) + (x < MapColumns ? "," : "\n");
  return csv;
}

std::string jsonText(const GameBlock& block, const std::string& source) {
  std::string json = "{\n  \"source\": " + dump(Json(source)) +
                     ",\n  \"columns\": 64,\n  \"rows\": 96,\n  \"map\": [\n";
  for (int y = 1; y <= MapRows; ++y) {
    json += "    [\n";
    for (int x = 1; x <= MapColumns; ++x) {
      // Written as it stands rather than built as a document: a third of the time.
      const CellLook look = cellLookOf(block, x, y);
      // Terrain and marks repeat what "byte" says, so that a script may change either; readJson
      // compares both with the snapshot to see which one was changed. "name" is for people: the
      // reader does not look at it.
      json += "      {\"terrain\":" + std::to_string(look.byte & TerrainMask) +
              ",\"name\":" + dump(Json(look.name)) + ",\"marks\":" + dump(marksJson(look)) +
              ",\"byte\":" + std::to_string(look.byte) + (x < MapColumns ? "},\n" : "}\n");
    }
    json += y < MapRows ? "    ],\n" : "    ]\n";
  }
  json += "  ],\n  \"characters\": [\n";
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace place = characterPlaceOf(block, c);
    // Json is the ordered kind here, so the members come out in the order written, not sorted by
    // key.
    const Json character = {{"number", c},
                            {"name", characterName(c)},
                            {"x", place.x},
                            {"y", place.y},
                            {"x2", place.x2},
                            {"y2", place.y2},
                            {"owner", ownerOf(block, c)}};
    json += "    " + dump(character) + (c < CharacterCount ? ",\n" : "\n");
  }
  return json + "  ]\n}\n";
}

}  // namespace mapedit
