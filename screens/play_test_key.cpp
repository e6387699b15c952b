// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

#include <string>
#include <string_view>
#include <vector>

namespace mapedit {

namespace {

// The empty frame under the coordinates, and the black below it for a longer line.
constexpr int MessageLeft = 335;
constexpr int MessageTop = 310;
constexpr int MessageRight = 636;
constexpr int MessagePitch = 10;
constexpr int CharacterWidth = 8;
constexpr int AreaTop = 307;
constexpr std::size_t Width = (MessageRight - MessageLeft) / CharacterWidth;

// The rows of a message: broken where it has a line break, else at the last blank that keeps
// a row within the frame, else (a word longer than a row) inside the word.
std::vector<std::string> messageLines(std::string_view message) {
  std::vector<std::string> lines;
  while (!message.empty()) {
    std::size_t end = std::min(message.find('\n'), message.size());
    std::size_t next = end + 1;
    if (end > Width) {
      const std::size_t blank = message.substr(0, Width + 1).rfind(' ');
      end = blank != std::string_view::npos && blank > 0 ? blank : Width;
      next = blank != std::string_view::npos && blank > 0 ? blank + 1 : Width;
    }
    lines.emplace_back(message.substr(0, end));
    message.remove_prefix(std::min(next, message.size()));
  }
  return lines;
}

}  // namespace

Task<> EditScreen::playTestKey() {
  const std::string message = playTest.start(document.block, document.snapshots);
  const Image under =
      graphics.captureImage(MessageLeft - 4, AreaTop, MessageRight, graphics.maxY());
  graphics.setColour(LightMagenta);
  int y = MessageTop;
  for (const std::string& line : messageLines(message)) {
    if (y + 8 > graphics.maxY()) break;
    graphics.drawText(MessageLeft, y, line);
    y += MessagePitch + (y == MessageTop ? 10 : 0);
  }
  // The key that dismisses the message stays in the stream and is handled next.
  co_await graphics.waitForKey();
  graphics.putImage(MessageLeft - 4, AreaTop, under);
  graphics.setColour(White);
}

}  // namespace mapedit
