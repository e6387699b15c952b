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
    graphics.readKey();
    return;
  }
  graphics.setBackColour(Black);
  drawFullMap();
  drawInfoFrames();
  state.drawX = state.cursorX = StartColumn;
  state.drawY = state.cursorY = StartRow;
  for (;;) {
    showReadout();
    state.lastKey = Graphics::toUpper(graphics.readKey());
    const std::uint8_t key = state.lastKey;
    if (key == 'T') flipShowTunnels();
    if (key == 'N') flipShowMist();
    if (key == 'W') toggleTunnel();
    if (key == 'O') toggleMist();
    if (key == 'G' && !state.holding) takeCell();
    if (key == 'D') dropCell();
    if (key == 'Z') zoomView();
    if (isTerrainKey(key)) changeTerrain();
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
    state.drawX = state.cursorX;
    state.drawY = state.cursorY;
    showReadout();
    if (key == EscKey) return;
  }
}

void EditScreen::clampCursor() {
  if (state.zoomActive) return;
  if (state.cursorY < 1) state.cursorY = 1;
  if (state.cursorY > MapRows) state.cursorY = MapRows;
  if (state.cursorX < 1) state.cursorX = 1;
  if (state.cursorX > MapColumns) state.cursorX = MapColumns;
}

}  // namespace mapedit
