// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedata/program_end.h"
#include "gamedata/snapshot_store.h"
#include "program_support/version.h"

namespace mapedit {

// A --help or --version whose text cannot be written (a full disk, a closed pipe), as sysexits'
// EX_IOERR.
inline constexpr int WriteErrorExitCode = 74;

// What a program was asked to do on its command line.
struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  // With Usage: what was wrong, as getopt words it ("unrecognized option '--bogus'"); empty
  // when the usage line says enough (a name too many or missing).
  std::string problem;
  std::string keys;                // --keys FILE or --events FILE (headless only)
  bool keysAreEvents = false;      // --events: a script of key bytes and pointer events
  std::string screenshot;          // --screenshot FILE (headless only)
  std::string keepWork;            // --keep-work DIR (headless only)
  std::vector<std::string> files;  // INPUT [OUTPUT]
  // --window-size WxH (headless only): the screenshot as a window of that size shows it.
  int windowWidth = 0;
  int windowHeight = 0;
};

// One option of a program besides --help (-h) and --version (-V), which every program takes.
struct OptionSpec {
  std::string_view name;  // the long name, without "--"
  char letter = 0;        // the short name, or none
  bool takesValue = false;
};

// A command line in the order given: options as getopt_long reads them (a long name may be cut
// short while it stays unique, a value may follow "="), and names. "--" ends the options; before
// it an empty name or "-" is a wrong command line, as a name that looks like an option is more
// likely a mistake than a file to make.
struct ScannedCommandLine {
  static constexpr int Name = -1;
  struct Argument {
    int option = Name;  // the index in the program's table, or Name
    std::string text;   // the option's value, or the name
  };
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;  // as CommandLine's
  std::vector<Argument> arguments;
};

// Stops at --help, --version or the first wrong option. The only caller of getopt, which keeps
// its state in globals: each call starts it afresh.
ScannedCommandLine scanCommandLine(int argc, const char* const* argv,
                                   std::span<const OptionSpec> options);

// A program's own line, begun from what the scan found.
template <class Line>
Line lineFrom(const ScannedCommandLine& scanned) {
  Line line;
  line.action = scanned.action;
  line.problem = scanned.problem;
  return line;
}

// `line` turned into a wrong command line: the usage, with `problem` said first.
template <class Line>
Line refusedLine(Line line, std::string problem) {
  line.action = CommandLine::Action::Usage;
  line.problem = std::move(problem);
  return line;
}

// The problem of an option's value that the program refuses.
std::string invalidValue(std::string_view option, std::string_view value);

// `headless` allows the options of mapedit-headless.
CommandLine parseCommandLine(int argc, const char* const* argv, bool headless);

// The one-line usage, for stderr after a wrong option.
std::string usageLine(bool headless);
// The text of --help.
std::string helpText(bool headless);

// What a program says when it does not run.
struct ProgramTexts {
  std::string_view name;
  std::string_view usage;
  std::string_view help;
  int usageExitCode = UsageExitCode;
};

// Answers --help, --version and a wrong command line on `out` or `errors`, and gives the exit
// code; nothing when the program is to run.
std::optional<int> answerWithoutRunning(const CommandLine& line, bool headless, std::ostream& out,
                                        std::ostream& errors);
// The same for any of the programs: for a wrong command line `problem` (if any) after the
// program's name, then the usage line; the help; the program's name with the version.
std::optional<int> answerWithoutRunning(CommandLine::Action action, std::string_view problem,
                                        const ProgramTexts& texts, std::ostream& out,
                                        std::ostream& errors);

// With no names "d1.sna" and "d2.sna" in the current folder; with INPUT alone, OUTPUT is
// INPUT's name with "-edited" before its ending, beside it.
SnapshotNames snapshotNames(const CommandLine& line);

// Whether two names reach the same file, through links too, or would once it exists; so that a
// picture is never written over a snapshot.
bool namesSameFile(const std::string& a, const std::string& b);

// The window's title: the input's file name, when one was given.
std::string windowTitle(const CommandLine& line);
// The title for an INPUT chosen while the editor runs.
std::string windowTitle(const std::string& input);

}  // namespace mapedit
