// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/graphics.h"

namespace mapedit {

// The tool panel beside the 640 x 480 screen, in the screen's own pixels: a picture of its own,
// so that the screen's pages never hold a pixel of it. Pointer events with x from ScreenWidth on
// are over the panel, at x - ScreenWidth in it.
inline constexpr int ToolPanelWidth = 240;
inline constexpr int ToolPanelHeight = ScreenHeight;

// Palette indices, ToolPanelWidth x ToolPanelHeight, row after row.
struct PanelPicture {
  std::vector<std::uint8_t> pixels =
      std::vector<std::uint8_t>(std::size_t{ToolPanelWidth} * ToolPanelHeight, Black);
  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * ToolPanelWidth + x]; }
  friend bool operator==(const PanelPicture&, const PanelPicture&) = default;
};

// What the panel shows, in words the editor gave it.
struct ToolPanelContent {
  std::span<const std::string_view> toolNames;
  std::size_t activeTool = 0;
  // The brush's name ("" for none) and its picture on the map (a large icon), if any.
  std::string brushName;
  const Image* brushIcon = nullptr;
  std::string fileName;
  bool modified = false;
  std::string cellLine;
  bool tunnelsShown = false;
  bool mistShown = false;
  bool canUndo = false;
  bool canRedo = false;
  // A line per shortcut: its gesture or key, and the tool it stands for.
  std::vector<std::string> shortcutLines;
};

void drawToolPanel(PanelPicture& picture, const ToolPanelContent& content);
// The tool button under panel pixel (x, y), among `buttons`.
std::optional<std::size_t> toolButtonAt(int x, int y, std::size_t buttons);

}  // namespace mapedit
