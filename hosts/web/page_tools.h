// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "editor/tool_modes.h"

namespace mapedit {

class Editor;

// What the page's tool panel shows of the edit screen (the tool, the brush with its name and
// icon, the file and whether it is modified, the cell under the pointer, what the map shows,
// whether undo and redo can go), told when it changed, at each wait.
class PageTools {
 public:
  void waiting(const Editor& editor);

 private:
  std::optional<ToolStatus> told_;
};

// Hands the page the tool table, a row each, for its panel's buttons.
void offerTools();

}  // namespace mapedit
