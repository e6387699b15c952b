// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "program_support/command_line.h"

namespace mapedit {

// Carries the parsed verb, its files in the order they were typed and the action that says whether
// to run them, along with the exit codes for how a run ends.
enum PatchExitCode : int {
  PatchAppliedExitCode = 0,
  PatchRefusedExitCode = 1,
  PatchTroubleExitCode = 2,
};

struct PatchCommandLine {
  enum class Verb { Make, Apply };
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;
  // Still Make when no verb was read, so it counts only while `action` is Run.
  Verb verb = Verb::Make;
  bool threeWay = false;
  std::vector<std::string> files;  // OLD NEW PATCH, or PATCH INPUT [OUTPUT]
};

PatchCommandLine parsePatchCommandLine(int argc, const char* const* argv);

std::string patchUsageLine();
std::string patchHelpText();

}  // namespace mapedit
