// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/diff_command_line.h"

#include <ostream>

namespace mapedit {

DiffCommandLine parseDiffCommandLine(int argc, const char* const* argv) {
  constexpr OptionSpec Options[] = {{"json", 0, false}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  DiffCommandLine line;
  line.action = scanned.action;
  line.problem = scanned.problem;
  for (const auto& [option, text] : scanned.arguments)
    if (option == ScannedCommandLine::Name)
      line.files.push_back(text);
    else
      line.json = true;
  if (line.action == CommandLine::Action::Run && line.files.size() != 2)
    line.action = CommandLine::Action::Usage;
  return line;
}

std::string diffUsageLine() {
  return "usage: mapedit-diff OLD NEW [--json]";
}

std::string diffHelpText() {
  return diffUsageLine() +
         "\n\n"
         "What changed between two snapshots of the game, in the editor's words: map cells,\n"
         "characters' positions, and as warnings any other bytes of the game block or of RAM.\n"
         "\n"
         "  OLD, NEW       snapshots in any format the editor reads (SNA, Z80, SZX, ...)\n"
         "  --json         the report as one JSON document\n"
         "  -h, --help     show this text\n"
         "  -V, --version  show the version\n"
         "\n"
         "Exit status: 0 when the game blocks are equal, 1 when they differ, 2 on trouble.\n"
         "Other RAM only warns: it does not change the exit status.\n";
}

std::optional<int> answerDiffWithoutRunning(const DiffCommandLine& line, std::ostream& out,
                                            std::ostream& errors) {
  const std::string usage = diffUsageLine();
  const std::string help = diffHelpText();
  return answerWithoutRunning(line.action, line.problem,
                              {"mapedit-diff", usage, help, DiffTroubleExitCode}, out, errors);
}

}  // namespace mapedit
