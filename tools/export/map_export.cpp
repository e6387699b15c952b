// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/map_export.h"

#include <nlohmann/json.hpp>

#include <pugixml.hpp>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedata/block_diff.h"
#include "gamedata/tables.h"
#include "program_support/png_writer.h"
#include "tools/map_files/map_files.h"

namespace mapedit {

namespace {

using Json = nlohmann::ordered_json;

// The version of Tiled's formats that the files follow.
constexpr const char* TiledFormatVersion = "1.8";

// Gate, Temple, Pit and Palace keep their picture under a tunnel, as the views draw them.
int tunnelTileOf(std::uint8_t cell) {
  // The icon is looked up with tunnels shown. If the view would still draw something other than
  // the tunnel, the cell gets HiddenTunnelTile, so the mark is kept without covering the picture.
  // Called only for cells that carry TunnelMark.
  return cellPicture(cell, MapFlags{.showTunnels = true}).icon == TunnelIcon ? TunnelTile
                                                                             : HiddenTunnelTile;
}

// Characters count from 1 and their owner bytes from OwnerOffset, so character 1 reads the byte at
// OwnerOffset itself; 0 would read the byte before it.
int ownerOf(const GameBlock& block, int character) {
  return block.bytes[OwnerOffset + static_cast<std::size_t>(character - 1)];
}

// Text as XML 1.0 may hold it: valid UTF-8 is kept as it is (pugixml escapes the markup), and
// what is no character there, a control character or a broken sequence, becomes "?". Only the
// names from the command line can hold either.
std::string xmlSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence. 0x80 to 0xBF only continue one, 0xC0 and
    // 0xC1 could only begin overlong forms, and nothing from 0xF5 up begins a character; all these
    // get 0.
    std::size_t length = byte < 0x80                   ? 1
                         : byte >= 0xC2 && byte < 0xE0 ? 2
                         : byte >= 0xE0 && byte < 0xF0 ? 3
                         : byte >= 0xF0 && byte < 0xF5 ? 4
                                                       : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A9 gives 3 here, then 3 << 6 | 0x29 = 0xE9 in the loop.
    std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      // Past the end of the text a 0 stands in for the missing byte. It is no continuation byte,
      // so a sequence cut short fails the same test as a broken one.
      const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are no characters either.
    const bool character = length == 1   ? (code >= 0x20 && code != 0x7F) || code == '\t'
                           : length == 2 ? true
                           : length == 3 ? code >= 0x800 && (code < 0xD800 || code > 0xDFFF) &&
                                               code != 0xFFFE && code != 0xFFFF
                           : length == 4 ? code >= 0x10000 && code <= 0x10FFFF
                                         : false;
    if (character) {
      safe.append(text.substr(i, length));
      i += length;
    } else {
      safe += '?';
      ++i;
    }
  }
  return safe;
}

// The attributes are written in the order of the list. A pugi node is a handle, so passing it by
// value still changes the caller's document. Values go through xmlSafe, names do not: they must be
// literals that are valid in XML.
void setAttributes(pugi::xml_node node,
                   std::initializer_list<std::pair<const char*, std::string>> attributes) {
  for (const auto& [name, value] : attributes)
    node.append_attribute(name).set_value(xmlSafe(value).c_str());
}

pugi::xml_node appendProperty(pugi::xml_node properties, const char* name, const char* type,
                              const std::string& value) {
  pugi::xml_node property = properties.append_child("property");
  property.append_attribute("name").set_value(name);
  // A null type leaves the attribute out, which Tiled reads as a string property.
  if (type) property.append_attribute("type").set_value(type);
  property.append_attribute("value").set_value(xmlSafe(value).c_str());
  return property;
}

pugi::xml_document xmlDocument() {
  pugi::xml_document document;
  // The declaration must be the document's first node. Without one pugixml would write its own on
  // saving, but with no encoding named.
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  return document;
}

