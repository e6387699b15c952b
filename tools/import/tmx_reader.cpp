// SPDX-License-Identifier: GPL-3.0-or-later
// A Tiled map as mapedit-export writes it and as Tiled saves it again: the layers in CSV,
// base64, base64 with zlib or gzip, or as tile elements; the characters' points.
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gamedata/printable_line.h"
#include "tools/import/map_reading.h"
#include "tools/import/tiled_tiles.h"
#include "tools/map_files/map_files.h"

namespace mapedit {

namespace {

// Reads a Tiled XML map into a MapProposal. readTmx drives one TmxReader through fixed steps:
// parse fills document_, checkMap hands the tile size and tileset ids to tiles_, layer and gids
// fetch each of the three tile layers, cells turns the ids into a proposal, and readCharacters
// adds the points to it. The nodes passed between these steps are handles into document_, so the
// reader must live until the last step is done. Refusals throw MapFileTrouble through tiles_.
constexpr std::size_t CellCount = TiledTiles::CellCount;

class TmxReader {
 public:
  // Neither the text nor the name is copied: text_ is a view and tiles_ keeps a reference, so both
  // must outlive the reader.
  TmxReader(std::string_view text, const std::string& name) : text_(text), tiles_(name) {}

  [[noreturn]] void trouble(const std::string& what) const { tiles_.trouble(what); }

  pugi::xml_node parse() {
    // load_buffer parses a copy of its own, so text_ stays as it was for counting lines below.
    const pugi::xml_parse_result result = document_.load_buffer(text_.data(), text_.size());
    if (!result) {
      const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
      const auto line =
          1 + std::count(text_.begin(), text_.begin() + std::min(offset, text_.size()), '\n');
      trouble("line " + std::to_string(line) + ": " + result.description());
    }
    const pugi::xml_node map = document_.child("map");
    if (!map) trouble("no Tiled map: its first element is not <map>");
    return map;
  }

  // A whole number attribute from `low` to `high`, checked before any sum is made of it;
  // `fallback` when it is missing.
  long number(pugi::xml_node node, const char* attribute, long fallback,
              long low = std::numeric_limits<long>::min(),
              long high = std::numeric_limits<long>::max()) const {
    const pugi::xml_attribute found = node.attribute(attribute);
    // A missing attribute gives a null handle, which tests false; the fallback is returned without
    // the range test.
    if (!found) return fallback;
    const std::string_view value = found.value();
    long n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Both halves are needed: "64px" parses as 64 without an error but stops before the end, while
    // an empty or overflowing value sets the error. from_chars takes no leading blank or plus
    // sign, so " 64" and "+64" are refused too.
    const bool whole = error == std::errc() && end == value.data() + value.size();
    if (!whole || n < low || n > high)
      trouble("<" + std::string(node.name()) + "> " + attribute + " \"" +
              escapedForLine(value.substr(0, 24)) + "\" is no whole number" +
              (whole ? " " + std::to_string(low) + ".." + std::to_string(high) : ""));
    return n;
  }

  void checkMap(pugi::xml_node map) {
    const std::string orientation = map.attribute("orientation").value();
    if (orientation != "orthogonal")
      trouble("an " + (orientation.empty() ? std::string("unknown") : orientation) +
              " map: mapedit's is orthogonal");
    if (number(map, "infinite", 0) != 0) trouble("an infinite map: mapedit's is 64 x 96 tiles");
    const long width = number(map, "width", 0), height = number(map, "height", 0);
    // Without the attribute the size is 0, which goes to checkSize like any other value.
    const long tileWidth = number(map, "tilewidth", 0, 0, TiledTiles::TileSizeLimit);
    const long tileHeight = number(map, "tileheight", 0, 0, TiledTiles::TileSizeLimit);
    tiles_.checkSize(width, height, tileWidth, tileHeight);
    std::vector<long> firstGids;
    for (pugi::xml_node tileset : map.children("tileset")) {
      const long first = number(tileset, "firstgid", 0, 0, TiledTiles::LargestGid);
      // A missing id and a written 0 both end here; a negative one is refused by number above.
      if (first <= 0) trouble("a <tileset> without a firstgid");
      firstGids.push_back(first);
    }
    tiles_.setTilesets(firstGids);
  }

