// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/edit_screen.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

constexpr int MessageX = 463;
constexpr int MessageY = 240;
constexpr std::string_view ImpossibleText = "EDITION IMPOSSIBLE !";
// Under the info frames, where the screen is black and wide enough for a longer line.
constexpr int LongMessageX = 335;
constexpr int LongMessageY = 330;
constexpr int LongMessageEraseRightX = 637 - 282;
constexpr std::uint8_t KeepHighBits = 0xF0;

// Gate, Temple, Pit and Palace: their tunnel mark may not be changed.
constexpr bool keepsTunnelMark(int icon) {
  return icon >= 5 && icon <= 8;
}

}  // namespace

int EditScreen::cursorIcon() const {
  return (mapGrid.cell(state.cursorX, state.cursorY) & TerrainMask) + 1;
}

bool EditScreen::cursorOnFixedPlace() const {
  return state.cursorX == FixedPlace.x && state.cursorY == FixedPlace.y;
}

void EditScreen::showImpossible() {
  graphics.setColour(LightMagenta);
  graphics.drawText(MessageX, MessageY, ImpossibleText);
  // The key that dismisses the message stays in the stream and is handled next.
  graphics.waitForKey();
  graphics.putImage(MessageX, MessageY, erase.eraseMessage);
  graphics.setColour(White);
}

void EditScreen::showMessage(std::string_view text) {
  graphics.setColour(LightMagenta);
  graphics.drawText(LongMessageX, LongMessageY, text);
  graphics.waitForKey();
  graphics.putImage(LongMessageX, LongMessageY, erase.eraseInfoLine);
  graphics.putImage(LongMessageEraseRightX, LongMessageY, erase.eraseInfoLine);
  graphics.setColour(White);
}

void EditScreen::changeTerrain() {
  if (isStrongholdIcon(cursorIcon()) || cursorOnFixedPlace() ||
      isFixedCharacter(state.charAtCursor)) {
    showImpossible();
    return;
  }
  for (const TerrainKey& terrain : TerrainKeys) {
    if (terrain.key != state.lastKey) continue;
    std::uint8_t& cell = mapGrid.cell(state.cursorX, state.cursorY);
    cell = static_cast<std::uint8_t>((cell & KeepHighBits) | terrain.terrainCode);
    return;
  }
}

void EditScreen::toggleTunnel() {
  if (!state.showTunnels) flipShowTunnels();
  if (keepsTunnelMark(cursorIcon())) {
    showImpossible();
    return;
  }
  mapGrid.cell(state.cursorX, state.cursorY) ^= TunnelMark;
}

void EditScreen::toggleMist() {
  if (!state.showMist) flipShowMist();
  mapGrid.cell(state.cursorX, state.cursorY) ^= MistMark;
}

}  // namespace mapedit
