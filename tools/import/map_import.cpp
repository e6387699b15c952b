// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/map_import.h"

#include <cstdio>

#include "gamedata/block_diff.h"

namespace mapedit {

namespace {

// Carries a MapProposal into the editor's MapEdits and reports what the rules refused.
// applyProposal skips cells equal to the block's and gives each other one to takeSteps, which asks
// the rules before every edit and undoes the cell's earlier steps when one is refused. A cell
// whose bits under this mask differ is refused before any step. Characters are compared but never
// edited, and summaryLine turns the counts into the closing line.
constexpr std::uint8_t GameBits = 0x30;

// At least two digits, so 10 gives 0x0A.
std::string hex(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value);
  return buffer;
}

std::string counted(int count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A cell as mapedit-diff names it: "Fortress of Belgaren [tunnel, mist]".
std::string lookText(const GameBlock& block, CellPosition at, std::uint8_t byte) {
  // cellLookOf takes its byte from a block, so a proposed byte that was never written is put into
  // a copy first.
  GameBlock shown = block;
  shown.bytes[mapCellOffset(at.x, at.y)] = byte;
  const CellLook look = cellLookOf(shown, at.x, at.y);
  std::string text = look.name;
  if (look.tunnel || look.mist)
    text += std::string(" [") + (look.tunnel ? "tunnel" : "") +
            (look.tunnel && look.mist ? ", " : "") + (look.mist ? "mist" : "") + "]";
  return text;
}

// The rules' reason, with what the import can add: whose stronghold it is, and how a
// stronghold does move.
std::string refusalLine(const MapEdits& edits, CellPosition at, Refusal why) {
  std::string line(refusalText(why));
  if (why == Refusal::FixedCharacter)
    line += " (" + std::string(characterName(edits.characterAt(at))) + ")";
  if (why == Refusal::StrongholdMayNotAppear || why == Refusal::StrongholdMayNotDisappear)
    line += " (a stronghold moves only with the editor's take and drop)";
  return line;
}

// The steps of one cell, tried in an order; the reason of the first the rules refuse, with the
// block as it was.
enum class Step { Terrain, Tunnel, Mist };

// Only the parts that differ take a step. Each question is put to the rules after the earlier
// steps were made, which is why the same cell may be refused in one order and pass in another.
Refusal takeSteps(MapEdits& edits, CellPosition at, std::uint8_t after,
                  std::initializer_list<Step> steps) {
  const std::uint8_t before = edits.cell(at);
  // Empties the list of writes, so that the putBack below undoes this cell's steps and not those
  // of cells already accepted.
  edits.takeWritten();
  for (Step step : steps) {
    // A step with nothing to change leaves this as constructed, so a default RuleAnswer has to
    // count as allowed.
    RuleAnswer answer;
    if (step == Step::Terrain && ((before ^ after) & TerrainMask)) {
      answer = edits.mayBecome(at, after & TerrainMask);
      if (answer) edits.setTerrain(at, after & TerrainMask);
    }
    // Zero for the terrain step, which skips the mark's part below.
    const std::uint8_t mark = step == Step::Tunnel ? TunnelMark : step == Step::Mist ? MistMark : 0;
    if (mark && ((before ^ after) & mark)) {
      answer = edits.mayChangeMark(at, mark);
      // The last argument is nonzero when the mark is to be set and 0 when it is to be cleared.
      if (answer) edits.setMark(at, mark, after & mark);
    }
    if (!answer) {
      edits.putBack(edits.takeWritten(), false);
      return answer.why;
    }
  }
  return Refusal::None;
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
    // MapEdits counts columns and rows from 1, the proposal's index from 0: index 131 is column
    // 131 % 64 + 1 = 4, row 131 / 64 + 1 = 3. The messages' cellText stays 0-based and calls it
    // 3,2.
    const CellPosition at{static_cast<int>(i % MapColumns) + 1,
                          static_cast<int>(i / MapColumns) + 1};
    // "W" before the terrain key, or after it; refused both ways, the second order's reason.
    Refusal why = Refusal::None;
    // One changed game bit refuses the whole cell, even if its terrain could change: 0x13 to 0x25
    // differ in 0x36, which has both bits of 0x30.
    if ((before ^ after) & GameBits)
      why = Refusal::GameBitsKept;
    else if (takeSteps(edits, at, after, {Step::Tunnel, Step::Terrain, Step::Mist}) !=
             Refusal::None)
      why = takeSteps(edits, at, after, {Step::Terrain, Step::Tunnel, Step::Mist});
    if (why == Refusal::None) {
      ++report.cellsApplied;
      continue;
    }
    ++report.cellsRefused;
    report.refusals.push_back("refused cell " + cellText(i) + ": " + lookText(block, at, before) +
                              " -> " + lookText(block, at, after) + " (" + hex(before) + " -> " +
                              hex(after) + "): " + refusalLine(edits, at, why));
  }
  for (const MapProposal::Character& character : proposal.characters) {
    const CharacterPlace place = characterPlaceOf(block, character.number);
    const auto value = [](const std::optional<int>& given, int kept) {
      return given.value_or(kept);
    };
    // Coordinates the file left out are filled from the block, so a character named by its number
    // alone equals its place and is passed over.
    const CharacterPlace asked = {value(character.x, place.x), value(character.y, place.y),
                                  value(character.x2, place.x2), value(character.y2, place.y2)};
    if (asked == place) continue;
    ++report.charactersRefused;
    const auto text = [](const CharacterPlace& p) {
      std::string t = std::to_string(p.x) + "," + std::to_string(p.y);
      // The second position is shown only where it differs from the first: "3,4" or "3,4/5,6".
      if (p.x2 != p.x || p.y2 != p.y) t += "/" + std::to_string(p.x2) + "," + std::to_string(p.y2);
      return t;
    };
    report.refusals.push_back("refused character " + std::to_string(character.number) + " " +
                              std::string(characterName(character.number)) + ": " + text(place) +
                              " -> " + text(asked) + ": " +
                              std::string(refusalText(Refusal::CharacterMovesWithStronghold)));
  }
  return report;
}

// Three differing cells, one of them refused, and one refused character give "summary: 3 cells and
// 1 character differ, 2 refused; nothing written" when `written` is empty.
std::string summaryLine(const ImportReport& report, const std::string& written) {
  std::string line = "summary: ";
  // The refused characters are also all the differing ones, since a character that differs is
  // always refused.
  if (report.cellsDiffering == 0 && report.charactersRefused == 0) {
    line += "no cell differs";
  } else {
    std::string what;
    if (report.cellsDiffering > 0) what = counted(report.cellsDiffering, "cell");
    if (report.charactersRefused > 0)
      what += (what.empty() ? "" : " and ") + counted(report.charactersRefused, "character");
    line +=
        what + (report.cellsDiffering + report.charactersRefused == 1 ? " differs, " : " differ, ");
    line += std::to_string(report.cellsRefused + report.charactersRefused) + " refused";
  }
  return line + "; " + (written.empty() ? "nothing written" : written + " written") + "\n";
}

}  // namespace mapedit
