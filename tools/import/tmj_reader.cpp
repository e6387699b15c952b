// SPDX-License-Identifier: GPL-3.0-or-later
// A Tiled map in Tiled's JSON format, as mapedit-export writes it and as Tiled saves it again:
// the layers as lists of ids or as base64, with zlib or gzip; the tileset in a .tsj of its own
// or in the map; the characters' points.
#include <cmath>
#include <limits>
#include <vector>

#include "gamedata/printable_line.h"
#include "tools/import/json_document.h"
#include "tools/import/tiled_tiles.h"
#include "tools/map_files/map_files.h"

namespace mapedit {

namespace {

using Json = nlohmann::json;

// Turns a parsed Tiled JSON map into a MapProposal. readTmj parses the text and passes the
// document to readTiledDocument, which runs one TmjReader over it. Its read first has checkMap
// hand the tile size and the tilesets' first ids to tiles_, then collects the ids of the three
// tile layers, has tiles_ turn them into cells, and last adds the characters' points to that
// proposal. What the checks refuse goes through trouble, which throws MapFileTrouble with the
// file's name in front.
class TmjReader {
 public:
  // TiledTiles keeps a reference to `name`, not a copy, so the string must outlive the reader.
  explicit TmjReader(const std::string& name) : tiles_(name) {}

  [[noreturn]] void trouble(const std::string& what) const { tiles_.trouble(what); }

  // A whole number member from `low` to `high`; `fallback` when it is missing.
  long number(const Json& object, const char* key, long fallback, const std::string& where,
              long low = std::numeric_limits<int>::min(),
              long high = std::numeric_limits<int>::max()) const {
    const auto found = object.find(key);
    // The fallback is returned without the range test. For "firstgid" that gives 0, which checkMap
    // then refuses as missing.
    if (found == object.end()) return fallback;
    // True for signed and unsigned integers alike. A 64.0 in the file is stored as a
    // floating-point number, so it is refused, as a string or null is.
    const bool whole = found->is_number_integer();
    // Unsigned values past the range of long come back as negative ones: test both.
    if (!whole ||
        (found->is_number_unsigned() &&
         found->get<unsigned long long>() > static_cast<unsigned long long>(high)) ||
        found->get<long long>() < low || found->get<long long>() > high)
      trouble(where + "\"" + key + "\" is no whole number " + std::to_string(low) + ".." +
              std::to_string(high));
    // Both bounds are longs, so a value between them fits the cast even where long has 32 bits.
    return static_cast<long>(found->get<long long>());
  }

  // A member of another type reads as "", just as a missing one does, so callers have one case to
  // handle.
  std::string text(const Json& object, const char* key) const {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
  }

  // A name from the file as a message may hold it.
  static std::string shown(const std::string& name) {
    // The cut to 24 bytes comes before the escaping, so it cannot fall inside an escape, and a
    // very long name in the file cannot flood the message.
    return escapedForLine(std::string_view(name).substr(0, 24));
  }

  void checkMap(const Json& map) {
    if (!map.is_object() || text(map, "type") != "map")
      trouble("no Tiled map: its \"type\" is not \"map\"");
    const std::string orientation = text(map, "orientation");
    if (orientation != "orthogonal")
      trouble("an " + (orientation.empty() ? std::string("unknown") : shown(orientation)) +
              " map: mapedit's is orthogonal");
    const auto infinite = map.find("infinite");
    // JSON values of different types are unequal, so false and 0 each need a test of their own. A
    // missing member counts as not infinite.
    if (infinite != map.end() && *infinite != false && *infinite != 0)
      trouble("an infinite map: mapedit's is 64 x 96 tiles");
    const long width = number(map, "width", 0, ""), height = number(map, "height", 0, "");
    const long tileWidth = number(map, "tilewidth", 0, "", 0, TiledTiles::TileSizeLimit);
    const long tileHeight = number(map, "tileheight", 0, "", 0, TiledTiles::TileSizeLimit);
    tiles_.checkSize(width, height, tileWidth, tileHeight);
    std::vector<long> firstGids;
    const auto tilesets = map.find("tilesets");
    if (tilesets != map.end() && !tilesets->is_array()) trouble("\"tilesets\" is no list");
    if (tilesets != map.end())
      for (const Json& tileset : *tilesets) {
        if (!tileset.is_object()) trouble("tilesets: an entry that is no object");
        // In a .tsj of its own ("source") or in the map: mapedit needs only where its ids start.
        const long first = number(tileset, "firstgid", 0, "tilesets: ", 0, TiledTiles::LargestGid);
        // The lower bound passed above is 0, so a missing id and a written 0 both arrive here and
        // get this message; a negative one is already refused by number.
        if (first <= 0) trouble("a tileset without a \"firstgid\"");
        firstGids.push_back(first);
      }
    // The ids go on in the file's order, unsorted. A map without "tilesets" passes an empty list.
    tiles_.setTilesets(firstGids);
  }

