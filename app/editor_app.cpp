// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_app.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// The console the original's runtime printed its reports on.
constexpr int ReportColumns = ScreenWidth / 8;
constexpr int ReportRowHeight = 8;

}  // namespace

void Editor::startUp() {
  graphics.openGraphics();
  erase.eraseInfoLine = graphics.captureImage(0, 0, 282, 8);
  erase.eraseMessage = graphics.captureImage(0, 0, 170, 8);
  erase.eraseNumber = graphics.captureImage(0, 0, 36, 8);
  erase.eraseSquare = graphics.captureImage(0, 0, 5, 5);
  initState();
  buildSprites();
}

void Editor::mainMenu() {
  std::string_view note;
  for (;;) {
    drawTitleScreen(std::exchange(note, {}));
    const InputEvent input = readMenuInput();
    if (input.isKey()) state.lastKey = Graphics::toUpper(input.byte);
    graphics.clearScreen();
    if (const auto answer = session.answer(input)) {
      note = answer->message;
      continue;
    }
    switch (state.lastKey) {
      case 'Q':
        return;
      case 'Z':
        if (state.dataLoaded) zoomView();
        break;
      case 'L':
        note = session.load();
        break;
      case 'E':
        editScreen();
        break;
      case 'S':
        if (state.dataLoaded) saveOrReport();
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
    failedSaveCode_ = 0;
    return;
  } catch (...) {
    failure = programReport();
  }
  if (snapshots.notices) *snapshots.notices << failure.line << '\n';
  failedSaveCode_ = failure.exitCode;
  showReport(failure.line);
  // Any input goes back to the menu; a file to open or a request to close is the menu's to
  // answer.
  if (!graphics.peekInput().isRequest()) graphics.readInput();
}

void Editor::showReport(std::string_view line) {
  graphics.setDrawPage(0);
  graphics.setBackColour(Black);
  graphics.clearScreen();
  graphics.setColour(LightGrey);
  for (int row = 0; !line.empty() && row * ReportRowHeight < ScreenHeight; ++row) {
    graphics.drawText(0, row * ReportRowHeight, line.substr(0, ReportColumns));
    line.remove_prefix(std::min<std::size_t>(line.size(), ReportColumns));
  }
  graphics.setColour(White);
}

int Editor::run(std::ostream& errors) {
  snapshots.notices = &errors;
  try {
    startUp();
    mainMenu();
    graphics.closeGraphics();
    return failedSaveCode_;
  } catch (const ProgramEnd& end) {
    return end.exitCode != 0 ? end.exitCode : failedSaveCode_;
  } catch (...) {
    const ProgramReport report = programReport();
    errors << report.line << '\n';
    if (graphics.isOpen()) {
      showReport(report.line);
      endedWithReport_ = true;
    }
    return report.exitCode;
  }
}

ProgramReport programReport() {
  try {
    throw;
  } catch (const ProgramEnd& end) {
    return {end.exitCode, {}};
  } catch (const FileError& error) {
    return {error.errorNumber, error.report()};
  } catch (const SnapshotRefused& refusal) {
    return {refusal.exitCode, refusal.message};
  }
}

int reportProgramEnd(std::ostream& errors) {
  const ProgramReport report = programReport();
  if (!report.line.empty()) errors << report.line << '\n';
  return report.exitCode;
}

}  // namespace mapedit
