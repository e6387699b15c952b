// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>

#include "display/views.h"

namespace mapedit {

namespace {

constexpr int SmallCell = SmallCellSize;
constexpr int LargeCell = LargeCellSize;
constexpr int ZoomRows = 48;
constexpr int UpKey = 72;
constexpr int DownKey = 80;
constexpr int EscKey = 27;
constexpr std::array<std::uint8_t, 3> ZoomFirstRows = {1, 33, 49};

static_assert(SmallCell * MapColumns <= ScreenWidth && SmallCell * MapRows <= ScreenHeight,
              "the small map lies inside the screen");
static_assert(LargeCell * MapColumns == ScreenWidth && LargeCell * ZoomRows == ScreenHeight,
              "a zoom band covers the screen");

}  // namespace

void Views::drawFullMap() {
  drawMapRows(1, MapRows);
}

void Views::drawMapRows(int firstRow, int rows) {
  renderer.drawSmallRowsInPlace(graphics, block_, mapFlags, firstRow, rows);
}

void Views::drawCursor(CellPosition at) {
  const int left = SmallCell * (at.x - 1);
  const int top = SmallCell * (at.y - 1);
  graphics.setColour(LightMagenta);
  graphics.drawRectangle(left, top, left + 4, top + 4);
  graphics.setColour(White);
  graphics.drawRectangle(left + 1, top + 1, left + 3, top + 3);
}

void Views::flipShowTunnels() {
  mapFlags.showTunnels = !mapFlags.showTunnels;
  drawFullMap();
}

void Views::flipShowMist() {
  mapFlags.showMist = !mapFlags.showMist;
  drawFullMap();
}

std::optional<CellPosition> Views::smallMapCellAt(int x, int y) {
  if (x < 0 || y < 0 || x >= SmallCell * MapColumns || y >= SmallCell * MapRows)
    return std::nullopt;
  return CellPosition{x / SmallCell + 1, y / SmallCell + 1};
}

std::uint8_t Views::readZoomKey(bool pickCells, std::optional<CellPosition>& picked) {
  for (;;) {
    // A file to open or a request to close leaves the view for the screen behind it.
    if (graphics.peekInput().isRequest()) return EscKey;
    const InputEvent input = graphics.readInput();
    switch (input.kind) {
      case InputEvent::Kind::Key:
        return input.byte;
      case InputEvent::Kind::WheelUp:
        return UpKey;
      case InputEvent::Kind::WheelDown:
        return DownKey;
      case InputEvent::Kind::Press:
        if (!pickCells || input.button != InputEvent::Button::Left) break;
        picked = CellPosition{input.x / LargeCell + 1, zoom.firstRow + input.y / LargeCell};
        return EscKey;
      case InputEvent::Kind::Move:
      case InputEvent::Kind::Release:
      case InputEvent::Kind::OpenFile:
      case InputEvent::Kind::Close:
        break;
    }
  }
}

std::optional<CellPosition> Views::zoomView(bool pickCells) {
  std::optional<CellPosition> picked;
  graphics.setBackColour(Black);
  zoom.active = true;
  zoom.band = 1;
  zoom.key = UpKey;
  for (;;) {
    if (zoom.key == UpKey) {
      zoom.band = zoom.band == 1 ? 3 : zoom.band - 1;
      showZoomBand();
    }
    if (zoom.key == DownKey) {
      zoom.band = zoom.band == 3 ? 1 : zoom.band + 1;
      showZoomBand();
    }
    inFront = ScreenInFront::ZoomView;
    zoom.key = readZoomKey(pickCells, picked);
    if (zoom.key == EscKey) break;
  }
  graphics.clearScreen();
  zoom.active = false;
  drawFullMap();
  drawInfoFrames();
  return picked;
}

void Views::showZoomBand() {
  const int band = (zoom.band >= 1 && zoom.band <= 3) ? zoom.band : 1;
  zoom.firstRow = ZoomFirstRows[static_cast<std::size_t>(band - 1)];
  // A band of pieces covers the whole screen, so nothing of the old picture needs clearing.
  if (!renderer.coversRows()) graphics.clearScreen();
  renderer.drawLargeRows(graphics, block_, mapFlags, zoom.firstRow, ZoomRows);
}

}  // namespace mapedit
