// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON document mapedit-export writes: "map", 96 rows of 64 cells, each with its terrain
// code, marks and byte; "characters", each with its number and positions.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/import/json_document.h"
#include "tools/import/map_reading.h"
#include "tools/map_files/map_files.h"

namespace mapedit {

namespace {

using Json = nlohmann::json;

// Reads a JSON map into a MapProposal, checking the kind and range of each value before using it.
// readJson is the way in: readDocument has the text parsed, hands a document with "layers" and no
// "map" to readTiledDocument, and otherwise goes through sizes, rows and characters in that order.
// Each cell is weighed against the byte the block holds at the same index, so the result depends
// on the block as well as the text. JsonReader holds the file's name, and its trouble ends the
// reading at the first fault.
class JsonReader {
 public:
  explicit JsonReader(const std::string& name) : name_(name) {}

  // Must not return: callers go on to use the iterator or value just checked without an else, and
  // cell ends in this call with no return after it.
  [[noreturn]] void trouble(const std::string& what) const {
    throw MapFileTrouble{name_ + ": " + what};
  }

  Json parse(std::string_view text) { return jsonDocumentOf(text, name_); }

  // A whole number member from `low` to `high`; nothing when `optional` and missing.
  std::optional<int> number(const Json& object, const char* key, int low, int high,
                            const std::string& where, bool optional = false) const {
    const auto found = object.find(key);
    if (found == object.end()) {
      if (optional) return std::nullopt;
      trouble(where + "no \"" + key + "\"");
    }
    // A number written 5.0 is a float to nlohmann and is refused. The comparison is made in long
    // long, so that a value too large for an int is not cut down to one that passes.
    if (!found->is_number_integer() || found->get<long long>() < low ||
        found->get<long long>() > high)
      trouble(where + "\"" + key + "\" is no whole number " + std::to_string(low) + ".." +
              std::to_string(high));
    return static_cast<int>(found->get<long long>());
  }

  // Settles one byte from two descriptions of the same cell. Terrain and marks are required, and
  // an empty list means no marks; the byte may be left out.
  std::uint8_t cell(const Json& cell, std::uint8_t current, const std::string& where) const {
    if (!cell.is_object()) trouble(where + "no cell object");
    const int terrain = *number(cell, "terrain", 0, 15, where);
    const auto marks = cell.find("marks");
    if (marks == cell.end() || !marks->is_array()) trouble(where + "no \"marks\" list");
    std::uint8_t marked = 0;
    for (const Json& mark : *marks) {
      // A mark that is no string, such as 3, equals neither name and ends in the trouble below. A
      // mark listed twice sets the same bit again and does no harm.
      if (mark == TunnelMarkName)
        marked |= TunnelMark;
      else if (mark == MistMarkName)
        marked |= MistMark;
      else
        trouble(where + "the marks are \"tunnel\" and \"mist\", not " +
                mark.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    const std::optional<int> byte = number(cell, "byte", 0, 255, where, true);
    // Bits 4 and 5 are the game's own, which terrain and marks keep.
    const auto meant = static_cast<std::uint8_t>((current & 0x30) | terrain | marked);
    // A script changes the terrain and marks, or the byte: what it changed counts.
    if (!byte || *byte == current) return meant;
    // The byte was changed here, so it counts if terrain and marks still say what the block holds,
    // or say the same as the byte. With 0x13 in the block and no marks, terrain 3 and byte 0x25
    // give 0x25, terrain 5 and byte 0x15 give 0x15, and terrain 5 with byte 0x16 is refused.
    if (meant == current || meant == *byte) return static_cast<std::uint8_t>(*byte);
    trouble(where + "terrain and marks and the byte " + std::to_string(*byte) +
            " all changed and disagree");
  }

 private:
  // A reference, so the string given to the constructor must outlive the reader.
  const std::string& name_;
};

MapProposal readDocument(std::string_view text, const std::string& name, const GameBlock& block) {
  JsonReader reader(name);
  const Json document = reader.parse(text);
  if (!document.is_object()) reader.trouble("no JSON object");
  // Tiled's own JSON maps have layers, mapedit's a map; Tiled named its maps .json until 1.5.
  if (document.contains("layers") && !document.contains("map"))
    return readTiledDocument(document, name, block);
  // Both sizes may be missing. The wide upper limit lets a size such as 100 reach the message that
  // names the right one.
  for (const auto& [key, size] : {std::pair{"columns", MapColumns}, std::pair{"rows", MapRows}})
    if (document.contains(key) && reader.number(document, key, 0, 1 << 30, "") != size)
      reader.trouble(std::string("\"") + key + "\" is not " + std::to_string(size));
  const auto map = document.find("map");
  if (map == document.end() || !map->is_array()) reader.trouble("no \"map\" list of rows");
  // With the row lengths checked below, this keeps every index inside the proposal's cells.
  if (map->size() != MapRows)
    reader.trouble("\"map\" has " + std::to_string(map->size()) + " rows, not 96");
  MapProposal proposal;
  for (int y = 0; y < MapRows; ++y) {
    const Json& row = (*map)[static_cast<std::size_t>(y)];
    const std::string where = "row " + std::to_string(y) + ": ";
    if (!row.is_array()) reader.trouble(where + "no list of cells");
    if (row.size() != MapColumns)
      reader.trouble(where + std::to_string(row.size()) + " cells, not 64");
    for (int x = 0; x < MapColumns; ++x) {
      // Row after row, counted from 0: x 3, y 2 is index 2 * 64 + 3 = 131.
      const std::size_t index = static_cast<std::size_t>(y * MapColumns + x);
      proposal.cells[index] =
          reader.cell(row[static_cast<std::size_t>(x)], block.bytes[MapBlockOffset + index],
                      "cell " + cellText(index) + ": ");
    }
  }
  const auto characters = document.find("characters");
  if (characters == document.end()) return proposal;
  if (!characters->is_array()) reader.trouble("\"characters\" is no list");
  // One entry more than there are characters, so that a number from 1 up is its own index.
  std::vector<bool> seen(CharacterCount + 1);
  for (const Json& entry : *characters) {
    if (!entry.is_object()) reader.trouble("characters: an entry that is no object");
    MapProposal::Character character;
    character.number = *reader.number(entry, "number", 1, CharacterCount, "characters: ");
    const std::string where = "character " + std::to_string(character.number) + ": ";
    if (seen[static_cast<std::size_t>(character.number)]) reader.trouble(where + "twice");
    seen[static_cast<std::size_t>(character.number)] = true;
    // A missing coordinate stays unset, and applyProposal then takes the block's.
    character.x = reader.number(entry, "x", 0, 255, where, true);
    character.y = reader.number(entry, "y", 0, 255, where, true);
    character.x2 = reader.number(entry, "x2", 0, 255, where, true);
    character.y2 = reader.number(entry, "y2", 0, 255, where, true);
    proposal.characters.push_back(character);
  }
  return proposal;
}

}  // namespace

MapProposal readJson(std::string_view text, const std::string& name, const GameBlock& block) {
  // A MapFileTrouble is no Json::exception and passes through with its own message. The catch also
  // covers readTiledDocument, which runs inside readDocument.
  try {
    return readDocument(text, name, block);
  } catch (const Json::exception& error) {
    // None is expected once the document is read; any other is a file of another shape.
    throw MapFileTrouble{name + ": no map of mapedit's shape (" + error.what() + ")"};
  }
}

}  // namespace mapedit