  // The map's elements called `element` with the given name, in groups too.
  std::vector<pugi::xml_node> named(pugi::xml_node map, const char* element,
                                    std::string_view name) {
    std::vector<pugi::xml_node> found;
    // Groups wait in this list instead of being visited by recursion, so their depth costs no call
    // stack. Results may be out of file order, which is harmless as callers accept one match at
    // most.
    std::vector<pugi::xml_node> folders = {map};
    while (!folders.empty()) {
      const pugi::xml_node folder = folders.back();
      folders.pop_back();
      for (pugi::xml_node child : folder.children()) {
        if (std::strcmp(child.name(), "group") == 0) folders.push_back(child);
        // `name` is a string_view, so == compares the characters, not the pointers. An element
        // without a name reads as "".
        if (std::strcmp(child.name(), element) == 0 && child.attribute("name").value() == name)
          found.push_back(child);
      }
    }
    return found;
  }

  pugi::xml_node layer(pugi::xml_node map, std::string_view name) {
    const auto layers = named(map, "layer", name);
    if (layers.empty()) trouble("no tile layer \"" + std::string(name) + "\"");
    if (layers.size() > 1) trouble("two tile layers \"" + std::string(name) + "\"");
    const pugi::xml_node found = layers.front();
    // A missing width or height reads as 0 and is refused with the wrong sizes.
    if (number(found, "width", 0) != MapColumns || number(found, "height", 0) != MapRows)
      trouble("layer " + std::string(name) + " is not 64 x 96 tiles");
    return found;
  }

  // The layer's global ids, row after row.
  std::vector<std::uint32_t> gids(pugi::xml_node layer, std::string_view name) {
    const std::string where = "layer " + std::string(name) + ": ";
    const pugi::xml_node data = layer.child("data");
    if (!data) trouble(where + "no <data>");
    if (data.child("chunk"))
      trouble(where + "chunks of an infinite map: mapedit's is 64 x 96 tiles");
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    std::vector<std::uint32_t> ids;
    ids.reserve(CellCount);
    // Without an encoding each cell is a <tile> element of its own.
    if (encoding.empty()) {
      std::size_t count = 0;
      for (pugi::xml_node tile : data.children("tile")) {
        // A <tile> without a gid is an empty cell, which Tiled numbers 0.
        const long id = number(tile, "gid", 0);
        if (id < 0 || id > 0xFFFFFFFFL)
          trouble(where + "tile " + std::to_string(count + 1) + " has no tile id");
        // The count runs on past the last cell while the list stops growing, so the message can
        // give the true number and an overlong layer takes no more memory. The CSV branch does the
        // same.
        if (++count <= CellCount) ids.push_back(static_cast<std::uint32_t>(id));
      }
      // countTrouble throws, so a list of the wrong length is never returned.
      if (count != CellCount) countTrouble(where, count);
      return ids;
    }
    if (encoding == "csv") {
      // The view points into document_, so no copy of the layer's text is made.
      const std::string_view text = data.text().get();
      std::size_t at = 0;
      std::size_t count = 0;
      while (at < text.size()) {
        // find gives npos after the last comma; the min turns that into the end of the text, so
        // the last field is cut like the others.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string_view field = text.substr(at, comma - at);
        while (!field.empty() && std::strchr(" \t\r\n", field.front())) field.remove_prefix(1);
        while (!field.empty() && std::strchr(" \t\r\n", field.back())) field.remove_suffix(1);
        // After the last field this is one past the text's size, which ends the loop.
        at = comma + 1;
        // Tiled ends no row but the last with a comma; nothing after the last.
        if (field.empty() && comma == text.size()) break;
        // Being unsigned and 32 bits wide, it makes from_chars refuse "-1" and anything above
        // 4294967295, while ids with Tiled's flag bits still fit.
        std::uint32_t id = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), id);
        // An empty field gets here only when a comma follows it, so "1,,2" is refused at tile 2,
        // while a comma after the last id is allowed by the break above.
        if (field.empty() || error != std::errc() || end != field.data() + field.size())
          trouble(where + "tile " + std::to_string(count + 1) + " \"" +
                  escapedForLine(field.substr(0, 20)) + "\" is no tile id");
        if (++count <= CellCount) ids.push_back(id);
      }
      if (count != CellCount) countTrouble(where, count);
      return ids;
    }
    if (encoding != "base64") trouble(where + "an unknown encoding \"" + encoding + "\"");
    return tiles_.packedGids(data.text().get(), compression, where);
  }