  // The map's layers of the type with the given name, in groups too.
  std::vector<const Json*> named(const Json& map, std::string_view type, std::string_view name) {
    // These point into `map`, so they hold only while the document lives unchanged.
    std::vector<const Json*> found;
    // A list of groups still to visit instead of recursion, so deeply nested groups cannot exhaust
    // the call stack. The last group found is visited first, so the results are not in file order;
    // callers look only at whether there are none, one or more.
    std::vector<const Json*> folders = {&map};
    while (!folders.empty()) {
      const Json& folder = *folders.back();
      folders.pop_back();
      const auto layers = folder.find("layers");
      // A group without "layers" is an empty one, not an error.
      if (layers == folder.end()) continue;
      if (!layers->is_array()) trouble("\"layers\" is no list");
      for (const Json& layer : *layers) {
        if (!layer.is_object()) trouble("layers: an entry that is no object");
        const std::string kind = text(layer, "type");
        if (kind == "group") folders.push_back(&layer);
        if (kind == type && text(layer, "name") == name) found.push_back(&layer);
      }
    }
    return found;
  }

  // The layer's global ids, row after row.
  std::vector<std::uint32_t> gids(const Json& map, std::string_view name) {
    const auto layers = named(map, "tilelayer", name);
    if (layers.empty()) trouble("no tile layer \"" + std::string(name) + "\"");
    // Layers in different groups count together, so a second one of the same name is refused
    // wherever it lies, rather than one being picked by chance.
    if (layers.size() > 1) trouble("two tile layers \"" + std::string(name) + "\"");
    const Json& layer = *layers.front();
    const std::string where = "layer " + std::string(name) + ": ";
    // A missing width or height reads as 0 and so fails here too.
    if (number(layer, "width", 0, where) != MapColumns ||
        number(layer, "height", 0, where) != MapRows)
      trouble("layer " + std::string(name) + " is not 64 x 96 tiles");
    if (layer.contains("chunks"))
      trouble(where + "chunks of an infinite map: mapedit's is 64 x 96 tiles");
    const std::string encoding = text(layer, "encoding");
    const auto data = layer.find("data");
    if (data == layer.end()) trouble(where + "no \"data\"");
    if (encoding == "base64") {
      if (!data->is_string()) trouble(where + "its base64 \"data\" is no string");
      // The type test above must come first, as get_ref throws on anything but a string. It gives
      // the text without copying it.
      return tiles_.packedGids(data->get_ref<const std::string&>(),
                               shown(text(layer, "compression")), where);
    }
    // Without an encoding the data is a plain list of ids, which "csv" names as well.
    if (!encoding.empty() && encoding != "csv")
      trouble(where + "an unknown encoding \"" + shown(encoding) + "\"");
    if (!data->is_array()) trouble(where + "its \"data\" is no list of tile ids");
    std::vector<std::uint32_t> ids;
    ids.reserve(TiledTiles::CellCount);
    for (const Json& id : *data) {
      // nlohmann's parser stores a number without a minus sign as unsigned, but a document built
      // in code may hold the same value as signed, so both kinds are taken.
      if (!id.is_number_unsigned() && !(id.is_number_integer() && id.get<long long>() >= 0))
        trouble(where + "tile " + std::to_string(ids.size() + 1) + " has no tile id");
      const auto value = id.get<unsigned long long>();
      // The limit is the full 32 bits, not LargestGid, since Tiled keeps flip flags in the top
      // bits: 2147483653 is 0x80000005, tile id 5 with a flag.
      if (value > 0xFFFFFFFFull)
        trouble(where + "tile " + std::to_string(ids.size() + 1) + " has no tile id");
      ids.push_back(static_cast<std::uint32_t>(value));
    }
    // There must be exactly 64 x 96 = 6144 ids; with 6143 the cells would not fill the map.
    if (ids.size() != TiledTiles::CellCount) tiles_.countTrouble(where, ids.size());
    return ids;
  }

