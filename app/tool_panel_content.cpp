// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_panel_content.h"

#include <array>
#include <string>

#include "editor/tool_modes.h"

namespace mapedit {

namespace {

// Gathers what the tool panel shows into one ToolPanelContent, read afresh from the editor on each
// call. Tool names are collected at compile time from ToolModes, which also gives the shortcut
// lines, so both keep one order. The brush icon points into the editor's sprites, so the content
// must not outlive the editor.
constexpr std::array<std::string_view, ToolModes.size()> ToolNames = [] {
  std::array<std::string_view, ToolModes.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = ToolModes[i].name;
  return names;
}();

// Changes ASCII letters only, whatever the locale.
std::string upper(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return line;
}

}  // namespace

ToolPanelContent toolPanelContent(const Editor& editor) {
  const ToolStatus status = editor.edit.toolStatus();
  const SpriteSet& sprites = editor.views.sprites;
  ToolPanelContent content;
  content.toolNames = ToolNames;
  content.activeTool = static_cast<std::size_t>(status.tool);
  switch (status.brush.kind) {
    case Brush::Kind::Terrain:
      // Brush values count terrains from 0, names and sprites from 1: terrain 3 uses entry 4 of
      // both.
      content.brushName = upper(terrainName(status.brush.value + 1));
      content.brushIcon = &sprites.large[status.brush.value + 1u];
      break;
    case Brush::Kind::Mark:
      content.brushName = status.brush.value == TunnelMark ? "TUNNEL MARK" : "MIST MARK";
      content.brushIcon =
          status.brush.value == TunnelMark ? &sprites.large[TunnelIcon] : &sprites.largeMist[1];
      break;
    case Brush::Kind::None:
      break;
  }
  if (status.loaded) {
    content.fileName = status.fileName;
    content.modified = status.modified;
  }
  if (status.pointerCell && status.loaded) {
    const CellPosition at = *status.pointerCell;
    // Cells count from 1 but are shown from 0, so cell (1, 1) reads "CELL 0,0". The mask drops the
    // mark bits before the name is looked up.
    content.cellLine = "CELL " + std::to_string(at.x - 1) + "," + std::to_string(at.y - 1) + " " +
                       upper(terrainName((editor.document.cell(at) & TerrainMask) + 1));
  } else {
    content.cellLine = "CELL -";
  }
  content.tunnelsShown = status.tunnelsShown;
  content.mistShown = status.mistShown;
  content.canUndo = status.canUndo;
  content.canRedo = status.canRedo;
  for (const ToolRow& row : ToolModes)
    content.shortcutLines.push_back(std::string(row.shortcut) + ": " + std::string(row.name));
  return content;
}

}  // namespace mapedit
