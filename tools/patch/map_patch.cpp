// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/patch/map_patch.h"

#include <nlohmann/json.hpp>

#include "gamedata/tables.h"

namespace mapedit {

namespace {

constexpr std::string_view FormatName = "mapedit-patch";
constexpr int FormatVersion = 1;
// A patch is an object of arrays of objects of objects of numbers: anything deeper is no patch,
// and is refused before it costs memory.
constexpr int DeepestPatch = 4;

constexpr std::size_t characterOffsets[] = {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset};

nlohmann::ordered_json placeJson(const CharacterPlace& place) {
  return {{"x", place.x}, {"y", place.y}, {"x2", place.x2}, {"y2", place.y2}};
}

[[noreturn]] void refuse(const std::string& what) {
  throw PatchTrouble{what};
}

// The members of `object` (named `what` in messages) must be exactly `names`.
void expectMembers(const nlohmann::json& object, const std::string& what,
                   std::initializer_list<std::string_view> names) {
  if (!object.is_object()) refuse(what + " is no object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view name : names) known = known || key == name;
    if (!known) refuse(what + " has a member \"" + key + "\" that no patch has");
  }
  for (std::string_view name : names)
    if (!object.contains(name)) refuse(what + " has no \"" + std::string(name) + "\"");
}

int number(const nlohmann::json& object, std::string_view name, const std::string& what, int low,
           int high) {
  const nlohmann::json& value = object.at(name);
  if (!value.is_number_integer() || value.get<std::int64_t>() < low ||
      value.get<std::int64_t>() > high)
    refuse(what + ": \"" + std::string(name) + "\" is not a whole number " + std::to_string(low) +
           ".." + std::to_string(high));
  return static_cast<int>(value.get<std::int64_t>());
}

CharacterPlace readPlace(const nlohmann::json& object, const std::string& what) {
  expectMembers(object, what, {"x", "y", "x2", "y2"});
  return {number(object, "x", what, 0, 255), number(object, "y", what, 0, 255),
          number(object, "x2", what, 0, 255), number(object, "y2", what, 0, 255)};
}

// Whether arrays and objects nest more than `limit` deep, strings skipped; what is no JSON is
// left to the parser to name.
bool deeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

bool isPositionByte(std::size_t offset) {
  for (std::size_t table : characterOffsets)
    if (offset >= table && offset < table + CharacterCount) return true;
  return false;
}

void setCharacterPlace(GameBlock& block, int character, const CharacterPlace& place) {
  const std::size_t entry = static_cast<std::size_t>(character - 1);
  block.bytes[PosXOffset + entry] = static_cast<std::uint8_t>(place.x);
  block.bytes[PosYOffset + entry] = static_cast<std::uint8_t>(place.y);
  block.bytes[Pos2XOffset + entry] = static_cast<std::uint8_t>(place.x2);
  block.bytes[Pos2YOffset + entry] = static_cast<std::uint8_t>(place.y2);
}

Sha256Digest blockHash(const GameBlock& block) {
  return sha256(block.bytes.data(), block.bytes.size());
}

MapPatch patchBetween(const GameBlock& before, const GameBlock& after) {
  MapPatch patch;
  patch.base = blockHash(before);
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      const std::size_t offset = mapCellOffset(x, y);
      if (before.bytes[offset] != after.bytes[offset])
        patch.cells.push_back({x - 1, y - 1, before.bytes[offset], after.bytes[offset]});
    }
  for (int character = 1; character <= CharacterCount; ++character) {
    const CharacterPlace was = characterPlaceOf(before, character);
    const CharacterPlace is = characterPlaceOf(after, character);
    if (was != is) patch.characters.push_back({character, was, is});
  }
  return patch;
}

std::vector<AddressRange> bytesNoPatchCarries(const GameBlock& before, const GameBlock& after) {
  constexpr unsigned BlockAddress = 0x9BFD;
  std::vector<AddressRange> ranges;
  for (std::size_t offset = 0; offset < MapBlockOffset; ++offset) {
    if (before.bytes[offset] == after.bytes[offset] || isPositionByte(offset)) continue;
    const auto address = static_cast<unsigned>(BlockAddress + offset);
    if (!ranges.empty() && ranges.back().last + 1 == address)
      ranges.back().last = address;
    else
      ranges.push_back({address, address});
  }
  return ranges;
}

std::string patchJson(const MapPatch& patch) {
  // A line for each cell and character, so that the file reads, and diffs, as a list.
  std::string text = "{\n  \"format\": \"" + std::string(FormatName) +
                     "\",\n  \"version\": " + std::to_string(FormatVersion) +
                     ",\n  \"base\": {\"sha256\": \"" + hexOf(patch.base) + "\"},\n  \"cells\": [";
  for (std::size_t i = 0; i < patch.cells.size(); ++i) {
    const MapPatch::Cell& cell = patch.cells[i];
    const nlohmann::ordered_json item = {
        {"x", cell.x}, {"y", cell.y}, {"old", cell.before}, {"new", cell.after}};
    text += (i == 0 ? "\n    " : ",\n    ") + item.dump();
  }
  text += patch.cells.empty() ? "],\n" : "\n  ],\n";
  text += "  \"characters\": [";
  for (std::size_t i = 0; i < patch.characters.size(); ++i) {
    const MapPatch::Character& character = patch.characters[i];
    const nlohmann::ordered_json item = {{"character", character.character},
                                         {"old", placeJson(character.before)},
                                         {"new", placeJson(character.after)}};
    text += (i == 0 ? "\n    " : ",\n    ") + item.dump();
  }
  text += patch.characters.empty() ? "]\n" : "\n  ]\n";
  return text + "}\n";
}

MapPatch readPatch(std::string_view text) {
  // Counted before parsing rather than by the parser's callback, which costs a pass over an
  // array's members for each one that ends.
  if (deeperThan(text, DeepestPatch)) refuse("nested deeper than any patch");
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    // "at line 3, column 7: syntax error while parsing ...", the library's own words.
    std::string what = error.what();
    const auto at = what.find("at line");
    refuse("not JSON: " + (at == std::string::npos ? what : what.substr(at)));
  }
  expectMembers(document, "the patch", {"format", "version", "base", "cells", "characters"});
  if (document["format"] != FormatName)
    refuse("\"format\" is not \"" + std::string(FormatName) + "\"");
  if (document["version"] != FormatVersion)
    refuse("version " + document["version"].dump() + " is not one this program reads (" +
           std::to_string(FormatVersion) + ")");
  expectMembers(document["base"], "\"base\"", {"sha256"});
  const nlohmann::json& hash = document["base"]["sha256"];
  MapPatch patch;
  const std::string hex = hash.is_string() ? hash.get<std::string>() : "";
  if (hex.size() != 64 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
    refuse("\"base\": \"sha256\" is not 64 lower-case hexadecimal digits");
  for (std::size_t i = 0; i < patch.base.size(); ++i)
    patch.base[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));

