// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/map_edits.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// What one command changed in the block.
using UndoStep = EditStep;

// The file a block was loaded from, as kept work knows it: the absolute path and a hash of
// the bytes read. Empty when no work is kept.
struct WorkOrigin {
  std::string path;
  std::array<std::uint8_t, 32> bytesHash{};
  bool known() const { return !path.empty(); }
  friend bool operator==(const WorkOrigin&, const WorkOrigin&) = default;
};

// A cell taken and not yet dropped: its byte, the character recorded on it (or NoCharacter)
// and where it was taken, 0-based.
struct HeldCell {
  bool holding = false;
  std::uint8_t cell = 0;
  std::uint8_t index = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  friend bool operator==(const HeldCell&, const HeldCell&) = default;
};

// Everything a load replaces: the block, the cell held from it, the file it came from and the
// block as that file holds it, so that which file is edited always comes back with its block.
struct LoadedDocument {
  GameBlock block;
  HeldCell held;
  SnapshotNames names;
  GameBlock saved;
  WorkOrigin origin;
};

// A load: the document it replaced and the one it put in its place.
struct LoadStep {
  LoadedDocument before;
  LoadedDocument after;
};

// The history of changes to the block, one step per command that changed it. A step is what
// the rules unit wrote between two records, so no command needs code of its own to be taken
// back, and a command that wrote nothing costs nothing. A load is a step of its own kind,
// which the session takes, as it changes more than the block.
class UndoLog {
 public:
  // Past this many steps the oldest is forgotten.
  static constexpr std::size_t MaxSteps = 10000;
  // A load step holds whole blocks; past this many, the oldest goes with the steps under it.
  static constexpr std::size_t MaxLoads = 64;

  explicit UndoLog(MapEdits& edits);

  // Forgets every step: the block as it is now is where the history starts.
  void clear();
  // Makes what was written since the last step a step of its own, and drops the steps that
  // could have been redone. False when nothing changed.
  bool record();
  // The same for a step made elsewhere (kept work), which the block is taken to have had.
  void record(EditStep step);
  // A load that has happened; what was written before it is no step.
  void recordLoad(LoadStep step);

  // The ordinary step that undo or redo would take, if any; none when it is a load's.
  const UndoStep* undoStep() const;
  const UndoStep* redoStep() const;
  // The load step that undo or redo would take, if it is one.
  const LoadStep* undoLoad() const;
  const LoadStep* redoLoad() const;
  // Puts the block back as it was before the undo step, or as the redo step left it. For a
  // load step only the place in the history moves: the session puts the document back.
  void undo();
  void redo();

  std::size_t undoCount() const { return done_; }
  std::size_t redoCount() const { return steps_.size() - done_; }
  // Step i of those done, 0 the oldest: one of the two is set.
  const UndoStep* doneStep(std::size_t i) const;
  const LoadStep* doneLoad(std::size_t i) const;

 private:
  struct Entry {
    EditStep edits;
    std::unique_ptr<const LoadStep> load;
  };
  void push(Entry entry);

  MapEdits& edits_;
  std::deque<Entry> steps_;
  // Steps_[0, done_) are done; the rest were undone and can be redone.
  std::size_t done_ = 0;
  std::size_t loads_ = 0;
};

// Whether a step changes the byte at a block offset.
bool stepTouches(const UndoStep& step, std::size_t offset);

}  // namespace mapedit