// With Tiled's one-blank indentation.
std::string xmlOf(const pugi::xml_document& document) {
  std::ostringstream text;
  document.save(text, " ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

// A layer's global ids, row after row: 0 where `tileOf` gives no tile.
template <typename TileOf>
std::vector<int> layerGids(const GameBlock& block, TileOf tileOf) {
  std::vector<int> gids;
  gids.reserve(MapColumns * MapRows);
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      // The function sees the whole cell byte, marks included, and answers with a tile number
      // inside the tileset, or a negative one for no tile.
      const int tile = tileOf(block.bytes[mapCellOffset(x, y)]);
      // Tiled keeps global id 0 for an empty cell, so the tileset's own numbers are moved up by
      // FirstGid. The id of cell (x, y), both from 1, ends up at index (y - 1) * MapColumns + x -
      // 1.
      gids.push_back(tile < 0 ? 0 : FirstGid + tile);
    }
  return gids;
}

// The three tile layers, in drawing order.
struct TileLayer {
  // Tile layers take 1 to 3 and the object layer 4; both map writers give 5 as the next free id,
  // so a new layer has to change that too.
  int id;
  std::string_view name;
  std::vector<int> gids;
};
// Each layer takes its own part of the cell byte. The terrain bits serve directly as the tile
// number, so the terrain layer has no empty cell, while the other two have a tile only where their
// mark is set. A cell with both marks therefore has a tile in all three.
std::array<TileLayer, 3> tileLayersOf(const GameBlock& block) {
  return {
      {{1, TerrainLayerName,
        layerGids(block, [](std::uint8_t cell) { return cell & TerrainMask; })},
       {2, TunnelsLayerName,
        layerGids(block,
                  [](std::uint8_t cell) { return (cell & TunnelMark) ? tunnelTileOf(cell) : -1; })},
       {3, MistLayerName,
        layerGids(block, [](std::uint8_t cell) { return (cell & MistMark) ? MistTile : -1; })}}};
}

// Tiled's own CSV layout: a row a line, a comma after every id but the last.
std::string csvLayerText(const std::vector<int>& gids) {
  // The text opens with a line break so that the first row starts on a line of its own, below the
  // opening tag or bracket.
  std::string text = "\n";
  for (std::size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += ',';
    // The index is taken from 1 here, so with 64 columns the break comes after ids 64, 128 and so
    // on, behind the comma. The last row gets its break as well, though no comma.
    if ((i + 1) % MapColumns == 0) text += '\n';
  }
  return text;
}

// Where a layer's ids go in the JSON text, to be written a row a line as in the .tmx rather than
// an id a line.
std::string dataMark(int layerId) {
  // The layer's number keeps the marks apart. Nothing in the text needs escaping in JSON, so
  // tmjText finds it in the dumped document exactly as it is built here.
  return "@data of layer " + std::to_string(layerId) + "@";
}

// The tileset's tiles: each terrain's name and whether it is a stronghold, or the mark it
// stands for.
struct TileInfo {
  // The tile's number inside the tileset, and also its place in the picture counted from the left.
  int id;
  std::string name;
  bool stronghold;
  // Null for a terrain tile; the tileset writers then leave the "mark" property out.
  const char* mark;
};
// Both tileset writers take their tiles from this list, but the tile count they state comes from
// TileCount and the pixels from tilesetImage. A tile added here needs both of those to follow.
std::vector<TileInfo> tileInfos() {
  std::vector<TileInfo> tiles;
  // Terrain codes start at 0, while names and icons are numbered from 1, hence the code + 1.
  for (int code = 0; code < TerrainTileCount; ++code)
    tiles.push_back(
        {code, std::string(terrainName(code + 1)), isStrongholdIcon(code + 1), nullptr});
  tiles.push_back({TunnelTile, "tunnel", false, "tunnel"});
  tiles.push_back(
      {HiddenTunnelTile, "tunnel under a Gate, Temple, Pit or Palace", false, "tunnel"});
  tiles.push_back({MistTile, "mist", false, "mist"});
  return tiles;
}

// A character's properties, in the order Tiled sorts them.
std::array<std::pair<const char*, int>, 6> characterProperties(const GameBlock& block, int c) {
  const CharacterPlace place = characterPlaceOf(block, c);
  return {{{"number", c},
           {"owner", ownerOf(block, c)},
           {"x", place.x},
           {"x2", place.x2},
           {"y", place.y},
           {"y2", place.y2}}};
}

// The centre of 0-based cell `cell` in pixels: a whole number, or one and a half.
std::string cellCentre(int cell, int tileSize) {
  // Working with twice the centre keeps the sum in whole numbers. Cell 3 with tiles of 5 pixels
  // gives 7 * 5 = 35, so "17.5"; with tiles of 10 it gives 70, so "35".
  const int twice = (2 * cell + 1) * tileSize;
  return std::to_string(twice / 2) + (twice % 2 != 0 ? ".5" : "");
}

// The same centre as cellCentre gives, as a JSON number. A whole value is stored as an integer,
// since nlohmann would write a double as 35.0.
nlohmann::json cellCentreNumber(int cell, int tileSize) {
  const int twice = (2 * cell + 1) * tileSize;
  return twice % 2 != 0 ? nlohmann::json(twice / 2.0) : nlohmann::json(twice / 2);
}

Json marksJson(const CellLook& look) {
  // Starting from an explicit array makes a cell without marks come out as [] rather than null.
  Json marks = Json::array();
  if (look.tunnel) marks.push_back(TunnelMarkName);
  if (look.mist) marks.push_back(MistMarkName);
  return marks;
}

std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

TilesetNames tilesetNamesFor(const std::string& mapPath) {
  // Only the last ending is cut off and the directory stays: "maps/d1.tmx" gives
  // "maps/d1-tiles.tsx" and "maps/d1-tiles.png". Any ending that is not Tiled JSON gets the .tsx
  // name, also for maps that have no tileset, where the caller leaves the names unused.
  const auto dot = mapPath.rfind('.');
  const std::string stem = mapPath.substr(0, dot) + "-tiles";
  const bool json = mapFileKindOf(mapPath) == MapFileKind::Tmj;
  return {stem + (json ? ".tsj" : ".tsx"), stem + ".png"};
}

int tileSizeOf(MapPictureSize size) {
  return size == MapPictureSize::Small ? SmallCellSize : LargeCellSize;
}

std::string tmxText(const GameBlock& block, int tileSize, const std::string& tsx,
                    const std::string& source) {
  const std::string size = std::to_string(tileSize);
  pugi::xml_document document = xmlDocument();
  pugi::xml_node map = document.append_child("map");
  // The two "next" ids must lie above all ids in use: the layers take 1 to 4 and the characters'
  // objects 1 to CharacterCount.
  setAttributes(map, {{"version", TiledFormatVersion},
                      {"orientation", "orthogonal"},
                      {"renderorder", "right-down"},
                      {"width", std::to_string(MapColumns)},
                      {"height", std::to_string(MapRows)},
                      {"tilewidth", size},
                      {"tileheight", size},
                      {"infinite", "0"},
                      {"nextlayerid", "5"},
                      {"nextobjectid", std::to_string(CharacterCount + 1)}});
  appendProperty(map.append_child("properties"), "source", nullptr, source);
  setAttributes(map.append_child("tileset"),
                {{"firstgid", std::to_string(FirstGid)}, {"source", tsx}});
  for (const TileLayer& layer : tileLayersOf(block)) {
    pugi::xml_node node = map.append_child("layer");
    setAttributes(node, {{"id", std::to_string(layer.id)},
                         {"name", std::string(layer.name)},
                         {"width", std::to_string(MapColumns)},
                         {"height", std::to_string(MapRows)}});
    // The layer text holds nothing but digits, commas and line breaks, so it can go in without
    // xmlSafe.
    pugi::xml_node data = node.append_child("data");
    data.append_attribute("encoding").set_value("csv");
    data.text().set(csvLayerText(layer.gids).c_str());
  }
  // The characters are the game's to move, through strongholds: there to look at.
  pugi::xml_node group = map.append_child("objectgroup");
  setAttributes(group, {{"id", "4"}, {"name", std::string(CharactersLayerName)}, {"visible", "0"}});
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace place = characterPlaceOf(block, c);
    pugi::xml_node object = group.append_child("object");
    // The character's number doubles as the object's id. The position is the middle of the cell in
    // pixels, so it depends on the tile size, while the properties below hold the cell numbers
    // themselves.
    setAttributes(object, {{"id", std::to_string(c)},
                           {"name", std::string(characterName(c))},
                           {"type", "character"},
                           {"x", cellCentre(place.x, tileSize)},
                           {"y", cellCentre(place.y, tileSize)}});
    pugi::xml_node properties = object.append_child("properties");
    for (const auto& [name, value] : characterProperties(block, c))
      appendProperty(properties, name, "int", std::to_string(value));
    // This empty child is what makes the object a point in Tiled; without it, it would be a
    // rectangle of no size.
    object.append_child("point");
  }
  return xmlOf(document);
}

