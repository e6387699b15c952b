// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/diff_command_line.h"

#include <ostream>
#include <string_view>

namespace mapedit {

// Turns the arguments into an action, a JSON flag and the file names, and answers Usage, Help and
// Version before any snapshot is read. Parsing stops at the first argument that settles the
// action, so `files` is sure to hold two names only while the action is Run. The caller must
// therefore let answerDiffWithoutRunning return its exit code before it indexes `files`.
DiffCommandLine parseDiffCommandLine(int argc, const char* const* argv) {
  DiffCommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && takeCommonOption(arg, options, line.action)) {
      if (line.action != CommandLine::Action::Run) return line;
    } else if (options && arg == "--json") {
      line.json = true;
    } else if ((options && arg.starts_with('-')) || arg.empty() || line.files.size() == 2) {
      // An unknown option, an empty name and a third name all end here. Once `options` is false, a
      // name that begins with a dash is accepted as a file.
      line.action = CommandLine::Action::Usage;
      return line;
    } else {
      line.files.emplace_back(arg);
    }
  }
  // Catches too few names; a third one has already returned from the loop.
  if (line.files.size() != 2) line.action = CommandLine::Action::Usage;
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
         "  OLD, NEW   snapshots in any format the editor reads (SNA, Z80, SZX, ...)\n"
         "  --json     the report as one JSON document\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Exit status: 0 when the game blocks are equal, 1 when they differ, 2 on trouble.\n"
         "Other RAM only warns: it does not change the exit status.\n";
}

std::optional<int> answerDiffWithoutRunning(const DiffCommandLine& line, std::ostream& out,
                                            std::ostream& errors) {
  switch (line.action) {
    case CommandLine::Action::Usage:
      errors << diffUsageLine() << '\n';
      return DiffTroubleExitCode;
    case CommandLine::Action::Help:
      out << diffHelpText();
      return 0;
    case CommandLine::Action::Version:
      out << "mapedit-diff " << VersionText << '\n';
      return 0;
    case CommandLine::Action::Run:
      break;
  }
  // No value tells the caller to go on to the comparison, which is different from exit code 0.
  return std::nullopt;
}

}  // namespace mapedit
