// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/refusal_report.h"

#include <array>
#include <bit>
#include <string_view>

#include "editor/tools/clipboard.h"

namespace mapedit {

namespace {

// Works out why a brush or a paste was refused and words it for the message area. The refusalsOf
// functions put each cell to the rules and pass the answers to RefusalReport::add, which counts
// the refusals and keeps the details of the first; refusalOfBrush makes a report of one refusal
// directly. reasonLines then turns a report into text, with whyLine choosing the sentence.
constexpr std::size_t LineLetters = 37;

std::string upper(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return line;
}

std::string terrainOf(std::uint8_t cell) {
  return upper(terrainName((cell & TerrainMask) + 1));
}

std::string whyLine(const RefusalReport& report) {
  const std::string there = terrainOf(report.cellThere);
  switch (report.first) {
    case Refusal::StrongholdMayNotAppear:
      return "NO BRUSH MAY PAINT A STRONGHOLD";
    case Refusal::StrongholdMayNotDisappear:
      return "A " + there + " MAY NOT BE PAINTED OVER";
    case Refusal::FixedPlace:
      return "THE FIXED PLACE KEEPS ITS TERRAIN";
    case Refusal::FixedCharacter:
      return "A FIXED CHARACTER`S " + there + " STAYS";
    case Refusal::TunnelMarkKept:
      return "A " + there + " KEEPS ITS TUNNEL MARK";
    default:
      return upper(refusalText(report.first));
  }
}

}  // namespace

// Later refusals only raise the count, so callers must go through the cells in row order for `at`
// to be the first.
void RefusalReport::add(const MapEdits& rules, CellPosition cell, RuleAnswer answer) {
  if (answer) return;
  if (count++ == 0) {
    first = answer.why;
    at = cell;
    cellThere = rules.cell(cell);
  }
}

RefusalReport refusalsOf(const MapEdits& rules, const CellMask& asked, const Brush& brush) {
  RefusalReport report;
  if (!brush.picked()) return report;
  for (int y = 1; y <= MapRows; ++y)
    for (std::uint64_t bits = asked.rows[y - 1]; bits != 0; bits &= bits - 1) {
      // Bit 0 is column 1. With bits 2 and 4 set, x is 3, then 5, as the loop clears the lowest
      // set bit each time.
      const CellPosition cell{std::countr_zero(bits) + 1, y};
      if (brush.kind == Brush::Kind::Terrain) {
        report.add(rules, cell, rules.mayBecome(cell, brush.value));
        continue;
      }
      report.add(rules, cell, rules.mayChangeMark(cell, brush.value));
    }
  return report;
}

RefusalReport refusalsOf(const MapEdits& rules, const Clipboard& clipboard, CellPosition at) {
  RefusalReport report;
  if (clipboard.empty()) return report;
  const CellArea area = clipboard.pasteArea(at);
  // cellAt takes offsets from `at`: with `at` {5, 3}, map cell {7, 4} asks for 2, 1. Where it
  // gives nothing, the cell is skipped.
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x)
      if (const auto wanted = clipboard.cellAt(x - at.x, y - at.y))
        report.add(rules, {x, y}, rules.mayPut({x, y}, *wanted));
  return report;
}

RefusalReport refusalOfBrush(std::uint8_t terrain, std::optional<CellPosition> at) {
  RefusalReport report;
  if (const RuleAnswer answer = MapEdits::mayPaintWith(terrain); !answer)
    report = {1, answer.why, at.value_or(CellPosition{}), terrain};
  return report;
}

ReasonLines reasonLines(const RefusalReport& report) {
  ReasonLines lines;
  if (report.count == 0) return lines;
  lines.why = whyLine(report).substr(0, LineLetters);
  // Map cells start at 1, so x 0 means there is no place to show.
  if (report.at.x == 0) return lines;
  // Four refusals, the first at {5, 3}, give "AT (4,2) AND 3 MORE".
  lines.count =
      "AT (" + std::to_string(report.at.x - 1) + "," + std::to_string(report.at.y - 1) + ")";
  if (report.count > 1) lines.count += " AND " + std::to_string(report.count - 1) + " MORE";
  return lines;
}

}  // namespace mapedit
