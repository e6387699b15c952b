// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editor/map_edits.h"

namespace mapedit {

// What one command changed in the block.
using UndoStep = EditStep;

// The history of changes to the block, one step per command that changed it. A step is what
// the rules unit wrote between two records, so no command needs code of its own to be taken
// back, and a command that wrote nothing costs nothing.
class UndoLog {
 public:
  // Past this many steps the oldest is forgotten.
  static constexpr std::size_t MaxSteps = 10000;

  explicit UndoLog(MapEdits& edits);

  // Forgets every step: the block as it is now is where the history starts.
  void clear();
  // Makes what was written since the last step a step of its own, and drops the steps that
  // could have been redone. False when nothing changed.
  bool record();

  // The step that undo or redo would take, if any.
  const UndoStep* undoStep() const;
  const UndoStep* redoStep() const;
  // Puts the block back as it was before the undo step, or as the redo step left it.
  void undo();
  void redo();

  std::size_t undoCount() const { return done_; }
  std::size_t redoCount() const { return steps_.size() - done_; }

 private:
  MapEdits& edits_;
  std::deque<UndoStep> steps_;
  // Steps_[0, done_) are done; the rest were undone and can be redone.
  std::size_t done_ = 0;
};

// Whether a step changes the byte at a block offset.
bool stepTouches(const UndoStep& step, std::size_t offset);

}  // namespace mapedit
