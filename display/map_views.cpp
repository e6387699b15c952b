#include <array>

#include "display/views.h"

namespace mapedit {

namespace {

constexpr int SmallCell = 5;
constexpr int LargeCell = 10;
constexpr int ZoomRows = 48;
constexpr int UpKey = 72;
constexpr int DownKey = 80;
constexpr int EscKey = 27;
constexpr std::array<std::uint8_t, 3> ZoomFirstRows = {1, 33, 49};

// Gate, Temple, Pit and Palace keep their picture under the tunnel mark.
constexpr bool keepsPictureUnderTunnel(int icon) {
  return icon >= 5 && icon <= 8;
}

}  // namespace

void Views::drawMapCell(std::uint8_t cell, int x, int y, const std::array<Image, 19>& plain,
                        const std::array<Image, 19>& mist) {
  int icon = (cell & TerrainMask) + 1;
  if (state.showTunnels && (cell & TunnelMark) && !keepsPictureUnderTunnel(icon)) icon = TunnelIcon;
  if (state.showMist && (cell & MistMark)) state.mistHere = true;
  graphics.putImage(x, y, plain[icon]);
  if (state.showMist && state.mistHere) graphics.putImage(x, y, mist[icon]);
  state.mistHere = false;
}

void Views::drawFullMap() {
  state.mistHere = false;
  // A whole row of the map at a time: every cell of a redraw lies on the map.
  for (int y = 1; y <= MapRows; ++y) {
    const std::uint8_t* row = mapGrid.row(y);
    for (int x = 1; x <= MapColumns; ++x)
      drawMapCell(row[x - 1], SmallCell * (x - 1), SmallCell * (y - 1), sprites.small,
                  sprites.smallMist);
  }
}

void Views::redrawCell() {
  if (state.zoomActive) return;
  state.cursorX = state.drawX;
  state.cursorY = state.drawY;
  drawMapCell(mapGrid.cell(state.drawX, state.drawY), SmallCell * (state.drawX - 1),
              SmallCell * (state.drawY - 1), sprites.small, sprites.smallMist);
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

void Views::zoomView() {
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
    state.zoomKey = graphics.readKey();
    if (state.zoomKey == EscKey) break;
  }
  graphics.clearScreen();
  state.zoomActive = false;
  drawFullMap();
  drawInfoFrames();
}

void Views::showZoomBand() {
  const int band = (state.zoomBand >= 1 && state.zoomBand <= 3) ? state.zoomBand : 1;
  state.zoomFirstRow = ZoomFirstRows[static_cast<std::size_t>(band - 1)];
  graphics.clearScreen();
  state.mistHere = false;
  for (int k = 1; k <= ZoomRows; ++k) {
    const std::uint8_t* row = mapGrid.row(state.zoomFirstRow + k - 1);
    for (int x = 1; x <= MapColumns; ++x)
      drawMapCell(row[x - 1], LargeCell * (x - 1), LargeCell * (k - 1), sprites.large,
                  sprites.largeMist);
  }
}

}  // namespace mapedit