std::string tsxText(int tileSize, const std::string& png) {
  const std::string size = std::to_string(tileSize);
  pugi::xml_document document = xmlDocument();
  pugi::xml_node tileset = document.append_child("tileset");
  // All tiles stand in a single row, so there are as many columns as tiles. The tile size has to
  // be the one tilesetImage drew the picture with, or Tiled would cut it in the wrong places.
  setAttributes(tileset, {{"version", TiledFormatVersion},
                          {"name", "mapedit"},
                          {"tilewidth", size},
                          {"tileheight", size},
                          {"tilecount", std::to_string(TileCount)},
                          {"columns", std::to_string(TileCount)}});
  setAttributes(
      tileset.append_child("image"),
      {{"source", png}, {"width", std::to_string(TileCount * tileSize)}, {"height", size}});
  for (const TileInfo& info : tileInfos()) {
    pugi::xml_node tile = tileset.append_child("tile");
    tile.append_attribute("id").set_value(info.id);
    pugi::xml_node properties = tile.append_child("properties");
    if (info.mark) appendProperty(properties, "mark", nullptr, info.mark);
    appendProperty(properties, "name", nullptr, info.name);
    appendProperty(properties, "stronghold", "bool", info.stronghold ? "true" : "false");
  }
  return xmlOf(document);
}

