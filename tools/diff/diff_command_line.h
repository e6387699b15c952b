// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "program_support/command_line.h"

namespace mapedit {

// Exit codes of mapedit-diff, as diff's.
enum DiffExitCode : int {
  BlocksEqualExitCode = 0,
  BlocksDifferExitCode = 1,
  DiffTroubleExitCode = 2,
};

// What mapedit-diff was asked to do.
struct DiffCommandLine {
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;  // as CommandLine's
  bool json = false;
  std::vector<std::string> files;  // OLD NEW
};

// Options may come anywhere, as scanCommandLine reads them. Anything but two names is a wrong
// command line.
DiffCommandLine parseDiffCommandLine(int argc, const char* const* argv);

std::string diffUsageLine();
std::string diffHelpText();

// Answers --help, --version and a wrong command line, and gives the exit code; nothing when the
// files are to be compared.
std::optional<int> answerDiffWithoutRunning(const DiffCommandLine& line, std::ostream& out,
                                            std::ostream& errors);

}  // namespace mapedit