  void readCharacters(const Json& map, const GameBlock& block, MapProposal& proposal) {
    const auto groups = named(map, "objectgroup", CharactersLayerName);
    if (groups.size() > 1) trouble("two object layers \"characters\"");
    // Unlike the three tile layers, this one may be missing; the proposal then stays as cells made
    // it.
    if (groups.empty()) return;
    const auto objects = groups.front()->find("objects");
    if (objects == groups.front()->end()) return;
    if (!objects->is_array()) trouble("characters: \"objects\" is no list");
    for (const Json& object : *objects) {
      if (!object.is_object()) trouble("characters: an object that is no object");
      const auto idMember = object.find("id");
      // The id serves only to name the object in messages, so a missing or odd one becomes "?"
      // instead of an error.
      const std::string id = idMember != object.end() && idMember->is_number_integer()
                                 ? std::to_string(idMember->get<long long>())
                                 : "?";
      MapProposal::Character character;
      // Records that the property is there, whatever its value: 0 is within the range allowed
      // below, so character.number alone could not tell.
      bool numbered = false;
      const auto properties = object.find("properties");
      if (properties != object.end() && !properties->is_array())
        trouble("characters: object " + id + ": \"properties\" is no list");
      if (properties != object.end())
        for (const Json& property : *properties) {
          if (!property.is_object())
            trouble("characters: object " + id + ": a property that is no object");
          const std::string key = text(property, "name");
          const std::string where = "characters: object " + id + ", property " + key + ": ";
          // Points at the position the key names, or is null for any other key. A position no
          // property names stays empty, which differs from one given as 0.
          std::optional<int>* field = key == "x"    ? &character.x
                                      : key == "y"  ? &character.y
                                      : key == "x2" ? &character.x2
                                      : key == "y2" ? &character.y2
                                                    : nullptr;
          if (key == "number") {
            numbered = true;
            character.number =
                static_cast<int>(number(property, "value", 0, where, 0, CharacterCount));
          }
          if (field) *field = static_cast<int>(number(property, "value", 0, where, 0, 255));
        }
      // Objects of the user's own, without a number, are none of the game's.
      if (!numbered) continue;
      // NaN marks a coordinate that is missing or no number, since 0 is a real place at the map's
      // edge.
      const auto coordinate = [&](const char* key) {
        const auto found = object.find(key);
        return found != object.end() && found->is_number() ? found->get<double>() : NAN;
      };
      tiles_.addCharacter(proposal, character, coordinate("x"), coordinate("y"), id, block);
    }
  }

  MapProposal read(const Json& map, const GameBlock& block) {
    checkMap(map);
    const auto terrain = gids(map, TerrainLayerName);
    const auto tunnels = gids(map, TunnelsLayerName);
    const auto mist = gids(map, MistLayerName);
    MapProposal proposal = tiles_.cells(terrain, tunnels, mist, block);
    readCharacters(map, block, proposal);
    return proposal;
  }

 private:
  TiledTiles tiles_;
};

}  // namespace

MapProposal readTiledDocument(const Json& document, const std::string& name,
                              const GameBlock& block) {
  // Only the JSON library's exceptions are reworded here; a MapFileTrouble from the checks passes
  // through with its own message.
  try {
    return TmjReader(name).read(document, block);
  } catch (const Json::exception& error) {
    // None is expected of the checked reads; any other is a file of another shape.
    throw MapFileTrouble{name + ": no Tiled map of mapedit's shape (" + error.what() + ")"};
  }
}

// The parsing runs before readTiledDocument is entered, so its errors do not pass through the
// catch there.
MapProposal readTmj(std::string_view text, const std::string& name, const GameBlock& block) {
  return readTiledDocument(jsonDocumentOf(text, name), name, block);
}

}  // namespace mapedit
