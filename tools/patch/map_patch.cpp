// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/patch/map_patch.h"

#include <nlohmann/json.hpp>

#include "gamedata/tables.h"

namespace mapedit {

namespace {

// patchJson puts this between quotes without escaping, so it must hold no character that JSON
// would need escaped.
constexpr std::string_view FormatName = "mapedit-patch";
constexpr int FormatVersion = 1;

// Four tables with one byte for each character; setCharacterPlace writes the same four, and the
// two must stay in step.
constexpr std::size_t characterOffsets[] = {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset};

// The ordered type keeps the members as listed here; the plain one would sort them as x, x2, y,
// y2.
nlohmann::ordered_json placeJson(const CharacterPlace& place) {
  return {{"x", place.x}, {"y", place.y}, {"x2", place.x2}, {"y2", place.y2}};
}

}  // namespace

bool isPositionByte(std::size_t offset) {
  for (std::size_t table : characterOffsets)
    if (offset >= table && offset < table + CharacterCount) return true;
  return false;
}

// Characters count from 1 and the tables from 0, so character 0 would write the byte before each
// table. Nothing is checked here, and a coordinate is cut to a byte: 256 would be stored as 0.
void setCharacterPlace(GameBlock& block, int character, const CharacterPlace& place) {
  const std::size_t entry = static_cast<std::size_t>(character - 1);
  block.bytes[PosXOffset + entry] = static_cast<std::uint8_t>(place.x);
  block.bytes[PosYOffset + entry] = static_cast<std::uint8_t>(place.y);
  block.bytes[Pos2XOffset + entry] = static_cast<std::uint8_t>(place.x2);
  block.bytes[Pos2YOffset + entry] = static_cast<std::uint8_t>(place.y2);
}

// The hash covers the whole block, so a difference in a byte that no patch carries changes it too.
Sha256Digest blockHash(const GameBlock& block) {
  return sha256(block.bytes.data(), block.bytes.size());
}

MapPatch patchBetween(const GameBlock& before, const GameBlock& after) {
  MapPatch patch;
  patch.base = blockHash(before);
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      // The block's cells count from 1 and the patch's from 0: the first cell, 1,1 here, is stored
      // as 0,0.
      const std::size_t offset = mapCellOffset(x, y);
      if (before.bytes[offset] != after.bytes[offset])
        patch.cells.push_back({x - 1, y - 1, before.bytes[offset], after.bytes[offset]});
    }
  for (int character = 1; character <= CharacterCount; ++character) {
    const CharacterPlace was = characterPlaceOf(before, character);
    const CharacterPlace is = characterPlaceOf(after, character);
    // A place is carried whole, so a change of one coordinate records all four, before and after.
    if (was != is) patch.characters.push_back({character, was, is});
  }
  return patch;
}

std::vector<AddressRange> bytesNoPatchCarries(const GameBlock& before, const GameBlock& after) {
  constexpr unsigned BlockAddress = 0x9BFD;
  std::vector<AddressRange> ranges;
  for (std::size_t offset = 0; offset < MapBlockOffset; ++offset) {
    // Stops short of the map, whose cells patchBetween compares. A position byte is passed over,
    // and so also ends a run.
    if (before.bytes[offset] == after.bytes[offset] || isPositionByte(offset)) continue;
    const auto address = static_cast<unsigned>(BlockAddress + offset);
    // Offsets 5, 6 and 8 differing give 0x9C02, 0x9C03 and 0x9C05: the second extends the first
    // range, the third starts its own.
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
    // The comma goes before every item but the first, so that none trails the last one, which JSON
    // does not allow.
    text += (i == 0 ? "\n    " : ",\n    ") + item.dump();
  }
  // An empty list closes on the line it opened, as "[]".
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

std::string placeText(const CharacterPlace& place) {
  std::string text = std::to_string(place.x) + "," + std::to_string(place.y);
  // Places 3,4 and 3,4 give "3,4"; with 3,5 as the second they give "3,4/3,5".
  if (place.x2 != place.x || place.y2 != place.y)
    text += "/" + std::to_string(place.x2) + "," + std::to_string(place.y2);
  return text;
}

std::string cellLookText(const GameBlock& block, CellPosition at, std::uint8_t byte) {
  // The look is worked out from a whole block, so the byte is put into a copy: the caller's block
  // stays as it is, and the characters are where that block has them.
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
