// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/zoom_view.h"

#include <array>

#include "editor/keymap.h"

namespace mapedit {

namespace {

// Shows the map in bands that fill the screen, one at a time, until a key leads back to the menu.
// The loop in run turns each key byte into a command, moves the band and has showBand draw it.
// Wheel turns and picked cells reach it from readKey as key bytes, so it deals with keys alone.
constexpr int LargeCell = LargeCellSize;
constexpr int ZoomRows = 48;
constexpr std::uint8_t UpKey = keyOf(ScreenInFront::ZoomView, Command::BandUp);
constexpr std::uint8_t DownKey = keyOf(ScreenInFront::ZoomView, Command::BandDown);
constexpr std::uint8_t EscKey = keyOf(ScreenInFront::ZoomView, Command::BackToMenu);
// The bands overlap: they cover rows 1 to 48, 33 to 80 and 49 to 96.
constexpr std::array<std::uint8_t, 3> ZoomFirstRows = {1, 33, 49};

static_assert(LargeCell * MapColumns == ScreenWidth && LargeCell * ZoomRows == ScreenHeight,
              "a zoom band covers the screen");

}  // namespace

Task<std::uint8_t> ZoomView::readKey(bool pickCells, std::optional<CellPosition>& picked) {
  for (;;) {
    // A file to open or a request to close leaves the view for the screen behind it.
    if ((co_await graphics_.peekInput()).isRequest()) co_return EscKey;
    const InputEvent input = co_await graphics_.readInput();
    switch (input.kind) {
      case InputEvent::Kind::Key:
        co_return input.byte;
      case InputEvent::Kind::WheelUp:
        co_return UpKey;
      case InputEvent::Kind::WheelDown:
        co_return DownKey;
      case InputEvent::Kind::Press:
        if (!pickCells || input.button != InputEvent::Button::Left) break;
        // At 10 pixels a cell with first row 33, a click at (125, 37) gives column 13, row 36.
        picked = CellPosition{input.x / LargeCell + 1, state.firstRow + input.y / LargeCell};
        co_return EscKey;
      case InputEvent::Kind::Move:
      case InputEvent::Kind::Release:
      case InputEvent::Kind::OpenFile:
      case InputEvent::Kind::Close:
        break;
    }
  }
}

Task<std::optional<CellPosition>> ZoomView::run(bool pickCells) {
  std::optional<CellPosition> picked;
  graphics_.setBackColour(Black);
  state.active = true;
  state.band = 1;
  state.key = UpKey;
  // Starting with BandUp from band 1 wraps to 3, so the view opens on rows 49 to 96. A key without
  // a command changes nothing and the loop reads on.
  for (std::optional<Command> command = Command::BandUp; command != Command::BackToMenu;) {
    if (command == Command::BandUp) {
      state.band = state.band == 1 ? 3 : state.band - 1;
      showBand();
    }
    if (command == Command::BandDown) {
      state.band = state.band == 3 ? 1 : state.band + 1;
      showBand();
    }
    inFront_ = ScreenInFront::ZoomView;
    state.key = co_await readKey(pickCells, picked);
    command = commandOf(ScreenInFront::ZoomView, state.key);
  }
  graphics_.clearScreen();
  state.active = false;
  co_return picked;
}

void ZoomView::showBand() {
  // `state` is public, so a band outside 1 to 3 is drawn as the first rather than indexing past
  // the table.
  const int band = (state.band >= 1 && state.band <= 3) ? state.band : 1;
  state.firstRow = ZoomFirstRows[static_cast<std::size_t>(band - 1)];
  // A band of pieces covers the whole screen, so nothing of the old picture needs clearing.
  if (!renderer_.coversRows()) graphics_.clearScreen();
  renderer_.drawLargeRows(graphics_, block_, flags_, state.firstRow, ZoomRows);
}

}  // namespace mapedit
