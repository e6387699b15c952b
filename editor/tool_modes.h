// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/tools/brush.h"
#include "gamedata/tables.h"

namespace mapedit {

// What a plain left press on the map does. The modifier gestures (Shift+drag, Ctrl+click, a
// middle drag, a right click) keep doing theirs whatever the mode; a mode lets a plain drag,
// and so a finger, do the same. Stroke is the mode of every start.
enum class ToolMode : std::uint8_t {
  Stroke,
  Rectangle,
  Fill,
  ReplaceAll,
  ClearMarks,
  Select,
  Copy,
  Paste,
  TakeDrop,
  PickBrush,
};

// One tool as every panel shows it: the window's, the headless twin's and the page's.
struct ToolRow {
  ToolMode mode{};
  // The button's name, and its aria-label on the page.
  std::string_view name{};
  // The gesture or key that does the same in any mode.
  std::string_view shortcut{};
  // What a plain drag or click does in this mode, as a phrase.
  std::string_view help{};
  // Paints with the brush, so with none picked a press only moves the cursor.
  bool needsBrush = false;
};

// clang-format off
inline constexpr std::array ToolModes = {
    ToolRow{ToolMode::Stroke, "Brush", "drag",
            "paints every cell the drag passes with the brush", true},
    ToolRow{ToolMode::Rectangle, "Rectangle", "Shift+drag",
            "fills the rectangle dragged with the brush", true},
    ToolRow{ToolMode::Fill, "Fill", "Ctrl+click",
            "floods the region of the cell's terrain with the brush", true},
    ToolRow{ToolMode::ReplaceAll, "Replace all", "Ctrl+Shift+click",
            "paints every cell of the clicked terrain with the brush", true},
    ToolRow{ToolMode::ClearMarks, "Clear marks", "Alt+drag",
            "clears the tunnel or mist mark of the brush along the drag", true},
    ToolRow{ToolMode::Select, "Select", "middle drag, V",
            "selects the rectangle dragged", false},
    ToolRow{ToolMode::Copy, "Copy", "Ctrl+C",
            "selects the rectangle dragged and copies it", false},
    ToolRow{ToolMode::Paste, "Paste", "Ctrl+V",
            "pastes the copied cells with their top-left at the cell clicked", false},
    ToolRow{ToolMode::TakeDrop, "Take/drop", "right click, G, D",
            "takes the cell clicked, or drops the taken one there", false},
    ToolRow{ToolMode::PickBrush, "Pick brush", "B",
            "makes the terrain of the cell clicked the brush", false},
};
// clang-format on

// A row for each mode, in the order of the enum, as the panels lay them out.
static_assert([] {
  for (std::size_t i = 0; i < ToolModes.size(); ++i)
    if (static_cast<std::size_t>(ToolModes[i].mode) != i || ToolModes[i].name.empty()) return false;
  return static_cast<std::size_t>(ToolMode::PickBrush) + 1 == ToolModes.size();
}());

constexpr const ToolRow& toolRowOf(ToolMode mode) {
  for (const ToolRow& row : ToolModes)
    if (row.mode == mode) return row;
  return ToolModes[0];
}

// What a panel shows beside the screen, read from the editor after each event.
struct ToolStatus {
  ToolMode tool = ToolMode::Stroke;
  Brush brush;
  // The file being edited, as named (a path's last part), and whether it has unsaved edits.
  std::string fileName;
  bool loaded = false;
  bool modified = false;
  // The map cell under the pointer, when it is over the map.
  std::optional<CellPosition> pointerCell;
  bool tunnelsShown = false;
  bool mistShown = false;
  bool canUndo = false;
  bool canRedo = false;
  friend bool operator==(const ToolStatus&, const ToolStatus&) = default;
};

}  // namespace mapedit
