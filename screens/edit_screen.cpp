// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

#include <utility>

namespace mapedit {

namespace {

constexpr std::uint8_t EscKey = keyOf(ScreenInFront::EditScreen, Command::BackToMenu);
constexpr int StartColumn = 5;
constexpr int StartRow = 95;

}  // namespace

Task<> EditScreen::editScreen() {
  if (!document.loaded()) {
    views.drawInfoFrames();
    graphics.setColour(White);
    graphics.drawText(100, 150, " NO DATA !");
    inFront = ScreenInFront::NoData;
    // The next key byte goes back; a file to open or a request to close is the menu's.
    while (!(co_await graphics.peekInput()).isRequest())
      if ((co_await graphics.readInput()).isKey()) break;
    co_return;
  }
  graphics.setBackColour(Black);
  views.drawFullMap();
  views.drawInfoFrames();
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
    const InputEvent input = co_await graphics.readInput();
    // A drag ends before another file or a close is answered.
    if (input.isRequest()) endDrag();
    if (const auto answer = session.answer(input)) {
      co_await showAnswer(*answer);
      showReadout();
      continue;
    }
    if (!input.isKey()) {
      co_await handlePointer(input);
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
    if (!co_await editKey(key)) co_return;
  }
}

Task<bool> EditScreen::editKey(std::uint8_t key) {
  const KeyRow* row = rowOf(ScreenInFront::EditScreen, key);
  std::optional<CellPosition> picked;
  // What redraws the map or the panels draws over the brush's frame and the selection.
  bool marksCovered = false;
  int moveX = 0;
  int moveY = 0;
  if (row) switch (row->command) {
      case Command::ShowTunnels:
        views.flipShowTunnels();
        marksCovered = true;
        break;
      case Command::ShowMist:
        views.flipShowMist();
        marksCovered = true;
        break;
      case Command::ToggleTunnel:
        co_await toggleTunnel();
        marksCovered = true;
        break;
      case Command::ToggleMist:
        toggleMist();
        marksCovered = true;
        break;
      case Command::Take:
        if (!document.hold().holding) co_await takeCell();
        break;
      case Command::Drop:
        co_await dropCell();
        break;
      case Command::Zoom:
        picked = co_await zoomIn(true);
        marksCovered = true;
        break;
      case Command::Terrain:
        co_await changeTerrain(row->terrainCode);
        break;
      case Command::Undo:
        co_await undoEdit();
        break;
      case Command::Redo:
        co_await redoEdit();
        break;
      case Command::PlayTest:
        co_await playTestKey();
        break;
      case Command::PickBrush:
        co_await pickBrushAtCursor();
        break;
      case Command::DropBrush:
        setBrush({});
        break;
      case Command::Select:
        markSelectionCorner();
        break;
      case Command::Copy:
        co_await copySelection();
        break;
      case Command::Paste:
        co_await pasteClipboard();
        break;
      case Command::Up:
        moveY = -1;
        break;
      case Command::Down:
        moveY = 1;
        break;
      case Command::Left:
        moveX = -1;
        break;
      case Command::Right:
        moveX = 1;
        break;
      default:
        break;
    }
  document.endStep();
  redrawCursorCell();
  if (marksCovered) showToolMarks();
  if (moveX != 0 || moveY != 0) {
    cursor.x += moveX;
    cursor.y += moveY;
    clampCursor();
  }
  if (picked) cursor = *picked;
  // Between the two presses of the selection key, the rectangle follows the cursor.
  if (tools.selectionCorner) showSelection(CellArea::between(*tools.selectionCorner, cursor));
  showReadout();
  co_return !row || row->command != Command::BackToMenu;
}

Task<> EditScreen::showAnswer(const Session::Answer& answer) {
  if (answer.loaded) {
    graphics.clearScreen();
    views.drawFullMap();
    views.drawInfoFrames();
    showToolMarks();
  }
  if (!answer.message.empty()) co_await showMessage(answer.message);
}

void EditScreen::moveCursorTo(const CellPosition& cell) {
  redrawCursorCell();
  cursor = cell;
  showReadout();
}

Task<std::optional<CellPosition>> EditScreen::zoomIn(bool pickCells) {
  const std::optional<CellPosition> picked = co_await zoomView.run(pickCells);
  views.drawFullMap();
  views.drawInfoFrames();
  co_return picked;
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
  if (!zoomView.state.active) views.drawCursor(cursor);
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
