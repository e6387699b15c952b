// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "editor/map_edits.h"
#include "editor/tools/brush.h"
#include "editor/undo_log.h"
#include "gamedata/game_block.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

class Clipboard;

// What one edit, undo or redo did to the block: the map cells it changed, whether it changed
// bytes off the map too (a drop moves a character), or the whole block (a load). `allowed` is
// false when the rules refused any cell asked of; what they allowed is still in the change.
struct Change {
  CellMask cells;
  bool offMap = false;
  bool whole = false;
  bool allowed = true;

  bool empty() const { return !whole && !offMap && cells.empty(); }
  // Another change made after this one, as one.
  void add(const Change& later) {
    for (std::size_t y = 0; y < cells.rows.size(); ++y) cells.rows[y] |= later.cells.rows[y];
    offMap = offMap || later.offMap;
    whole = whole || later.whole;
    allowed = allowed && later.allowed;
  }
  // The map cells of an undo step.
  static Change of(const EditStep& step);
};

// The snapshot being edited, with no screen and no input: the block and the rules that edit it,
// the history, the files it comes from and goes to, whether anything is loaded, the block as the
// file holds it, and the cell taken and not yet dropped. Every edit goes through here and returns
// what it changed; the listener, when set, is told of each change.
class Document {
 public:
  Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The block and its views. Writing them directly is for setting up a block before it is
  // edited; a block put in from outside afterwards goes through replaced().
  GameBlock block;
  MapGrid grid{block};
  CharacterTable characters{block};
  SnapshotStore snapshots;

  // The rules, to ask without editing.
  const MapEdits& rules() const { return edits_; }
  std::uint8_t cell(CellPosition at) const { return edits_.cell(at); }
  UndoLog& history() { return history_; }
  const UndoLog& history() const { return history_; }

  // Every run starts from a block of ones, nothing loaded, nothing held, no history.
  void reset();
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // The block as the file holds it, after a load or a successful save, and whether the block
  // differs from it.
  void markSaved() { saved_ = block.bytes; }
  void markSaved(const std::array<std::uint8_t, GameBlockSize>& bytes) { saved_ = bytes; }
  const std::array<std::uint8_t, GameBlockSize>& saved() const { return saved_; }
  bool unsaved() const { return loaded_ && block.bytes != saved_; }

  // The edits of one cell or of a set of cells, through the rules.
  Change setTerrain(CellPosition at, std::uint8_t terrain);
  Change flipMark(CellPosition at, std::uint8_t mark);
  Change paint(CellPosition at, const Brush& brush, bool clear);
  Change paint(const CellMask& cells, const Brush& brush, bool clear);
  // A brush over the region a flood from `seed` reaches, or over every cell of the seed's
  // terrain.
  Change flood(CellPosition seed, const Brush& brush, bool clear);
  Change replace(CellPosition seed, const Brush& brush, bool clear);
  Change paste(const Clipboard& clipboard, CellPosition at);

  // Taking and dropping: a take holds the cell with the character recorded on it, a drop puts
  // it at `at`. Each refuses as the rules say, and a drop with nothing held.
  bool take(CellPosition at);
  Change drop(CellPosition at);
  const HeldCell& hold() const { return hold_; }
  void setHold(const HeldCell& hold) { hold_ = hold; }
  void endHold() { hold_ = {}; }

  // Ends the current step of the history (a command, a stroke): false when it wrote nothing.
  bool endStep() { return history_.record(); }
  // Undo and redo of an edit step; refused while a cell is held and the step would change it or
  // the places of its character. A load step is the session's to take.
  Change undo();
  Change redo();

  // The whole block was put in from outside (a load, a load's undo, a page's kept work).
  void replaced();

  void setListener(std::function<void(const Change&)> listener) { listener_ = std::move(listener); }

  // Loads the snapshot named as input, or saves the block to the one named as output.
  void load();
  void save() { snapshots.save(block); }

 private:
  // Runs `write` and returns the cells it changed.
  template <class Write>
  Change change(Write write);
  Change told(Change change);
  bool mayTakeStep(const UndoStep& step) const;

  MapEdits edits_{block};
  UndoLog history_{edits_};
  bool loaded_ = false;
  std::array<std::uint8_t, GameBlockSize> saved_{};
  HeldCell hold_;
  std::function<void(const Change&)> listener_;
};

}  // namespace mapedit