  void countTrouble(const std::string& where, std::size_t count) const {
    tiles_.countTrouble(where, count);
  }

  MapProposal cells(const std::vector<std::uint32_t>& terrain,
                    const std::vector<std::uint32_t>& tunnels,
                    const std::vector<std::uint32_t>& mist, const GameBlock& block) const {
    return tiles_.cells(terrain, tunnels, mist, block);
  }

  void readCharacters(pugi::xml_node map, const GameBlock& block, MapProposal& proposal) {
    const auto groups = named(map, "objectgroup", CharactersLayerName);
    if (groups.size() > 1) trouble("two object layers \"characters\"");
    // The characters' layer may be missing, unlike the tile layers; the proposal is then left
    // alone.
    if (groups.empty()) return;
    for (pugi::xml_node object : groups.front().children("object")) {
      MapProposal::Character character;
      // pugixml gives a null node for a missing child, and a null node has no children, so an
      // object without properties simply skips the loop.
      for (pugi::xml_node property : object.child("properties").children("property")) {
        const std::string key = property.attribute("name").value();
        // Null for a key that is no position. Positions not named stay empty, so they can be told
        // from a 0.
        std::optional<int>* field = key == "x"    ? &character.x
                                    : key == "y"  ? &character.y
                                    : key == "x2" ? &character.x2
                                    : key == "y2" ? &character.y2
                                                  : nullptr;
        if (key == "number")
          character.number = static_cast<int>(number(property, "value", 0, 0, CharacterCount));
        if (field) *field = static_cast<int>(number(property, "value", 0, 0, 255));
      }
      // Objects of the user's own, without a number, are none of the game's.
      if (!object.child("properties").find_child_by_attribute("property", "name", "number"))
        continue;
      // The default makes a missing coordinate NaN instead of 0, which would be a real place at
      // the map's edge.
      tiles_.addCharacter(proposal, character, object.attribute("x").as_double(NAN),
                          object.attribute("y").as_double(NAN), object.attribute("id").value(),
                          block);
    }
  }

 private:
  // Kept after parsing only to find the line of a syntax error.
  std::string_view text_;
  TiledTiles tiles_;
  // Owns the tree that all the nodes point into.
  pugi::xml_document document_;
};
}  // namespace

// Gives column and row counted from 0: index 200 is 200 % 64 = 8 and 200 / 64 = 3, so "8,3".
std::string cellText(std::size_t index) {
  return std::to_string(index % MapColumns) + "," + std::to_string(index / MapColumns);
}

MapProposal readTmx(std::string_view text, const std::string& name, const GameBlock& block) {
  // A named variable, not a temporary, because `map` below is a handle into the reader's document.
  TmxReader reader(text, name);
  const pugi::xml_node map = reader.parse();
  reader.checkMap(map);
  const auto terrain = reader.gids(reader.layer(map, TerrainLayerName), TerrainLayerName);
  const auto tunnels = reader.gids(reader.layer(map, TunnelsLayerName), TunnelsLayerName);
  const auto mist = reader.gids(reader.layer(map, MistLayerName), MistLayerName);
  MapProposal proposal = reader.cells(terrain, tunnels, mist, block);
  reader.readCharacters(map, block, proposal);
  return proposal;
}

}  // namespace mapedit
