// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "editor/tools/brush.h"

namespace mapedit {

class Editor;

// What the page's tool panel shows of the edit screen: the brush, with its name and icon, and
// whether the map shows the tunnels and the mist. Told when it changed, at each wait.
class PageTools {
 public:
  void waiting(const Editor& editor);

 private:
  struct State {
    Brush brush;
    bool tunnels = false;
    bool mist = false;
    friend bool operator==(const State&, const State&) = default;
  };
  std::optional<State> told_;
};

}  // namespace mapedit
