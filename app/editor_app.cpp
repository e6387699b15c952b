// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_app.h"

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
  initState();
  buildSprites();
  playTest.configuredEmulator = [] { return Config::read().value("emulator"); };
}

void Editor::mainMenu() {
  for (;;) {
    drawTitleScreen();
    state.inFront = ScreenInFront::MainMenu;
    state.lastKey = Graphics::toUpper(readMenuKey());
    graphics.clearScreen();
    switch (state.lastKey) {
      case 'Q':
        return;
      case 'Z':
        if (state.dataLoaded) zoomView();
        break;
      case 'L':
        loadSnapshot();
        // The history belongs to the data the load replaced.
        undoLog.clear();
        break;
      case 'E':
        editScreen();
        break;
      case 'S':
        if (state.dataLoaded) saveSnapshot();
        break;
      case PlayTestKey:
        if (state.dataLoaded) showMenuMessage(playTest.start(gameBlock, snapshots));
        break;
      default:
        break;
    }
  }
}

int Editor::run(std::ostream& errors) {
  snapshots.notices = &errors;
  try {
    startUp();
    mainMenu();
    graphics.closeGraphics();
    return 0;
  } catch (...) {
    return reportProgramEnd(errors);
  }
}

int reportProgramEnd(std::ostream& errors) {
  try {
    throw;
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const FileError& error) {
    errors << escapedForLine(error.report()) << '\n';
    return error.errorNumber;
  } catch (const SnapshotRefused& refusal) {
    errors << escapedForLine(refusal.message) << '\n';
    return refusal.exitCode;
  }
}

}  // namespace mapedit
