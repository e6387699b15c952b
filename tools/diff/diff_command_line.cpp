// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/diff_command_line.h"

#include <ostream>

namespace mapedit {

// Sorts the scanned arguments into file names and flags, then checks that they fit together. On
// return with action Run, at most one flag is set and files holds just the number of names that
// mode needs, which main relies on when it indexes files.
DiffCommandLine parseDiffCommandLine(int argc, const char* const* argv) {
  // The enumerators are indexes into Options, so both lists must keep the same order.
  enum { Json, Textconv, GitSetup };
  constexpr OptionSpec Options[] = {
      {"json", 0, false}, {"textconv", 0, false}, {"git-setup", 0, false}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  DiffCommandLine line;
  line.action = scanned.action;
  line.problem = scanned.problem;
  for (const auto& [option, text] : scanned.arguments)
    if (option == ScannedCommandLine::Name)
      line.files.push_back(text);
    else
      (option == Json ? line.json : option == Textconv ? line.textconv : line.gitSetup) = true;
  // Leaves before the checks below, so that --help without file names is still answered as help.
  if (line.action != CommandLine::Action::Run) return line;
  // The flags add up as 0 or 1 each: --json --textconv gives 2 and is refused, while --json given
  // twice still counts as 1.
  if (line.json + line.textconv + line.gitSetup > 1)
    return refusedLine(line, "--json, --textconv and --git-setup do not go together");
  // For example, --textconv with two names is refused, as is a plain comparison with one.
  const std::size_t names = line.gitSetup ? 0 : line.textconv ? 1 : 2;
  if (line.files.size() != names) return refusedLine(line, "");
  return line;
}

std::string diffUsageLine() {
  return "usage: mapedit-diff OLD NEW [--json] | --textconv FILE | --git-setup";
}

// The exit statuses told here must stay in step with DiffExitCode.
std::string diffHelpText() {
  return diffUsageLine() +
         "\n\n"
         "What changed between two snapshots of the game, in the editor's words: map cells,\n"
         "characters' positions, and as warnings any other bytes of the game block or of RAM.\n"
         "\n"
         "  OLD, NEW       snapshots in any format the editor reads (SNA, Z80, SZX, ...)\n"
         "  --json         the report as one JSON document\n"
         "  --textconv     FILE's map and characters as text, a line for each map row\n"
         "                 (terrain, tunnel marks, mist marks) and each character, for git\n"
         "  --git-setup    the .gitattributes lines and git config commands that make git\n"
         "                 diff snapshots as text and merge them with mapedit-merge\n"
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
