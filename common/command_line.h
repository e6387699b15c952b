// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// What a program was asked to do on its command line.
struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  std::string keys;                // --keys FILE or --events FILE (headless only)
  bool keysAreEvents = false;      // --events: a script of key bytes and pointer events
  std::string screenshot;          // --screenshot FILE (headless only)
  std::string keepWork;            // --keep-work DIR (headless only)
  std::vector<std::string> files;  // INPUT [OUTPUT]
};

// The options of every program: "--" ends the options, --help (or -h) and --version set the
// action. False when `arg` is none of them.
bool takeCommonOption(std::string_view arg, bool& options, CommandLine::Action& action);

// `headless` allows the options of mapedit-headless. "--" ends the options.
CommandLine parseCommandLine(int argc, const char* const* argv, bool headless);

// The one-line usage, for stderr after a wrong option.
std::string usageLine(bool headless);
// The text of --help.
std::string helpText(bool headless);

// Answers --help, --version and a wrong command line on `out` or `errors`, and gives the exit
// code; nothing when the program is to run.
std::optional<int> answerWithoutRunning(const CommandLine& line, bool headless, std::ostream& out,
                                        std::ostream& errors);
// The same for any of the programs: `usage` for a wrong command line, `help` for --help and
// the program's name with the version for --version.
std::optional<int> answerWithoutRunning(CommandLine::Action action, std::string_view program,
                                        std::string_view usage, std::string_view help,
                                        std::ostream& out, std::ostream& errors);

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
