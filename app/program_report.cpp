// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_report.h"

#include <algorithm>
#include <ostream>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// The console the original's runtime printed its reports on: 80 columns of 8-pixel rows.
constexpr int ReportColumns = ScreenWidth / 8;
constexpr int ReportRowHeight = 8;

}  // namespace

ProgramReport programReport() {
  try {
    // Throws the exception being handled once more so that its type picks the handler. Outside a
    // handler there is nothing to rethrow, and the program would terminate.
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
  if (!report.line.empty()) errors << escapedForLine(report.line) << '\n';
  return report.exitCode;
}

void showReport(Graphics& graphics, std::string_view line) {
  // Puts the report on page 0 whichever page was being drawn to.
  graphics.setDrawPage(0);
  graphics.setBackColour(Black);
  graphics.clearScreen();
  graphics.setColour(LightGrey);
  // A line of 200 characters fills rows of 80, 80 and 40. What would start below the screen's
  // bottom edge is dropped, and an empty line leaves the page blank.
  for (int row = 0; !line.empty() && row * ReportRowHeight < ScreenHeight; ++row) {
    graphics.drawText(0, row * ReportRowHeight, line.substr(0, ReportColumns));
    line.remove_prefix(std::min<std::size_t>(line.size(), ReportColumns));
  }
  graphics.setColour(White);
}

}  // namespace mapedit