std::string tmjText(const GameBlock& block, int tileSize, const std::string& tsj,
                    const std::string& source) {
  // nlohmann's plain json sorts the keys, as Tiled writes them.
  using Sorted = nlohmann::json;
  Sorted layers = Sorted::array();
  // Each layer gets a short mark as its "data" for now; the ids take its place after the dump,
  // because nlohmann would put every number on a line of its own.
  for (const TileLayer& layer : tileLayersOf(block))
    layers.push_back({{"data", dataMark(layer.id)},
                      {"height", MapRows},
                      {"id", layer.id},
                      {"name", layer.name},
                      {"opacity", 1},
                      {"type", "tilelayer"},
                      {"visible", true},
                      {"width", MapColumns},
                      {"x", 0},
                      {"y", 0}});
  Sorted objects = Sorted::array();
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace place = characterPlaceOf(block, c);
    Sorted properties = Sorted::array();
    for (const auto& [name, value] : characterProperties(block, c))
      properties.push_back({{"name", name}, {"type", "int"}, {"value", value}});
    // "point" does here what the empty point element does in the .tmx, and the width and height
    // are 0 to match.
    objects.push_back({{"height", 0},
                       {"id", c},
                       {"name", characterName(c)},
                       {"point", true},
                       {"properties", properties},
                       {"rotation", 0},
                       {"type", "character"},
                       {"visible", true},
                       {"width", 0},
                       {"x", cellCentreNumber(place.x, tileSize)},
                       {"y", cellCentreNumber(place.y, tileSize)}});
  }
  // Added after the tile layers, so that the characters lie above them. This layer has no "data",
  // so the replacing below passes it by.
  layers.push_back({{"draworder", "topdown"},
                    {"id", 4},
                    {"name", CharactersLayerName},
                    {"objects", objects},
                    {"opacity", 1},
                    {"type", "objectgroup"},
                    {"visible", false},
                    {"x", 0},
                    {"y", 0}});
  // nlohmann turns a brace list of name and value pairs into an object. Sorted::array spells out
  // that the one property and the one tileset still stand in lists, as Tiled's format has them.
  const Sorted map = {
      {"compressionlevel", -1},
      {"height", MapRows},
      {"infinite", false},
      {"layers", layers},
      {"nextlayerid", 5},
      {"nextobjectid", CharacterCount + 1},
      {"orientation", "orthogonal"},
      {"properties", Sorted::array({{{"name", "source"}, {"type", "string"}, {"value", source}}})},
      {"renderorder", "right-down"},
      {"tileheight", tileSize},
      {"tilesets", Sorted::array({{{"firstgid", FirstGid}, {"source", tsj}}})},
      {"tilewidth", tileSize},
      {"type", "map"},
      {"version", TiledFormatVersion},
      {"width", MapColumns}};
  std::string text = map.dump(1, ' ', false, Sorted::error_handler_t::replace);
  // "layers" comes before every text of the user's ("properties"), so the first mark is ours.
  for (const TileLayer& layer : tileLayersOf(block)) {
    // The quotes belong to what is replaced, so a string turns into an array. Every mark has to be
    // found: on a miss find gives npos and replace throws. The three blanks before the closing
    // bracket line it up with "data", which sits three levels deep at one blank a level.
    const std::string mark = "\"" + dataMark(layer.id) + "\"";
    text.replace(text.find(mark), mark.size(), "[" + csvLayerText(layer.gids) + "   ]");
  }
  return text + "\n";
}

