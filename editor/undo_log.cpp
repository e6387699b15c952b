// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo_log.h"

namespace mapedit {

// Keeps steps in one deque split by done_: undo moves the split back, redo moves it forward, and
// record cuts off what lies beyond it.
UndoLog::UndoLog(MapEdits& edits) : edits_(edits) {}

void UndoLog::clear() {
  // The step is discarded, so that earlier writes cannot turn up in the next record.
  edits_.takeStep();
  steps_.clear();
  done_ = 0;
}

bool UndoLog::record() {
  if (!edits_.wrote()) return false;
  UndoStep step = edits_.takeStep();
  if (step.empty()) return false;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  // Dropping the oldest shifts the indexes, so done_ is set from the size afterwards.
  if (steps_.size() > MaxSteps) steps_.pop_front();
  done_ = steps_.size();
  return true;
}

const UndoStep* UndoLog::undoStep() const {
  return done_ > 0 ? &steps_[done_ - 1] : nullptr;
}

const UndoStep* UndoLog::redoStep() const {
  return done_ < steps_.size() ? &steps_[done_] : nullptr;
}

void UndoLog::undo() {
  const UndoStep* step = undoStep();
  if (!step) return;
  edits_.putBack(*step, false);
  --done_;
}

void UndoLog::redo() {
  const UndoStep* step = redoStep();
  if (!step) return;
  edits_.putBack(*step, true);
  ++done_;
}

bool stepTouches(const UndoStep& step, std::size_t offset) {
  return step.touches(offset);
}

}  // namespace mapedit
