// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/text_form.h"

#include <array>
#include <cstdio>

#include "editor/sha256.h"
#include "gamedata/block_diff.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

// A letter for each terrain code, by the name where it is free; Plains, the commonest, a dot.
constexpr std::array<char, 16> TerrainLetters = {'.', 'M', 'F', 'H', 'G', 'T', 'I', 'P',
                                                 'K', 'A', 'U', 'W', 'C', 'N', 'S', 'Z'};
constexpr char NoMark = '.';
constexpr char TunnelLetter = 't';
constexpr char MistLetter = 'm';

// Two coordinate pairs for each character, a byte per coordinate. textForm prints them, so
// otherBytesHash clears them.
constexpr std::size_t PositionTables[] = {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset};

// The label is 11 characters wide, as "terrain 05 ", the same as the "columns    " heading in
// textForm; change one and the column digits no longer stand above their cells.
std::string rowLabel(const char* layer, int row) {
  char label[16];
  std::snprintf(label, sizeof label, "%-7s %02d ", layer, row);
  return label;
}

// The block with what the lines show cleared: terrain, marks and positions.
std::string otherBytesHash(const GameBlock& block) {
  // Works on a copy, so the caller's block keeps its bytes.
  GameBlock rest = block;
  // Clears only the bits that the map lines show. Any other bit of a map byte stays and still
  // changes the hash.
  for (std::size_t i = MapBlockOffset; i < GameBlockSize; ++i)
    rest.bytes[i] &= static_cast<std::uint8_t>(~(TerrainMask | TunnelMark | MistMark));
  for (std::size_t table : PositionTables)
    for (int i = 0; i < CharacterCount; ++i) rest.bytes[table + i] = 0;
  return hexOf(sha256(rest.bytes.data(), rest.bytes.size()));
}

}  // namespace

std::string textForm(const GameBlock& block) {
  std::string text = "legend:";
  // Codes count from 0 but terrainName from 1, hence the + 1 below.
  for (std::size_t code = 0; code < TerrainLetters.size(); ++code)
    text += std::string(code == 0 ? " " : ", ") + TerrainLetters[code] + " " +
            std::string(terrainName(static_cast<int>(code) + 1));
  text += "; marks: t tunnel, m mist\n";
  text += "other bytes sha256 " + otherBytesHash(block) + "\n";
  // Two heading lines give each column's number from 0, read downwards: column 20 has 2 above 0,
  // column 21 a blank above 1.
  std::string tens = "columns    ", units = "columns    ";
  for (int x = 0; x < MapColumns; ++x) {
    tens += x % 10 == 0 ? static_cast<char>('0' + x / 10) : ' ';
    units += static_cast<char>('0' + x % 10);
  }
  // Drops the blanks after the last tens digit, so the line has no trailing spaces.
  tens.erase(tens.find_last_not_of(' ') + 1);
  text += tens + "\n" + units + "\n";
  // A mark of 0 stands for the terrain layer, which prints a letter for the cell's code instead of
  // testing a bit.
  const struct {
    const char* name;
    std::uint8_t mark;
    char letter;
  } layers[] = {
      {"terrain", 0, 0}, {"tunnel", TunnelMark, TunnelLetter}, {"mist", MistMark, MistLetter}};
  for (const auto& layer : layers)
    for (int y = 1; y <= MapRows; ++y) {
      // Rows are labelled from 0, like the columns, while mapCellOffset is called with coordinates
      // from 1.
      text += rowLabel(layer.name, y - 1);
      for (int x = 1; x <= MapColumns; ++x) {
        const std::uint8_t cell = block.bytes[mapCellOffset(x, y)];
        text += layer.mark == 0            ? TerrainLetters[cell & TerrainMask]
                : (cell & layer.mark) != 0 ? layer.letter
                                           : NoMark;
      }
      text += '\n';
    }
  for (int character = 1; character <= CharacterCount; ++character) {
    const CharacterPlace place = characterPlaceOf(block, character);
    std::string at = std::to_string(place.x) + "," + std::to_string(place.y);
    // The second pair is added only where it differs from the first: "12,30" when equal,
    // "12,30/13,30" when not.
    if (place.x2 != place.x || place.y2 != place.y)
      at += "/" + std::to_string(place.x2) + "," + std::to_string(place.y2);
    char number[8];
    std::snprintf(number, sizeof number, "%3d", character);
    text += "character " + std::string(number) + " " + std::string(characterName(character)) +
            std::string(raceTitle(raceLetterOf(character))) + ": " + at + "\n";
  }
  return text;
}

// The name mapedit in the attribute lines must match the diff.mapedit and merge.mapedit keys, or
// git does not find the commands. Git replaces %O, %A, %B and %P with the ancestor's, our and
// their version and the path.
std::string gitSetupText() {
  return "# In .gitattributes:\n"
         "*.sna diff=mapedit merge=mapedit\n"
         "*.z80 diff=mapedit merge=mapedit\n"
         "*.szx diff=mapedit merge=mapedit\n"
         "# Once in the repository (or with --global for every one):\n"
         "git config diff.mapedit.textconv 'mapedit-diff --textconv'\n"
         "git config merge.mapedit.name 'the map, cell by cell'\n"
         "git config merge.mapedit.driver 'mapedit-merge %O %A %B %P'\n";
}

}  // namespace mapedit