// Has to say the same as tsxText: both take the tiles from tileInfos, and a property added to one
// belongs in the other.
std::string tsjText(int tileSize, const std::string& png) {
  using Sorted = nlohmann::json;
  Sorted tiles = Sorted::array();
  for (const TileInfo& info : tileInfos()) {
    Sorted properties = Sorted::array();
    if (info.mark)
      properties.push_back({{"name", "mark"}, {"type", "string"}, {"value", info.mark}});
    properties.push_back({{"name", "name"}, {"type", "string"}, {"value", info.name}});
    properties.push_back({{"name", "stronghold"}, {"type", "bool"}, {"value", info.stronghold}});
    tiles.push_back({{"id", info.id}, {"properties", properties}});
  }
  // Margin and spacing are 0 because tilesetImage sets the tiles edge to edge.
  const Sorted tileset = {{"columns", TileCount},
                          {"image", png},
                          {"imageheight", tileSize},
                          {"imagewidth", TileCount * tileSize},
                          {"margin", 0},
                          {"name", "mapedit"},
                          {"spacing", 0},
                          {"tilecount", TileCount},
                          {"tileheight", tileSize},
                          {"tiles", tiles},
                          {"tilewidth", tileSize},
                          {"type", "tileset"},
                          {"version", TiledFormatVersion}};
  return tileset.dump(1, ' ', false, Sorted::error_handler_t::replace) + "\n";
}

Image tilesetImage(const SpriteSet& sprites, MapPictureSize size) {
  // The plain sprites, the mist sprites and the tile size must all come from the same choice, as
  // the loops below read tileSize pixels each way from every sprite.
  const bool small = size == MapPictureSize::Small;
  const auto& plain = small ? sprites.small : sprites.large;
  const auto& mist = small ? sprites.smallMist : sprites.largeMist;
  const int tileSize = tileSizeOf(size);
  Image image;
  image.width = TileCount * tileSize;
  image.height = tileSize;
  // The picture starts out transparent, and HiddenTunnelTile is never drawn below. It stays that
  // way, so the terrain shows through it in Tiled.
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, TransparentIndex);
  // Copies one tile to its place in the row, with x and y counted inside the tile. With tiles of 5
  // pixels, pixel (3, 1) of tile 2 goes to column 2 * 5 + 3 = 13 of the second line.
  const auto put = [&](int tile, const auto& pixelOf) {
    for (int y = 0; y < tileSize; ++y)
      for (int x = 0; x < tileSize; ++x)
        image.pixels[static_cast<std::size_t>(y * image.width + tile * tileSize + x)] =
            pixelOf(x, y);
  };
  // The sprites are indexed by icon, which is one more than the terrain code, as in tileInfos.
  for (int code = 0; code < TerrainTileCount; ++code)
    put(code, [&](int x, int y) { return plain[code + 1].at(x, y); });
  put(TunnelTile, [&](int x, int y) { return plain[TunnelIcon].at(x, y); });
  // The mist dots are the same on every sprite: what the tunnel's mist sprite adds to it.
  put(MistTile, [&](int x, int y) {
    const std::uint8_t dot = mist[TunnelIcon].at(x, y);
    return dot != plain[TunnelIcon].at(x, y) ? dot : TransparentIndex;
  });
  return image;
}

std::string csvText(const GameBlock& block) {
  // Each number is the whole cell byte, terrain and marks together, so nothing of the cell is
  // lost. Every line ends in a line break, the last one too, which readCsv takes off again.
  std::string csv;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      csv += std::to_string(block.bytes[mapCellOffset(x, y)]) + (x < MapColumns ? "," : "\n");
  return csv;
}

std::string jsonText(const GameBlock& block, const std::string& source) {
  // The name goes through dump for its quotes and escapes. The 64 and 96 are plain text here while
  // the loops run to MapColumns and MapRows, so the two have to be kept in step.
  std::string json = "{\n  \"source\": " + dump(Json(source)) +
                     ",\n  \"columns\": 64,\n  \"rows\": 96,\n  \"map\": [\n";
  // "map" is a list of rows, each a list of cells: cell (x, y), both from 1, is found at map[y -
  // 1][x - 1].
  for (int y = 1; y <= MapRows; ++y) {
    json += "    [\n";
    for (int x = 1; x <= MapColumns; ++x) {
      // Written as it stands rather than built as a document: a third of the time.
      const CellLook look = cellLookOf(block, x, y);
      // "terrain" is the byte without its marks and "byte" the whole of it. Numbers can be added
      // as they are, but the name and marks go through dump to be quoted. The last cell of a row
      // gets no comma, which JSON would not allow.
      json += "      {\"terrain\":" + std::to_string(look.byte & TerrainMask) +
              ",\"name\":" + dump(Json(look.name)) + ",\"marks\":" + dump(marksJson(look)) +
              ",\"byte\":" + std::to_string(look.byte) + (x < MapColumns ? "},\n" : "}\n");
    }
    json += y < MapRows ? "    ],\n" : "    ]\n";
  }
  json += "  ],\n  \"characters\": [\n";
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace place = characterPlaceOf(block, c);
    // ordered_json keeps the keys in the order given here, where the writers for Tiled use the
    // sorting kind.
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
