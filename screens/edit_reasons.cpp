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

void EditScreen::showRefusal(const RefusalReport& report) {
  if (report.count == 0) {
    showImpossible();
    return;
  }
  const ReasonLines lines = reasonLines(report);
  graphics.setColour(LightMagenta);
  graphics.drawText(LongMessageX, SecondLineY, lines.count);
  showMessage(lines.why);
  graphics.putImage(LongMessageX, SecondLineY, erase.eraseInfoLine);
  graphics.putImage(EraseRightX, SecondLineY, erase.eraseInfoLine);
}

void EditScreen::copySelection() {
  if (!tools.selection) {
    showMessage("NOTHING SELECTED - V MARKS CORNERS");
    return;
  }
  tools.clipboard.copy(document.rules(), *tools.selection);
  showMessage("COPIED " + std::to_string(tools.selection->width()) + " X " +
              std::to_string(tools.selection->height()) + " CELLS - CTRL+V PASTES");
}

}  // namespace mapedit
