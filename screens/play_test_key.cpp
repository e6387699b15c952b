// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

// The empty frame under the coordinates, and the black below it for a longer line.
constexpr int MessageLeft = 335;
constexpr int MessageTop = 310;
constexpr int MessageRight = 636;
constexpr int MessagePitch = 10;
constexpr int CharacterWidth = 8;
constexpr int AreaTop = 307;

}  // namespace

void EditScreen::playTestKey() {
  const std::string message = playTest.start(document.block, document.snapshots);
  const Image under =
      graphics.captureImage(MessageLeft - 4, AreaTop, MessageRight, graphics.maxY());
  constexpr std::size_t Width = (MessageRight - MessageLeft) / CharacterWidth;
  graphics.setColour(LightMagenta);
  int y = MessageTop;
  for (std::size_t at = 0; at < message.size() && y + 8 <= graphics.maxY();
       at += Width, y += MessagePitch + (y == MessageTop ? 10 : 0))
    graphics.drawText(MessageLeft, y, std::string_view(message).substr(at, Width));
  // The key that dismisses the message stays in the stream and is handled next.
  graphics.waitForKey();
  graphics.putImage(MessageLeft - 4, AreaTop, under);
  graphics.setColour(White);
}

}  // namespace mapedit
