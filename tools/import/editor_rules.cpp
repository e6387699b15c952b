// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/editor_rules.h"

namespace mapedit {

// The handlers take no position: they work on the cell the editor's state points at. So this has
// to run before each of them.
void EditorRules::cursorTo(CellPosition at) {
  // As the readout leaves it for the handlers.
  editor_.state.cursorX = editor_.state.drawX = static_cast<std::int16_t>(at.x);
  editor_.state.cursorY = editor_.state.drawY = static_cast<std::int16_t>(at.y);
  editor_.state.cellValue = editor_.mapGrid.cell(at.x, at.y);
  editor_.decodeCell();
  editor_.findCharacterAt();
}

// False when no key stands for the terrain, or when the handler left the byte as it was.
bool EditorRules::setTerrain(CellPosition at, std::uint8_t terrain) {
  const std::uint8_t before = editor_.mapGrid.cell(at.x, at.y);
  for (const TerrainKey& key : TerrainKeys) {
    if (key.terrainCode != terrain) continue;
    cursorTo(at);
    editor_.state.lastKey = key.key;
    editor_.changeTerrain();
    return editor_.mapGrid.cell(at.x, at.y) != before;
  }
  return false;
}

// The keys only toggle, so a mark that is already as wanted must return early or it would be
// flipped.
bool EditorRules::setMark(CellPosition at, std::uint8_t mark, bool on) {
  const std::uint8_t before = editor_.mapGrid.cell(at.x, at.y);
  if (((before & mark) != 0) == on) return true;
  cursorTo(at);
  if (mark == TunnelMark)
    editor_.toggleTunnel();
  else
    editor_.toggleMist();
  return editor_.mapGrid.cell(at.x, at.y) != before;
}

// Written straight into the grid, past the handlers and their rules.
void EditorRules::putBack(CellPosition at, std::uint8_t byte) {
  editor_.mapGrid.cell(at.x, at.y) = byte;
}

}  // namespace mapedit
