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
static_assert(2 * SmallCell == PieceWidth && LargeCell == PieceWidth);

// Gate, Temple, Pit and Palace keep their picture under the tunnel mark.
constexpr bool keepsPictureUnderTunnel(int icon) {
  return icon >= 5 && icon <= 8;
}

using Sprites = std::array<Image, 19>;

// One band of pixel rows per map row, rows firstRow.. (1-based) where the small map has them.
void drawSmallRows(Views& views, int firstRow, int rows) {
  const MapPieces::Lookup& lookup =
      views.mapPieces.lookup(views.state.showTunnels, views.state.showMist);
  views.graphics.putPieceBands(0, SmallCell * (firstRow - 1), MapColumns / 2, rows,
                               MapPieces::SmallRows,
                               PieceSource{lookup.smallLeft.data(), lookup.smallRight.data(),
                                           views.mapRow(firstRow), MapColumns});
}

void drawLargeRows(Views& views, int firstRow, int rows) {
  const MapPieces::Lookup& lookup =
      views.mapPieces.lookup(views.state.showTunnels, views.state.showMist);
  views.graphics.putPieceBands(
      0, 0, MapColumns, rows, MapPieces::LargeRows,
      PieceSource{lookup.large.data(), nullptr, views.mapRow(firstRow), MapColumns});
}

// Without the pieces (no sprites of the views' sizes yet): a put per cell, from pixel row top.
void putCells(Views& views, int firstRow, int rows, int top, int size, const Sprites& plain,
              const Sprites& mist) {
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* row = views.mapRow(firstRow + k);
    for (int x = 0; x < MapColumns; ++x) {
      const CellPicture picture = cellPicture(row[x], views.state);
      views.graphics.putImage(size * x, top + size * k, plain[picture.icon]);
      if (picture.mist) views.graphics.putImage(size * x, top + size * k, mist[picture.icon]);
    }
  }
}

}  // namespace

CellPicture cellPicture(std::uint8_t cell, const EditorState& state) {
  int icon = (cell & TerrainMask) + 1;
  if (state.showTunnels && (cell & TunnelMark) && !keepsPictureUnderTunnel(icon)) icon = TunnelIcon;
  return {icon, state.showMist && (cell & MistMark) != 0};
}

void Views::drawMapCell(std::uint8_t cell, int x, int y) {
  const CellPicture picture = cellPicture(cell, state);
  graphics.putImage(x, y, sprites.small[picture.icon]);
  if (picture.mist) graphics.putImage(x, y, sprites.smallMist[picture.icon]);
}

void Views::drawFullMap() {
  // The rule keeps the working flag of a cell in its result: the field stays false.
  state.mistHere = false;
  drawMapRows(1, MapRows);
}

void Views::drawMapRows(int firstRow, int rows) {
  if (mapPieces.empty())
    putCells(*this, firstRow, rows, SmallCell * (firstRow - 1), SmallCell, sprites.small,
             sprites.smallMist);
  else
    drawSmallRows(*this, firstRow, rows);
}

void Views::redrawCell() {
  if (state.zoomActive) return;
  state.cursorX = state.drawX;
  state.cursorY = state.drawY;
  state.mistHere = false;
  drawMapCell(mapCell(state.drawX, state.drawY), SmallCell * (state.drawX - 1),
              SmallCell * (state.drawY - 1));
}

void Views::drawCursor() {
  const int left = SmallCell * (state.cursorX - 1);
  const int top = SmallCell * (state.cursorY - 1);
  graphics.setColour(LightMagenta);
  graphics.drawRectangle(left, top, left + 4, top + 4);
  graphics.setColour(White);
  graphics.drawRectangle(left + 1, top + 1, left + 3, top + 3);
}

void Views::flipShowTunnels() {
  state.showTunnels = !state.showTunnels;
  drawFullMap();
}

void Views::flipShowMist() {
  state.showMist = !state.showMist;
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
        picked = CellPosition{input.x / LargeCell + 1, state.zoomFirstRow + input.y / LargeCell};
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
  state.zoomActive = true;
  state.zoomBand = 1;
  state.zoomKey = UpKey;
  for (;;) {
    if (state.zoomKey == UpKey) {
      state.zoomBand = state.zoomBand == 1 ? 3 : state.zoomBand - 1;
      showZoomBand();
    }
    if (state.zoomKey == DownKey) {
      state.zoomBand = state.zoomBand == 3 ? 1 : state.zoomBand + 1;
      showZoomBand();
    }
    state.inFront = ScreenInFront::ZoomView;
    state.zoomKey = readZoomKey(pickCells, picked);
    if (state.zoomKey == EscKey) break;
  }
  graphics.clearScreen();
  state.zoomActive = false;
  drawFullMap();
  drawInfoFrames();
  return picked;
}

void Views::showZoomBand() {
  const int band = (state.zoomBand >= 1 && state.zoomBand <= 3) ? state.zoomBand : 1;
  state.zoomFirstRow = ZoomFirstRows[static_cast<std::size_t>(band - 1)];
  state.mistHere = false;
  if (mapPieces.empty()) {
    graphics.clearScreen();
    putCells(*this, state.zoomFirstRow, ZoomRows, 0, LargeCell, sprites.large, sprites.largeMist);
  } else {
    // The band covers the whole screen, so nothing of the old picture needs clearing.
    drawLargeRows(*this, state.zoomFirstRow, ZoomRows);
  }
}

}  // namespace mapedit
