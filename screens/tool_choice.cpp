// SPDX-License-Identifier: GPL-3.0-or-later
#include <string_view>
#include <utility>

#include "display/tool_panel.h"
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

// Serves the tool panel beside the map. A left press is matched against the panel's buttons and
// sets the active tool, and toolStatus gathers that tool, the document's state and the display
// flags into one value. lastPart trims the input path to the file name reported there.
std::string_view lastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void EditScreen::pointAtPanel(const InputEvent& input) {
  // The flag is cleared as it is read, so the readout is restored once, not on every input.
  if (std::exchange(tools.hovering, false)) showReadout();
  if (input.kind != InputEvent::Kind::Press || input.button != InputEvent::Button::Left) return;
  if (const auto button = toolButtonAt(input.x - ScreenWidth, input.y, ToolModes.size()))
    chooseTool(ToolModes[*button].mode);
}

void EditScreen::chooseTool(ToolMode mode) {
  activeTool_ = mode;
}

ToolStatus EditScreen::toolStatus() const {
  ToolStatus status;
  status.tool = activeTool_;
  status.brush = tools.brush;
  status.fileName = std::string(lastPart(document.snapshots.names.input));
  status.loaded = document.loaded();
  status.modified = document.unsaved();
  status.pointerCell = pointerCell_;
  status.tunnelsShown = mapFlags.showTunnels;
  status.mistShown = mapFlags.showMist;
  status.canUndo = document.history().undoCount() > 0;
  status.canRedo = document.history().redoCount() > 0;
  return status;
}

}  // namespace mapedit
