// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/document.h"

#include <utility>
#include <vector>

#include "editor/tools/clipboard.h"
#include "editor/tools/flood.h"

namespace mapedit {

namespace {

// Runs edits on the block and reports each as a Change. Single edits go through change(), where
// the rules note the cells written; told() then hands a non-empty result to the listener and
// returns it to the caller. Flood and replace first choose a set of cells and then paint it. A
// take only fills the hold, which a later drop uses up, and while it lasts it can block undo and
// redo.
Change refused() {
  Change change;
  change.allowed = false;
  return change;
}

CellMask everyCell() {
  CellMask mask;
  mask.rows.fill(~std::uint64_t{0});
  return mask;
}

}  // namespace

// Offsets below MapBlockOffset are off the map. The rest become 1-based positions: with 64
// columns, map byte 130 is x = 130 % 64 + 1 = 3, y = 130 / 64 + 1 = 3.
Change Change::of(const EditStep& step) {
  Change change;
  step.forEachOffset([&](std::size_t offset) {
    if (offset < MapBlockOffset) {
      change.offMap = true;
      return;
    }
    const int cell = static_cast<int>(offset - MapBlockOffset);
    change.cells.add({cell % MapColumns + 1, cell / MapColumns + 1});
  });
  return change;
}

Document::Document() = default;

// The listener is not told of this.
void Document::reset() {
  block.bytes.fill(1);
  loaded_ = false;
  saved_ = {};
  hold_ = {};
  history_.clear();
}

template <class Write>
Change Document::change(Write write) {
  Change result;
  result.allowed = edits_.noting(result.cells, write);
  return told(std::move(result));
}

// A refusal that wrote nothing is empty, so only the caller hears of it.
Change Document::told(Change change) {
  if (listener_ && !change.empty()) listener_(change);
  return change;
}

Change Document::setTerrain(CellPosition at, std::uint8_t terrain) {
  return change([&] { return edits_.setTerrain(at, terrain); });
}

Change Document::flipMark(CellPosition at, std::uint8_t mark) {
  return change([&] { return edits_.flipMark(at, mark); });
}

Change Document::paint(CellPosition at, const Brush& brush, bool clear) {
  return change([&] { return mapedit::paint(edits_, at, brush, clear); });
}

Change Document::paint(const CellMask& cells, const Brush& brush, bool clear) {
  return change([&] { return mapedit::paint(edits_, cells, brush, clear); });
}

// The region is worked out in full before painting starts, so the brush cannot steer the search.
Change Document::flood(CellPosition seed, const Brush& brush, bool clear) {
  return paint(floodRegion(block, seed), brush, clear);
}

// Only the terrain bits are compared; the seed's marks play no part.
Change Document::replace(CellPosition seed, const Brush& brush, bool clear) {
  return paint(cellsOfTerrain(block, cell(seed) & TerrainMask), brush, clear);
}

Change Document::paste(const Clipboard& clipboard, CellPosition at) {
  return change([&] { return clipboard.paste(edits_, at); });
}

bool Document::take(CellPosition at) {
  if (!edits_.mayTake(at)) return false;
  // The hold keeps 0-based coordinates, so its readers add 1.
  hold_ = {true, cell(at), edits_.characterAt(at), static_cast<std::uint8_t>(at.x - 1),
           static_cast<std::uint8_t>(at.y - 1)};
  return true;
}

Change Document::drop(CellPosition at) {
  const CellPosition source{hold_.x + 1, hold_.y + 1};
  // setHold() can put in any position, hence the onMap() test before the rules see it. A refusal
  // leaves the hold as it was, so the drop can be tried elsewhere.
  if (!hold_.holding || !onMap(source.x, source.y) ||
      !edits_.drop(source, at, hold_.cell, hold_.index))
    return refused();
  Change result;
  result.cells.add(source);
  result.cells.add(at);
  result.offMap = hold_.index >= 1 && hold_.index <= CharacterCount;
  hold_ = {};
  return told(std::move(result));
}

bool Document::mayTakeStep(const UndoStep& step) const {
  // Putting back the held cell or the places of its character under a hold would let the drop
  // copy a stronghold.
  if (!hold_.holding) return true;
  if (stepTouches(step, mapCellOffset(hold_.x + 1, hold_.y + 1))) return false;
  if (hold_.index < 1 || hold_.index > CharacterCount) return true;
  // Character numbers start at 1 and the position tables at 0: character 1 has byte 0 of each.
  const std::size_t character = hold_.index - 1u;
  for (std::size_t table : {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset})
    if (stepTouches(step, table + character)) return false;
  return true;
}

Change Document::undo() {
  const UndoStep* step = history_.undoStep();
  // Nothing to undo is an empty change that counts as allowed, unlike a refusal.
  if (!step) return {};
  if (!mayTakeStep(*step)) return refused();
  // The cells are gathered before the history moves, while the step is still the one to be undone.
  Change result = Change::of(*step);
  history_.undo();
  return told(std::move(result));
}

Change Document::redo() {
  const UndoStep* step = history_.redoStep();
  if (!step) return {};
  if (!mayTakeStep(*step)) return refused();
  Change result = Change::of(*step);
  history_.redo();
  return told(std::move(result));
}

void Document::replaced() {
  told({everyCell(), true, true, true});
}

// If the load throws, loaded_ stays as it was and the listener hears nothing. The saved copy is
// not set here; that takes a call to markSaved().
void Document::load() {
  snapshots.load(block);
  loaded_ = true;
  replaced();
}

}  // namespace mapedit
