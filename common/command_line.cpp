// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/command_line.h"

#include <filesystem>
#include <ostream>
#include <string_view>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

// Turns the program's arguments into a CommandLine, answers the calls that need no editor, and
// works out the snapshot names and the window title from the same record. Parsing prints nothing:
// a wrong or informational call is noted as an action, which answerWithoutRunning then turns into
// text and an exit code. The headless flag picks the options accepted as well as the name and help
// shown, so the parsing and the answering of one call must be given the same value.
constexpr const char* HeadlessOptions =
    "[--keys FILE | --events FILE] [--screenshot FILE] [--keep-work DIR] ";

const char* programName(bool headless) {
  return headless ? "mapedit-headless" : "mapedit";
}

}  // namespace

// "--" counts as taken too but leaves `action` alone, so a caller that gets true must still look
// at the action before it stops parsing.
bool takeCommonOption(std::string_view arg, bool& options, CommandLine::Action& action) {
  if (arg == "--")
    options = false;
  else if (arg == "--help" || arg == "-h")
    action = CommandLine::Action::Help;
  else if (arg == "--version")
    action = CommandLine::Action::Version;
  else
    return false;
  return true;
}

// Arguments are judged from left to right and the first one that settles the action ends the
// parse: "--help --bad" shows the help, "--bad --help" the usage line.
CommandLine parseCommandLine(int argc, const char* const* argv, bool headless) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && takeCommonOption(arg, options, line.action)) {
      if (line.action != CommandLine::Action::Run) return line;
    } else if (options && headless && (arg == "--keys" || arg == "--events") && i + 1 < argc &&
               argv[i + 1][0] != '\0' && line.keys.empty()) {
      // The value is stepped over here, so that it is not read again as a file name. Both options
      // fill `keys`, so a second of either fails the test above and falls through to the usage
      // branch.
      line.keys = argv[++i];
      line.keysAreEvents = arg == "--events";
    } else if (options && headless && arg == "--screenshot" && i + 1 < argc &&
               argv[i + 1][0] != '\0') {
      // Unlike the key script, a repeated option here replaces the earlier value.
      line.screenshot = argv[++i];
    } else if (options && headless && arg == "--keep-work" && i + 1 < argc &&
               argv[i + 1][0] != '\0') {
      line.keepWork = argv[++i];
    } else if ((options && arg.starts_with('-')) || arg.empty() || line.files.size() == 2) {
      // Options with a missing or empty value end here as well, as does a third file name. After
      // "--" a leading dash is allowed, so "-- -a.sna" names the file "-a.sna", but an empty
      // argument is still wrong.
      line.action = CommandLine::Action::Usage;
      return line;
    } else {
      line.files.emplace_back(arg);
    }
  }
  return line;
}

std::string usageLine(bool headless) {
  return std::string("usage: ") + programName(headless) + " " + (headless ? HeadlessOptions : "") +
         "[INPUT [OUTPUT]]";
}

std::string helpText(bool headless) {
  std::string text = usageLine(headless) + "\n\n";
  text += headless ? "The map editor without a window: key bytes from FILE or standard input.\n"
                   : "The map editor in a window.\n";
  text +=
      "\n"
      "  INPUT   the snapshot \"L\" loads: SNA, Z80, SZX or any other format libspectrum reads\n"
      "          (default d1.sna in the current folder)\n"
      "  OUTPUT  the snapshot \"S\" writes, in the format its ending names (.sna, .z80, .szx)\n"
      "          or else in the input's (default d2.sna; with INPUT alone, INPUT's name with\n"
      "          \"-edited\" before its ending)\n";
  // These are the options parseCommandLine takes only when headless; the two lists have to change
  // together.
  if (headless)
    text +=
        "  --keys FILE        key bytes to type, one byte a key (default: standard input)\n"
        "  --events FILE      key bytes and mouse events to give, one a line: text, key,\n"
        "                     press/move/release/click BUTTON X Y [shift ctrl alt], wheel\n"
        "  --screenshot FILE  write the screen at the end as a PNG\n"
        "  --keep-work DIR    keep unsaved edits in DIR at the end, and offer them again when\n"
        "                     the same file is loaded with the same bytes\n";
  text +=
      "  --help             show this text\n"
      "  --version          show the version\n";
  return text;
}

std::optional<int> answerWithoutRunning(const CommandLine& line, bool headless, std::ostream& out,
                                        std::ostream& errors) {
  if (line.action == CommandLine::Action::Run && line.files.size() > 1) {
    // Before anything runs, so that no session's edits meet a save that cannot be. (A name made
    // from INPUT's is one the save writes, or INPUT is no snapshot and "L" says so.)
    const std::string problem = outputNameProblem(line.files[1]);
    if (!problem.empty()) {
      errors << programName(headless) << ": " << escapedForLine(problem) << '\n';
      return UsageExitCode;
    }
  }
  return answerWithoutRunning(line.action, programName(headless), usageLine(headless),
                              helpText(headless), out, errors);
}

// Text the user asked for goes to `out` with code 0, while a wrong call goes to `errors` with
// UsageExitCode.
std::optional<int> answerWithoutRunning(CommandLine::Action action, std::string_view program,
                                        std::string_view usage, std::string_view help,
                                        std::ostream& out, std::ostream& errors) {
  switch (action) {
    case CommandLine::Action::Usage:
      errors << usage << '\n';
      return UsageExitCode;
    case CommandLine::Action::Help:
      out << help;
      return 0;
    case CommandLine::Action::Version:
      out << program << ' ' << VersionText << '\n';
      return 0;
    case CommandLine::Action::Run:
      break;
  }
  // Nothing is not the same as 0: an exit code of 0 still means that the program stops here.
  return std::nullopt;
}

SnapshotNames snapshotNames(const CommandLine& line) {
  SnapshotNames names;
  if (line.files.empty()) return names;
  names.input = line.files[0];
  names.output = line.files.size() > 1 ? line.files[1] : editedName(line.files[0]);
  return names;
}

bool namesSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Two existing files are compared by identity, so a hard or symbolic link matches its target
  // although the names differ.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  // When either is still to be made, the existing part of each path is resolved and the rest
  // tidied, so "./a.png" and "a.png" agree beforehand. If that fails, the plain names decide.
  const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
  if (error) return a == b;
  const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
  return error ? a == b : first == second;
}

std::string windowTitle(const CommandLine& line) {
  return line.files.empty() ? "mapedit" : windowTitle(line.files[0]);
}

std::string windowTitle(const std::string& input) {
  const auto slash = input.rfind('/');
  // "maps/d1.sna" gives "d1.sna - mapedit"; a name without a slash is used whole.
  return (slash == std::string::npos ? input : input.substr(slash + 1)) + " - mapedit";
}

}  // namespace mapedit
