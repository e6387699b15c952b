// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_app.h"

#include <cstdlib>
#include <ostream>

#include "app/config.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"

namespace mapedit {

void Editor::startUp() {
  graphics.openGraphics();
  erase.eraseInfoLine = graphics.captureImage(0, 0, 282, 8);
  erase.eraseMessage = graphics.captureImage(0, 0, 170, 8);
  erase.eraseNumber = graphics.captureImage(0, 0, 36, 8);
  erase.eraseSquare = graphics.captureImage(0, 0, 5, 5);
  document.reset();
  mapFlags = {};
  zoomView.state = {};
  inFront = ScreenInFront::MainMenu;
  views.buildSprites();
  playTest.configuredEmulator = [] { return Config::read().value("emulator"); };
  playTest.configFile = Config::path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void Editor::mainMenu() {
  for (;;) {
    switch (title.nextCommand()) {
      case Command::Quit:
        return;
      case Command::Zoom:
        if (document.loaded()) edit.zoomIn();
        break;
      case Command::Load:
        if (const std::string_view message = session.load(); !message.empty())
          title.showMessage(message);
        break;
      case Command::Edit:
        edit.editScreen();
        break;
      case Command::Save:
        if (document.loaded()) saveOrReport();
        break;
      case Command::PlayTest:
        if (document.loaded())
          title.showMessage(playTest.start(document.block, document.snapshots));
        break;
      default:
        break;
    }
  }
}

void Editor::saveOrReport() {
  ProgramReport failure;
  try {
    session.save();
    outcome_.saveSucceeded();
    return;
  } catch (...) {
    failure = programReport();
  }
  if (document.snapshots.notices)
    *document.snapshots.notices << escapedForLine(failure.line) << '\n';
  outcome_.saveFailed(failure.exitCode);
  showReport(graphics, failure.line);
  // Any input goes back to the menu; a file to open or a request to close is the menu's to
  // answer.
  if (!graphics.peekInput().isRequest()) graphics.readInput();
}

int Editor::run(std::ostream& errors) {
  document.snapshots.notices = &errors;
  try {
    startUp();
    mainMenu();
    session.keepUnsavedWork();
    graphics.closeGraphics();
    return outcome_.exitCode(0);
  } catch (const ProgramEnd& end) {
    session.keepUnsavedWork();
    return outcome_.exitCode(end.exitCode);
  } catch (...) {
    const ProgramReport report = programReport();
    session.keepUnsavedWork();
    errors << escapedForLine(report.line) << '\n';
    if (graphics.isOpen()) {
      showReport(graphics, report.line);
      outcome_.reportShown();
    }
    return report.exitCode;
  }
}

}  // namespace mapedit
