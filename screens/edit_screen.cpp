// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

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
    inFront = ScreenInFront::NoData;
    // The next key byte goes back; a file to open or a request to close is the menu's.
    while (!graphics.peekInput().isRequest())
      if (graphics.readInput().isKey()) break;
    return;
  }
  graphics.setBackColour(Black);
  drawFullMap();
  drawInfoFrames();
  cursor = {StartColumn, StartRow};
  // The brush and the clipboard stay from the last visit; what was on the screen does not.
  tools.drag.reset();
  tools.selection.reset();
  tools.selectionCorner.reset();
  tools.hovering = false;
  showToolMarks();
  showReadout();
  for (;;) {
    inFront = ScreenInFront::EditScreen;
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
  std::optional<CellPosition> picked;
  if (key == 'T') flipShowTunnels();
  if (key == 'N') flipShowMist();
  if (key == 'W') toggleTunnel();
  if (key == 'O') toggleMist();
  if (key == 'G' && !document.hold().holding) takeCell();
  if (key == 'D') dropCell();
  if (key == 'Z') picked = zoomIn(true);
  if (isTerrainKey(key)) changeTerrain(key);
  if (key == UndoKey) undoEdit();
  if (key == RedoKey) redoEdit();
  if (key == PlayTestKey) playTestKey();
  if (key == PickBrushKey) pickBrushAtCursor();
  if (key == DropBrushKey) setBrush({});
  if (key == SelectKey) markSelectionCorner();
  if (key == CopyKey && tools.selection) tools.clipboard.copy(document.rules(), *tools.selection);
  if (key == PasteKey) pasteClipboard();
  document.endStep();
  redrawCursorCell();
  // What redraws the map or the panels draws over the brush's frame and the selection.
  if (key == 'Z' || key == 'T' || key == 'N' || key == 'W' || key == 'O') showToolMarks();
  switch (key) {
    case 'H':
      --cursor.y;
      clampCursor();
      break;
    case 'P':
      ++cursor.y;
      clampCursor();
      break;
    case 'K':
      --cursor.x;
      clampCursor();
      break;
    case 'M':
      ++cursor.x;
      clampCursor();
      break;
    default:
      break;
  }
  if (picked) cursor = *picked;
  showReadout();
  return key != EscKey;
}

void EditScreen::showAnswer(const Session::Answer& answer) {
  if (answer.loaded) {
    graphics.clearScreen();
    drawFullMap();
    drawInfoFrames();
    showToolMarks();
  }
  if (!answer.message.empty()) showMessage(answer.message);
}

void EditScreen::moveCursorTo(const CellPosition& cell) {
  redrawCursorCell();
  cursor = cell;
  showReadout();
}

std::optional<CellPosition> EditScreen::zoomIn(bool pickCells) {
  const std::optional<CellPosition> picked = zoomView.run(pickCells);
  drawFullMap();
  drawInfoFrames();
  return picked;
}

void EditScreen::redrawCursorCell() {
  if (!zoomView.state.active) redrawMapCell(cursor);
}

void EditScreen::clampCursor() {
  if (zoomView.state.active) return;
  if (cursor.y < 1) cursor.y = 1;
  if (cursor.y > MapRows) cursor.y = MapRows;
  if (cursor.x < 1) cursor.x = 1;
  if (cursor.x > MapColumns) cursor.x = MapColumns;
}

void EditScreen::showReadout() {
  ReadoutKey key = readoutKey();
  showReadoutOf(cursorCell());
  if (!zoomView.state.active) drawCursor(cursor);
  // Drawn again, it would take the colour it leaves.
  key.drawCount = graphics.screen().drawCount();
  readoutShown_.reset();
  if (graphics.colour() == key.colour) readoutShown_ = key;
}

EditScreen::ReadoutKey EditScreen::readoutKey() const {
  const CellPosition at = cursorCell();
  return {graphics.screen().drawCount(),
          at,
          document.cell(at),
          document.hold().holding,
          zoomView.state.active,
          graphics.colour(),
          graphics.drawPage()};
}

void EditScreen::showReadoutOf(CellPosition at) {
  if (!zoomView.state.active) readout.show(at);
}

}  // namespace mapedit
