// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/script_document.h"

namespace mapedit {

namespace {

// Carries out a script's edits on one block. paint, mark, drop and paintAll ask the rules of
// MapEdits, change the block through it and return through answered(), which records the history
// step. take and drop share held_, which carries the cell between the two calls. undo and redo go
// through step(), which refuses to disturb that cell.
constexpr std::string_view NothingHeld = "no cell is held";
constexpr std::string_view HeldCellInTheWay =
    "the step would change the held cell or its character; drop it first";

// Whether a step would change the held cell or the places of its character: putting those back
// under a held cell would let the drop copy a stronghold.
bool touchesHeldCell(const UndoStep& step, const HeldCell& held) {
  if (stepTouches(step, mapCellOffset(held.x + 1, held.y + 1))) return true;
  // An index outside 1..CharacterCount means that no character goes with the cell, so its map byte
  // was all there was to check.
  if (held.index < 1 || held.index > CharacterCount) return false;
  const std::size_t character = held.index - 1u;
  for (std::size_t table : {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset})
    if (stepTouches(step, table + character)) return true;
  return false;
}

}  // namespace

ScriptDocument::ScriptDocument(const std::string& path) {
  store_.names.input = path;
  store_.load(block_);
}

// Also called on refusals, when nothing was changed. A default RuleAnswer stands for success.
ScriptAnswer ScriptDocument::answered(RuleAnswer answer) {
  history_.record();
  return {refusalText(answer.why)};
}

ScriptAnswer ScriptDocument::paint(CellPosition at, std::uint8_t terrain) {
  if (const RuleAnswer answer = edits_.mayBecome(at, terrain); !answer) return answered(answer);
  edits_.setTerrain(at, terrain);
  return answered({});
}

ScriptAnswer ScriptDocument::mark(CellPosition at, std::uint8_t mark, bool on) {
  if (const RuleAnswer answer = edits_.mayChangeMark(at, mark); !answer) return answered(answer);
  edits_.setMark(at, mark, on);
  return answered({});
}

ScriptAnswer ScriptDocument::take(CellPosition at) {
  if (const RuleAnswer answer = edits_.mayTake(at); !answer) return answered(answer);
  // The block stays as it is until the drop, so no step is recorded. Cell {5, 3} is held as 4, 2.
  held_.holding = true;
  held_.cell = edits_.cell(at);
  held_.index = edits_.characterAt(at);
  held_.x = static_cast<std::uint8_t>(at.x - 1);
  held_.y = static_cast<std::uint8_t>(at.y - 1);
  return {};
}

ScriptAnswer ScriptDocument::drop(CellPosition at) {
  if (!held_.holding) return {NothingHeld};
  const CellPosition source{held_.x + 1, held_.y + 1};
  // A refusal leaves held_ alone, and the script may try another cell.
  if (const RuleAnswer answer = edits_.mayReceiveDrop(at); !answer) return answered(answer);
  edits_.drop(source, at, held_.cell, held_.index);
  held_ = {};
  return answered({});
}

ScriptAnswer ScriptDocument::paintAll(const CellMask& cells, std::uint8_t terrain, bool partial,
                                      int& refused, CellPosition& firstRefused) {
  refused = 0;
  RuleAnswer first;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      if (!cells.has({x, y})) continue;
      if (const RuleAnswer answer = edits_.mayBecome({x, y}, terrain); !answer) {
        // Only the first refusal is kept; `firstRefused` is not written when there is none.
        if (refused++ == 0) {
          first = answer;
          firstRefused = {x, y};
        }
      }
    }
  if (refused > 0 && !partial) return answered(first);
  edits_.setTerrainOf(cells, terrain);
  return answered({});
}

// `step` must not be null. It serves only for the check; the history picks the step itself.
ScriptAnswer ScriptDocument::step(const UndoStep* step, bool redo) {
  if (held_.holding && touchesHeldCell(*step, held_)) return {HeldCellInTheWay};
  if (redo)
    history_.redo();
  else
    history_.undo();
  return {};
}

// True means a step existed, even if `answer` then holds a refusal.
bool ScriptDocument::undo(ScriptAnswer& answer) {
  const UndoStep* undoStep = history_.undoStep();
  if (!undoStep) return false;
  answer = step(undoStep, false);
  return true;
}

bool ScriptDocument::redo(ScriptAnswer& answer) {
  const UndoStep* redoStep = history_.redoStep();
  if (!redoStep) return false;
  answer = step(redoStep, true);
  return true;
}

void ScriptDocument::save(const std::string& path, std::ostream& notices) {
  // names.input still names the opened file, from which the copy is made.
  store_.names.output = path;
  store_.notices = &notices;
  store_.save(block_);
  store_.notices = nullptr;
}

}  // namespace mapedit
