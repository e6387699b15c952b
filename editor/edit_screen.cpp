// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/edit_screen.h"

#include <utility>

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
  if (!document.loaded()) {
    drawInfoFrames();
    graphics.setColour(White);
    graphics.drawText(100, 150, " NO DATA !");
    state.inFront = ScreenInFront::NoData;
    // The next key byte goes back; a file to open or a request to close is the menu's.
    while (!graphics.peekInput().isRequest())
      if (graphics.readInput().isKey()) break;
    return;
  }
  graphics.setBackColour(Black);
  drawFullMap();
  drawInfoFrames();
  state.drawX = state.cursorX = StartColumn;
  state.drawY = state.cursorY = StartRow;
  // The brush and the clipboard stay from the last visit; what was on the screen does not.
  tools.drag.reset();
  tools.selection.reset();
  tools.selectionCorner.reset();
  tools.hovering = false;
  showToolMarks();
  showReadout();
  for (;;) {
    state.inFront = ScreenInFront::EditScreen;
    const InputEvent input = graphics.readInput();
    // A drag ends before another file or a close is answered.
    if (input.isRequest()) endDrag();
    if (const auto answer = session.answer(input)) {
      showAnswer(*answer);
      showReadout();
      continue;
    }
    if (!input.isKey()) {
      handlePointer(input);
      // A pointer event that drew nothing, as a release without a drag, leaves the readout.
      if (!tools.hovering && readoutShown_ != readoutKey()) showReadout();
      continue;
    }
    if (std::exchange(tools.hovering, false)) showReadout();
    endDrag();
    const std::uint8_t key = Graphics::toUpper(input.byte);
    // The first ESC takes a selection away, the next leaves.
    if (key == EscKey && (tools.selection || tools.selectionCorner)) {
      tools.selectionCorner.reset();
      showSelection(std::nullopt);
      continue;
    }
    // A key's pass ends by drawing the readout, so it is not drawn a second time here.
    if (!editKey(key)) return;
  }
}

bool EditScreen::editKey(std::uint8_t key) {
  state.lastKey = key;
  std::optional<CellPosition> picked;
  if (key == 'T') flipShowTunnels();
  if (key == 'N') flipShowMist();
  if (key == 'W') toggleTunnel();
  if (key == 'O') toggleMist();
  if (key == 'G' && !document.hold().holding) takeCell();
  if (key == 'D') dropCell();
  if (key == 'Z') picked = zoomView(true);
  if (isTerrainKey(key)) changeTerrain();
  if (key == UndoKey) undoEdit();
  if (key == RedoKey) redoEdit();
  if (key == PlayTestKey) playTestKey();
  if (key == PickBrushKey) pickBrushAtCursor();
  if (key == DropBrushKey) setBrush({});
  if (key == SelectKey) markSelectionCorner();
  if (key == CopyKey && tools.selection) tools.clipboard.copy(document.rules(), *tools.selection);
  if (key == PasteKey) pasteClipboard();
  document.endStep();
  redrawCell();
  // What redraws the map or the panels draws over the brush's frame and the selection.
  if (key == 'Z' || key == 'T' || key == 'N' || key == 'W' || key == 'O') showToolMarks();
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

void EditScreen::showAnswer(const Session::Answer& answer) {
  if (answer.loaded) {
    graphics.clearScreen();
    drawFullMap();
    drawInfoFrames();
    state.drawX = state.cursorX;
    state.drawY = state.cursorY;
    showToolMarks();
  }
  if (!answer.message.empty()) showMessage(answer.message);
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
