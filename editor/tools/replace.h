// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/tools/brush.h"
#include "editor/tools/tool.h"

namespace mapedit {

// A replace: the brush on every cell of the press cell's terrain, wherever it lies, at the
// press.
class ReplaceTool : public Tool {
 public:
  ReplaceTool(const Brush& brush, bool clear) : brush_(brush), clear_(clear) {}

  Change press(Document& document, CellPosition at) override {
    return document.replace(at, brush_, clear_);
  }
  Change move(Document&, CellPosition) override { return {}; }
  Change release(Document&, CellPosition) override { return {}; }

 private:
  Brush brush_;
  bool clear_;
};

}  // namespace mapedit
