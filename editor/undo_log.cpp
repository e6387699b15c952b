// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo_log.h"

#include <algorithm>

namespace mapedit {

UndoLog::UndoLog(GameBlock& block) : block_(block), recorded_(block) {}

void UndoLog::clear() {
  recorded_ = block_;
  steps_.clear();
  done_ = 0;
}

bool UndoLog::record() {
  if (block_.bytes == recorded_.bytes) return false;
  UndoStep step;
  for (std::size_t i = 0; i < GameBlockSize; ++i)
    if (block_.bytes[i] != recorded_.bytes[i])
      step.push_back({static_cast<std::uint16_t>(i), recorded_.bytes[i], block_.bytes[i]});
  recorded_ = block_;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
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
  for (const ByteChange& change : *step) block_.bytes[change.offset] = change.before;
  recorded_ = block_;
  --done_;
}

void UndoLog::redo() {
  const UndoStep* step = redoStep();
  if (!step) return;
  for (const ByteChange& change : *step) block_.bytes[change.offset] = change.after;
  recorded_ = block_;
  ++done_;
}

bool stepTouches(const UndoStep& step, std::size_t offset) {
  return std::any_of(step.begin(), step.end(),
                     [&](const ByteChange& change) { return change.offset == offset; });
}

}  // namespace mapedit
