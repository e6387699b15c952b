// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/tool_panel.h"
#include "hosts/support/present.h"

namespace mapedit {

// Where a window of a size shows the picture and the tool panel. With room for both at a whole
// scale the panel stands beside the picture, at its scale; without, the picture is placed as
// ever and the panel, when toggled on, lies over the picture's right-hand part.
struct WindowLayout {
  Placement picture{1, 0, 0};
  // The panel's window pixels; empty when it is not shown.
  Rect panel;
  bool beside = false;
  bool panelShown() const { return !panel.empty(); }
};
WindowLayout windowLayout(int width, int height, bool overlayShown);

// The point a window pixel stands for: on the screen, or from x ScreenWidth on, on the panel;
// none elsewhere, or (nearest) the nearest point of the two.
std::optional<ScreenPoint> layoutPointAt(const WindowLayout& layout, int x, int y);
ScreenPoint nearestLayoutPointAt(const WindowLayout& layout, int x, int y);

// The whole window as palette indices, row after row: black, page 0 and the panel where the
// layout puts them.
std::vector<std::uint8_t> windowPicture(const Screen& screen, const PanelPicture& panel,
                                        const WindowLayout& layout, int width, int height);

}  // namespace mapedit
