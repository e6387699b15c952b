// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/tables.h"
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

constexpr int MessageX = 463;
constexpr int MessageY = 240;
constexpr std::string_view ImpossibleText = "EDITION IMPOSSIBLE !";
// Under the info frames, where the screen is black and wide enough for a longer line.
constexpr int LongMessageX = 335;
constexpr int LongMessageY = 330;
constexpr int LongMessageEraseRightX = 637 - 282;

}  // namespace

CellPosition EditScreen::cursorCell() const {
  return cursor;
}

Task<> EditScreen::showImpossible() {
  graphics.setColour(LightMagenta);
  graphics.drawText(MessageX, MessageY, ImpossibleText);
  // The key that dismisses the message stays in the stream and is handled next.
  co_await graphics.waitForKey();
  graphics.putImage(MessageX, MessageY, erase.eraseMessage);
  graphics.setColour(White);
}

Task<> EditScreen::showMessage(std::string_view text) {
  graphics.setColour(LightMagenta);
  graphics.drawText(LongMessageX, LongMessageY, text);
  co_await graphics.waitForKey();
  graphics.putImage(LongMessageX, LongMessageY, erase.eraseInfoLine);
  graphics.putImage(LongMessageEraseRightX, LongMessageY, erase.eraseInfoLine);
  graphics.setColour(White);
}

Task<> EditScreen::changeTerrain(std::uint8_t terrainCode) {
  const Change change = document.setTerrain(cursorCell(), terrainCode);
  showChange(change);
  if (!change.allowed) co_await showImpossible();
}

Task<> EditScreen::toggleTunnel() {
  if (!mapFlags.showTunnels) views.flipShowTunnels();
  const Change change = document.flipMark(cursorCell(), TunnelMark);
  showChange(change);
  if (!change.allowed) co_await showImpossible();
}

void EditScreen::toggleMist() {
  if (!mapFlags.showMist) views.flipShowMist();
  showChange(document.flipMark(cursorCell(), MistMark));
}

}  // namespace mapedit
