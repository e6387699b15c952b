// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "screens/edit_screen.h"

namespace mapedit {

namespace {

// The message area's second line, under the first that showMessage draws.
constexpr int LongMessageX = 335;
constexpr int SecondLineY = 342;
constexpr int EraseRightX = 637 - 282;

}  // namespace

Task<> EditScreen::showRefusal(const RefusalReport& report) {
  // A report without a reason to name falls back to the general message.
  if (report.count == 0) {
    co_await showImpossible();
    co_return;
  }
  const ReasonLines lines = reasonLines(report);
  graphics.setColour(LightMagenta);
  // Drawn before showMessage, which waits for input; drawn after it, this line would appear only
  // once the message was dismissed.
  graphics.drawText(LongMessageX, SecondLineY, lines.count);
  co_await showMessage(lines.why);
  // The same image is put down twice, the second time 20 pixels further right, to cover a longer
  // line.
  graphics.putImage(LongMessageX, SecondLineY, erase.eraseInfoLine);
  graphics.putImage(EraseRightX, SecondLineY, erase.eraseInfoLine);
}

Task<> EditScreen::copySelection() {
  // Leaves the clipboard as it was.
  if (!tools.selection) {
    co_await showMessage("NOTHING SELECTED - V MARKS CORNERS");
    co_return;
  }
  tools.clipboard.copy(document.rules(), *tools.selection);
  co_await showMessage("COPIED " + std::to_string(tools.selection->width()) + " X " +
                       std::to_string(tools.selection->height()) + " CELLS - CTRL+V PASTES");
}

}  // namespace mapedit