  const nlohmann::json& cells = document["cells"];
  if (!cells.is_array()) refuse("\"cells\" is no array");
  std::vector<bool> seen(MapColumns * MapRows);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string what = "cell " + std::to_string(i + 1);
    expectMembers(cells[i], what, {"x", "y", "old", "new"});
    MapPatch::Cell cell;
    cell.x = number(cells[i], "x", what, 0, MapColumns - 1);
    cell.y = number(cells[i], "y", what, 0, MapRows - 1);
    cell.before = static_cast<std::uint8_t>(number(cells[i], "old", what, 0, 255));
    cell.after = static_cast<std::uint8_t>(number(cells[i], "new", what, 0, 255));
    const std::string at = std::to_string(cell.x) + "," + std::to_string(cell.y);
    if (seen[cell.y * MapColumns + cell.x]) refuse(what + ": cell " + at + " is named twice");
    seen[cell.y * MapColumns + cell.x] = true;
    if (cell.before == cell.after) refuse(what + ": cell " + at + " does not change");
    patch.cells.push_back(cell);
  }

  const nlohmann::json& characters = document["characters"];
  if (!characters.is_array()) refuse("\"characters\" is no array");
  std::vector<bool> named(CharacterCount + 1);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string what = "character entry " + std::to_string(i + 1);
    expectMembers(characters[i], what, {"character", "old", "new"});
    MapPatch::Character character;
    character.character = number(characters[i], "character", what, 1, CharacterCount);
    character.before = readPlace(characters[i]["old"], what + " \"old\"");
    character.after = readPlace(characters[i]["new"], what + " \"new\"");
    if (named[character.character])
      refuse(what + ": character " + std::to_string(character.character) + " is named twice");
    named[character.character] = true;
    patch.characters.push_back(character);
  }
  return patch;
}

std::string placeText(const CharacterPlace& place) {
  std::string text = std::to_string(place.x) + "," + std::to_string(place.y);
  if (place.x2 != place.x || place.y2 != place.y)
    text += "/" + std::to_string(place.x2) + "," + std::to_string(place.y2);
  return text;
}

std::string cellLookText(const GameBlock& block, CellPosition at, std::uint8_t byte) {
  GameBlock shown = block;
  shown.bytes[mapCellOffset(at.x, at.y)] = byte;
  const CellLook look = cellLookOf(shown, at.x, at.y);
  std::string text = look.name;
  if (look.tunnel || look.mist)
    text += std::string(" [") + (look.tunnel ? "tunnel" : "") +
            (look.tunnel && look.mist ? ", " : "") + (look.mist ? "mist" : "") + "]";
  return text;
}

std::string characterTitle(int character) {
  return std::string(characterName(character)) + std::string(raceTitle(raceLetterOf(character)));
}

}  // namespace mapedit
