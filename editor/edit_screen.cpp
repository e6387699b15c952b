// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/edit_screen.h"

namespace mapedit {

namespace {

constexpr std::uint8_t EscKey = 27;
constexpr int StartColumn = 5;
constexpr int StartRow = 95;

}  // namespace

bool isTerrainKey(std::uint8_t key) {
  for (const TerrainKey& terrain : TerrainKeys)
    if (terrain.key == key) return true;
  return false;
}

void EditScreen::editScreen() {
  if (!state.dataLoaded) {
    drawInfoFrames();
    graphics.setColour(White);
    graphics.drawText(100, 150, " NO DATA !");
    state.inFront = ScreenInFront::NoData;
    graphics.readKey();
    return;
  }
  graphics.setBackColour(Black);
  drawFullMap();
  drawInfoFrames();
  state.drawX = state.cursorX = StartColumn;
  state.drawY = state.cursorY = StartRow;
  showReadout();
  for (;;) {
    state.inFront = ScreenInFront::EditScreen;
    const InputEvent input = graphics.readInput();
    if (!input.isKey()) {
      handlePointer(input);
      showReadout();
      continue;
    }
    // A key's pass ends by drawing the readout, so it is not drawn a second time here.
    if (!editKey(Graphics::toUpper(input.byte))) return;
  }
}

bool EditScreen::editKey(std::uint8_t key) {
  state.lastKey = key;
  std::optional<CellPosition> picked;
  if (key == 'T') flipShowTunnels();
  if (key == 'N') flipShowMist();
  if (key == 'W') toggleTunnel();
  if (key == 'O') toggleMist();
  if (key == 'G' && !state.holding) takeCell();
  if (key == 'D') dropCell();
  if (key == 'Z') picked = zoomView(true);
  if (isTerrainKey(key)) changeTerrain();
  if (key == UndoKey) undoEdit();
  if (key == RedoKey) redoEdit();
  if (key == PlayTestKey) playTestKey();
  undoLog.record();
  redrawCell();
  switch (key) {
    case 'H':
      --state.cursorY;
      clampCursor();
      break;
    case 'P':
      ++state.cursorY;
      clampCursor();
      break;
    case 'K':
      --state.cursorX;
      clampCursor();
      break;
    case 'M':
      ++state.cursorX;
      clampCursor();
      break;
    default:
      break;
  }
  if (picked) {
    state.cursorX = static_cast<std::int16_t>(picked->x);
    state.cursorY = static_cast<std::int16_t>(picked->y);
  }
  state.drawX = state.cursorX;
  state.drawY = state.cursorY;
  showReadout();
  return key != EscKey;
}

void EditScreen::handlePointer(const InputEvent& input) {
  const bool left = input.kind == InputEvent::Kind::LeftClick;
  if (!left && input.kind != InputEvent::Kind::RightClick) return;
  const std::optional<CellPosition> cell = smallMapCellAt(input.x, input.y);
  if (!cell) return;
  moveCursorTo(*cell);
  if (!left) editKey(state.holding ? 'D' : 'G');
}

void EditScreen::moveCursorTo(const CellPosition& cell) {
  redrawCell();
  state.drawX = state.cursorX = static_cast<std::int16_t>(cell.x);
  state.drawY = state.cursorY = static_cast<std::int16_t>(cell.y);
  showReadout();
}

void EditScreen::clampCursor() {
  if (state.zoomActive) return;
  if (state.cursorY < 1) state.cursorY = 1;
  if (state.cursorY > MapRows) state.cursorY = MapRows;
  if (state.cursorX < 1) state.cursorX = 1;
  if (state.cursorX > MapColumns) state.cursorX = MapColumns;
}

}  // namespace mapedit
