// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/support/window_layout.h"

#include <algorithm>

namespace mapedit {

// Divides a window into picture, tool panel and black, and turns window pixels back into points of
// one space in which the panel continues the screen to the right. The point lookups and the
// painter take the same finished layout, so a click lands on what is drawn there. The panel is
// tested before the picture, because as an overlay it covers part of it.
WindowLayout windowLayout(int width, int height, bool overlayShown) {
  WindowLayout layout;
  layout.picture = placementIn(width, height);
  Placement& at = layout.picture;
  // The picture keeps the scale it has without the panel; the panel goes beside at that scale.
  const int wide = (ScreenWidth + ToolPanelWidth) * at.scale;
  // An exact fit counts as room: left is then 0.
  if (wide <= width) {
    at.left = (width - wide) / 2;
    layout.panel = {at.left + ScreenWidth * at.scale, at.top, at.left + wide,
                    at.top + ScreenHeight * at.scale};
    layout.beside = true;
    return layout;
  }
  // overlayShown matters only here; with room beside the picture, the panel is shown regardless.
  if (overlayShown) {
    const int right = at.left + ScreenWidth * at.scale;
    layout.panel = {right - ToolPanelWidth * at.scale, at.top, right,
                    at.top + ScreenHeight * at.scale};
  }
  return layout;
}

std::optional<ScreenPoint> layoutPointAt(const WindowLayout& layout, int x, int y) {
  const Rect& panel = layout.panel;
  // The right and bottom edges are exclusive, so the quotients stay within the panel. At scale 2,
  // a pixel 5 right of panel.left gives x = ScreenWidth + 2.
  if (x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom) {
    const int scale = layout.picture.scale;
    return ScreenPoint{ScreenWidth + (x - panel.left) / scale, (y - panel.top) / scale};
  }
  return screenPointAt(layout.picture, x, y);
}

ScreenPoint nearestLayoutPointAt(const WindowLayout& layout, int x, int y) {
  if (const auto point = layoutPointAt(layout, x, y)) return *point;
  // Its y serves the panel too, as both have the same top, height and scale.
  ScreenPoint point = nearestScreenPointAt(layout.picture, x, y);
  // Right of the picture, beside it, the panel is nearer.
  if (layout.beside && x >= layout.panel.left) {
    const int scale = layout.picture.scale;
    point.x = ScreenWidth + std::clamp((x - layout.panel.left) / scale, 0, ToolPanelWidth - 1);
  }
  return point;
}

std::vector<std::uint8_t> windowPicture(const Screen& screen, const PanelPicture& panel,
                                        const WindowLayout& layout, int width, int height) {
  // Pixels outside both rectangles keep this fill.
  std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), Black);
  const Placement& at = layout.picture;
  const std::uint8_t* page = screen.page(0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t& pixel = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      const Rect& p = layout.panel;
      if (x >= p.left && x < p.right && y >= p.top && y < p.bottom) {
        pixel = panel.at((x - p.left) / at.scale, (y - p.top) / at.scale);
        continue;
      }
      if (const auto point = screenPointAt(at, x, y))
        pixel = page[std::size_t(point->y) * ScreenWidth + std::size_t(point->x)];
    }
  return pixels;
}

}  // namespace mapedit
