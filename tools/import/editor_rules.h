// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/edit_screen.h"
#include "tools/import/map_import.h"

namespace mapedit {

// The import's edits made by the edit screen's own key handlers, with the cursor on the cell:
// the terrain keys, "W" and "O".
class EditorRules : public CellRules {
 public:
  explicit EditorRules(EditScreen& editor) : editor_(editor) {}
  const GameBlock& block() const override { return editor_.gameBlock; }
  bool setTerrain(CellPosition at, std::uint8_t terrain) override;
  bool setMark(CellPosition at, std::uint8_t mark, bool on) override;
  void putBack(CellPosition at, std::uint8_t byte) override;

 private:
  void cursorTo(CellPosition at);
  EditScreen& editor_;
};

}  // namespace mapedit
