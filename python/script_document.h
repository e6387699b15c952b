// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "editor/map_edits.h"
#include "editor/tools/cell_area.h"
#include "editor/undo_log.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// Why a script's edit was not made: a rule's refusal, or one of the editor's own "impossible"s
// that no rule names. Empty text when it was made.
struct ScriptAnswer {
  std::string_view text;
  explicit operator bool() const { return text.empty(); }
};

// A snapshot opened by a script: the block, edited only through the rules, with the editor's
// history (one step per call that changed something), hold and save. Cells are 1-based here,
// as in the rules; the bindings turn them into the readout's 0-based ones.
class ScriptDocument {
 public:
  // Loads as the editor's "L" does; FileError or SnapshotRefused when it cannot.
  explicit ScriptDocument(const std::string& path);
  ScriptDocument(const ScriptDocument&) = delete;
  ScriptDocument& operator=(const ScriptDocument&) = delete;

  const GameBlock& block() const { return block_; }
  const MapEdits& edits() const { return edits_; }
  const HeldCell& held() const { return held_; }

  ScriptAnswer paint(CellPosition at, std::uint8_t terrain);
  ScriptAnswer mark(CellPosition at, std::uint8_t mark, bool on);
  ScriptAnswer take(CellPosition at);
  ScriptAnswer drop(CellPosition at);
  // A set of cells as one step. All or nothing unless `partial`, which paints what the rules
  // allow as the editor's brush does; `refused` counts the cells left as they were.
  ScriptAnswer paintAll(const CellMask& cells, std::uint8_t terrain, bool partial, int& refused,
                        CellPosition& firstRefused);

  // False when there is nothing to take back or put forward.
  bool undo(ScriptAnswer& answer);
  bool redo(ScriptAnswer& answer);
  std::size_t undoCount() const { return history_.undoCount(); }
  std::size_t redoCount() const { return history_.redoCount(); }

  // A copy of the opened file with only the block's bytes changed, through the file layer;
  // warnings that do not stop it go to `notices`, a line each.
  void save(const std::string& path, std::ostream& notices);

 private:
  ScriptAnswer answered(RuleAnswer answer);
  ScriptAnswer step(const UndoStep* step, bool redo);

  GameBlock block_;
  MapEdits edits_{block_};
  UndoLog history_{edits_};
  SnapshotStore store_;
  HeldCell held_;
};

}  // namespace mapedit
