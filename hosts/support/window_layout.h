// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/tool_panel.h"
#include "hosts/support/present.h"

namespace mapedit {

// Where a window of a size shows the picture and the tool panel. The picture takes the largest
// whole scale that fits, as ever; with room for the panel beside it at that scale, the two stand
// side by side in the middle, and without, the panel, when toggled on, lies over the picture's
// right-hand part.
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
