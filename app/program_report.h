// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "display/graphics.h"

namespace mapedit {

// How a run ends on the exception being handled: the line to report (empty for none) and the
// exit code; any other exception goes on.
struct ProgramReport {
  int exitCode = 0;
  std::string line;
};
ProgramReport programReport();

// In a handler: how run() ends on the exception being handled, a file error's report or a
// refused snapshot's reason on `errors`, and the exit code; any other exception goes on.
int reportProgramEnd(std::ostream& errors);

// A report on the cleared page 0, from its top left corner, where the original's runtime
// printed it on the console.
void showReport(Graphics& graphics, std::string_view line);

// How the run stands to end: the code of a save that failed while the run went on, and whether
// it ended on a report that page 0 shows.
class RunOutcome {
 public:
  void saveSucceeded() { failedSave_ = 0; }
  void saveFailed(int code) { failedSave_ = code; }
  // The exit code of an end with `code`: one that ends well (Q, a close, the end of the input)
  // takes that of the last save when it failed, so that scripts still see the failure.
  int exitCode(int code) const { return code != 0 ? code : failedSave_; }

  void reportShown() { reportShown_ = true; }
  bool endedWithReport() const { return reportShown_; }

 private:
  int failedSave_ = 0;
  bool reportShown_ = false;
};

}  // namespace mapedit
