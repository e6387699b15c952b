// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_app.h"

#include <cstdlib>
#include <ostream>

#include "app/config.h"
#include "display/run_blocking.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"

namespace mapedit {

// Runs the editor as one coroutine that the host feeds with input events. start() enters
// runToEnd(), which starts up, stays in mainMenu() until the user quits, keeps unsaved work and
// yields the exit code; exceptions that leave the menu are turned into an exit code there too. A
// failed save is handled earlier, in saveOrReport(), so the menu goes on. The erase images are
// captured before the sprites are built.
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
  // The settings are read when this is called, not at start-up.
  playTest.configuredEmulator = [] { return Config::read().value("emulator"); };
  playTest.configFile = Config::path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

Task<> Editor::mainMenu() {
  for (;;) {
    switch (co_await title.nextCommand()) {
      case Command::Quit:
        co_return;
      case Command::Zoom:
        if (document.loaded()) co_await edit.zoomIn();
        break;
      case Command::Load:
        if (const std::string_view message = session.load(); !message.empty())
          co_await title.showMessage(message);
        break;
      case Command::Edit:
        co_await edit.editScreen();
        break;
      case Command::Save:
        if (document.loaded()) co_await saveOrReport();
        break;
      case Command::PlayTest:
        if (document.loaded())
          co_await title.showMessage(playTest.start(document.block, document.snapshots));
        break;
      default:
        break;
    }
  }
}

Task<> Editor::saveOrReport() {
  // A handler cannot contain co_await, so the report is filled in there and shown after it.
  // programReport() needs the exception still being handled.
  ProgramReport failure;
  try {
    session.save();
    outcome_.saveSucceeded();
    co_return;
  } catch (...) {
    failure = programReport();
  }
  if (document.snapshots.notices)
    *document.snapshots.notices << escapedForLine(failure.line) << '\n';
  outcome_.saveFailed(failure.exitCode);
  showReport(graphics, failure.line);
  // Any input goes back to the menu; a file to open or a request to close is the menu's to
  // answer.
  if (!(co_await graphics.peekInput()).isRequest()) co_await graphics.readInput();
}

int Editor::run(std::ostream& errors) {
  start(errors);
  while (!finished()) {
    // Stays null when the input simply ends, which endInput() takes as a plain end.
    std::exception_ptr failure;
    if (const std::optional<InputEvent> next = nextFromHost(graphics, failure))
      handle(*next);
    else
      endInput(failure);
  }
  return exitCode();
}

void Editor::start(std::ostream& errors) {
  // The task is kept in a member because it is resumed by later events; `errors` is held by
  // reference and must outlive the run.
  run_ = runToEnd(errors);
  run_.start();
}

Task<int> Editor::runToEnd(std::ostream& errors) {
  document.snapshots.notices = &errors;
  try {
    startUp();
    co_await mainMenu();
    session.keepUnsavedWork();
    graphics.closeGraphics();
    // After a save that failed with code 2, quitting returns 2; a later good save makes it 0
    // again.
    co_return outcome_.exitCode(0);
  } catch (const ProgramEnd& end) {
    session.keepUnsavedWork();
    co_return outcome_.exitCode(end.exitCode);
  } catch (...) {
    const ProgramReport report = programReport();
    session.keepUnsavedWork();
    errors << escapedForLine(report.line) << '\n';
    // The exception may come before the graphics are open, and then the line on `errors` is the
    // only report.
    if (graphics.isOpen()) {
      showReport(graphics, report.line);
      outcome_.reportShown();
    }
    co_return report.exitCode;
  }
}

}  // namespace mapedit
