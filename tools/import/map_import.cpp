// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/map_import.h"

#include <cstdio>

#include "gamedata/block_diff.h"

namespace mapedit {

namespace {

// Turns a proposed map into edits of the game block. applyProposal compares the two byte by byte
// and hands each differing cell to takeSteps, which goes through MapEdits and leaves either the
// whole change or none of it. terrainRefusal and lookText supply the words for a cell that was
// refused. Characters are looked at after the cells and only compared, so a difference there ends
// as a refusal. summaryLine turns the report's counts into the closing line.
constexpr std::uint8_t GameBits = 0x30;

std::string hex(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value);
  return buffer;
}

// The plural is a bare "s": 1 gives "1 cell", 0 and 2 give "0 cells" and "2 cells". A noun with
// another plural does not fit here.
std::string counted(int count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A cell as mapedit-diff names it: "Fortress of Belgaren [tunnel, mist]".
std::string lookText(const GameBlock& block, CellPosition at, std::uint8_t byte) {
  // cellLookOf takes a whole block and a position, not a byte, so the byte is put into a copy. The
  // caller's block stays as it is, and the same cell can be worded before and after the change.
  GameBlock shown = block;
  shown.bytes[mapCellOffset(at.x, at.y)] = byte;
  const CellLook look = cellLookOf(shown, at.x, at.y);
  std::string text = look.name;
  if (look.tunnel || look.mist)
    text += std::string(" [") + (look.tunnel ? "tunnel" : "") +
            (look.tunnel && look.mist ? ", " : "") + (look.mist ? "mist" : "") + "]";
  return text;
}

// Why the rules refuse a cell its new terrain.
std::string terrainRefusal(const MapEdits& edits, CellPosition at, std::uint8_t before,
                           std::uint8_t after) {
  // Icon numbers start one above the terrain codes: code 0 is asked about as icon 1.
  const bool wasStronghold = isStrongholdIcon((before & TerrainMask) + 1);
  // The narrower reason comes first: a fixed character's stronghold would also match the general
  // stronghold test below, which could not name the character.
  if (wasStronghold) {
    const int character = edits.characterAt(at);
    if (isFixedCharacter(character))
      return "the stronghold of a fixed character, " + std::string(characterName(character)) +
             ", keeps its terrain";
  }
  if (at.x == FixedPlace.x && at.y == FixedPlace.y) return "the fixed place keeps its terrain";
  const std::string move = " (a stronghold moves only with the editor's take and drop)";
  if (wasStronghold) return "a stronghold may not disappear" + move;
  if (isStrongholdIcon((after & TerrainMask) + 1)) return "a stronghold may not appear" + move;
  return "the editor's rules refuse it";
}

// The steps of one cell, tried in an order; false at the first the rules refuse.
enum class Step { Terrain, Tunnel, Mist };

bool takeSteps(MapEdits& edits, CellPosition at, std::uint8_t after,
               std::initializer_list<Step> steps, Step& refused) {
  // Read once ahead of the steps, so which of them are needed depends on the cell as it was, not
  // on what an earlier step did to it.
  const std::uint8_t before = edits.cell(at);
  // The result is dropped on purpose: the record must hold this try's writes alone when a refusal
  // hands it to putBack.
  edits.takeWritten();
  for (Step step : steps) {
    // A step whose bits do not differ counts as done, so it cannot refuse the cell.
    bool done = true;
    if (step == Step::Terrain && ((before ^ after) & TerrainMask))
      done = edits.setTerrain(at, after & TerrainMask);
    if (step == Step::Tunnel && ((before ^ after) & TunnelMark))
      done = edits.setMark(at, TunnelMark, after & TunnelMark);
    if (step == Step::Mist && ((before ^ after) & MistMark))
      done = edits.setMark(at, MistMark, after & MistMark);
    if (!done) {
      refused = step;
      // Undoes the steps that went through before the refused one, so the next order starts from
      // the untouched cell.
      edits.putBack(edits.takeWritten(), false);
      return false;
    }
  }
  return true;
}

}  // namespace

ImportReport applyProposal(const MapProposal& proposal, MapEdits& edits) {
  ImportReport report;
  const GameBlock& block = edits.block();
  for (std::size_t i = 0; i < proposal.cells.size(); ++i) {
    const std::uint8_t before = block.bytes[MapBlockOffset + i];
    const std::uint8_t after = proposal.cells[i];
    if (before == after) continue;
    ++report.cellsDiffering;
    // CellPosition counts from 1, the index from 0: with 64 columns, index 65 is cell 2,2 here,
    // while cellText prints it as "1,1".
    const CellPosition at{static_cast<int>(i % MapColumns) + 1,
                          static_cast<int>(i / MapColumns) + 1};
    std::string why;
    // The second order overwrites what the first one left here, so the reason below is that of the
    // try with the terrain first.
    Step refused = Step::Terrain;
    // One such bit refuses the whole cell: 0x05 to 0x16 differs in 0x13, and 0x13 & 0x30 is 0x10,
    // so its terrain is not tried either.
    if ((before ^ after) & GameBits) {
      why = "bits 4 and 5 are the game's own: no edit changes them";
    } else if (!takeSteps(edits, at, after, {Step::Tunnel, Step::Terrain, Step::Mist}, refused) &&
               !takeSteps(edits, at, after, {Step::Terrain, Step::Tunnel, Step::Mist}, refused)) {
      // "W" before the terrain key, or after it: a mark refused both ways is the terrain's.
      why = refused == Step::Terrain ? terrainRefusal(edits, at, before, after)
                                     : "Gate, Temple, Pit and Palace keep their tunnel mark";
    }
    if (why.empty()) {
      ++report.cellsApplied;
      continue;
    }
    ++report.cellsRefused;
    report.refusals.push_back("refused cell " + cellText(i) + ": " + lookText(block, at, before) +
                              " -> " + lookText(block, at, after) + " (" + hex(before) + " -> " +
                              hex(after) + "): " + why);
  }
  for (const MapProposal::Character& character : proposal.characters) {
    const CharacterPlace place = characterPlaceOf(block, character.number);
    // A coordinate the file leaves out counts as unchanged and cannot cause a refusal by itself.
    const auto value = [](const std::optional<int>& given, int kept) {
      return given.value_or(kept);
    };
    const CharacterPlace asked = {value(character.x, place.x), value(character.y, place.y),
                                  value(character.x2, place.x2), value(character.y2, place.y2)};
    if (asked == place) continue;
    ++report.charactersRefused;
    const auto text = [](const CharacterPlace& p) {
      std::string t = std::to_string(p.x) + "," + std::to_string(p.y);
      // The second position is printed only when it differs from the first: "3,4", but "3,4/4,4".
      if (p.x2 != p.x || p.y2 != p.y) t += "/" + std::to_string(p.x2) + "," + std::to_string(p.y2);
      return t;
    };
    report.refusals.push_back(
        "refused character " + std::to_string(character.number) + " " +
        std::string(characterName(character.number)) + ": " + text(place) + " -> " + text(asked) +
        ": a character moves only with its stronghold, by the editor's take and drop");
  }
  return report;
}

std::string summaryLine(const ImportReport& report, const std::string& written) {
  std::string line = "summary: ";
  if (report.cellsDiffering == 0 && report.charactersRefused == 0) {
    line += "no cell differs";
  } else {
    std::string what;
    if (report.cellsDiffering > 0) what = counted(report.cellsDiffering, "cell");
    if (report.charactersRefused > 0)
      what += (what.empty() ? "" : " and ") + counted(report.charactersRefused, "character");
    // The verb follows the sum of both counts: "1 cell differs, ", but "1 cell and 1 character
    // differ, ".
    line +=
        what + (report.cellsDiffering + report.charactersRefused == 1 ? " differs, " : " differ, ");
    line += std::to_string(report.cellsRefused + report.charactersRefused) + " refused";
  }
  return line + "; " + (written.empty() ? "nothing written" : written + " written") + "\n";
}

}  // namespace mapedit
