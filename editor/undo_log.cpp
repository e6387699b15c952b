// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo_log.h"

#include <utility>

namespace mapedit {

UndoLog::UndoLog(MapEdits& edits) : edits_(edits) {}

void UndoLog::clear() {
  // Takes and drops pending writes, which would otherwise join the next recorded step.
  edits_.takeStep();
  steps_.clear();
  done_ = 0;
  loads_ = 0;
}

bool UndoLog::record() {
  if (!edits_.wrote()) return false;
  UndoStep step = edits_.takeStep();
  // An empty step returns before push, so the steps that could be redone survive.
  if (step.empty()) return false;
  push({std::move(step), nullptr});
  return true;
}

void UndoLog::record(EditStep step) {
  edits_.takeStep();
  if (!step.empty()) push({std::move(step), nullptr});
}

void UndoLog::recordLoad(LoadStep step) {
  edits_.takeStep();
  push({{}, std::make_unique<const LoadStep>(std::move(step))});
}

void UndoLog::push(Entry entry) {
  // Loads among the undone steps must leave the count before resize destroys them.
  for (std::size_t i = done_; i < steps_.size(); ++i) loads_ -= steps_[i].load != nullptr;
  steps_.resize(done_);
  loads_ += entry.load != nullptr;
  steps_.push_back(std::move(entry));
  const auto dropOldest = [this] {
    loads_ -= steps_.front().load != nullptr;
    steps_.pop_front();
  };
  if (steps_.size() > MaxSteps) dropOldest();
  // With 65 loads, the edits older than the first load go, then that load, leaving 64. The inner
  // loop ends at a load, as loads_ counts those in steps_.
  while (loads_ > MaxLoads) {
    while (!steps_.front().load) dropOldest();
    dropOldest();
  }
  // Set from the size, as drops at the front shift the indices.
  done_ = steps_.size();
}

const UndoStep* UndoLog::undoStep() const {
  return done_ > 0 && !steps_[done_ - 1].load ? &steps_[done_ - 1].edits : nullptr;
}

const UndoStep* UndoLog::redoStep() const {
  return done_ < steps_.size() && !steps_[done_].load ? &steps_[done_].edits : nullptr;
}

const LoadStep* UndoLog::undoLoad() const {
  return done_ > 0 ? steps_[done_ - 1].load.get() : nullptr;
}

const LoadStep* UndoLog::redoLoad() const {
  return done_ < steps_.size() ? steps_[done_].load.get() : nullptr;
}

const UndoStep* UndoLog::doneStep(std::size_t i) const {
  return i < done_ && !steps_[i].load ? &steps_[i].edits : nullptr;
}

const LoadStep* UndoLog::doneLoad(std::size_t i) const {
  return i < done_ ? steps_[i].load.get() : nullptr;
}

void UndoLog::undo() {
  if (done_ == 0) return;
  // Comes before done_ moves, since undoStep() looks at done_ - 1; it is null for a load. The
  // entry stays in steps_, so a pointer taken before the call still holds.
  if (const UndoStep* step = undoStep()) edits_.putBack(*step, false);
  --done_;
}

void UndoLog::redo() {
  if (done_ == steps_.size()) return;
  if (const UndoStep* step = redoStep()) edits_.putBack(*step, true);
  ++done_;
}

bool stepTouches(const UndoStep& step, std::size_t offset) {
  return step.touches(offset);
}

}  // namespace mapedit
