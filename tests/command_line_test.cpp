// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/snapshot_formats.h"
#include "program_support/command_line.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using Action = CommandLine::Action;
using Args = std::vector<std::string>;

// Tests the command line at two levels. The parsing and naming functions are called directly on
// argument lists, which parse() turns into an argv with a program name in front. The built
// programs are then run as processes, with their exit codes, output and error text compared and
// their temporary folder checked for stray files. Most cases sit in tables, and traces or messages
// say which row failed.
CommandLine parse(const Args& args, bool headless) {
  std::vector<const char*> argv = {"program"};
  // The loop takes each string by reference because argv keeps only borrowed pointers. A copy in
  // the loop variable would be gone before parseCommandLine reads it.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), headless);
}

// The parsed line goes on through snapshotNames, so the default and derived names are checked
// there and not in the raw CommandLine.
TEST(CommandLine, OptionsAndNames) {
  // Rows are filled by position. A row that expects a problem has to write {} for the four names
  // before it, and whatever a row leaves out is expected to be empty.
  struct Case {
    Args args;
    bool headless;
    Action action;
    std::string input{}, output{}, keys{}, screenshot{};
    std::string problem{};
  };
  // The first deciding option settles the result: --help before --bogus gives Help, and the other
  // order gives Usage. A prefix must be unique among the options of the mode, so --screen is
  // enough for --screenshot, while --ke fits both --keys and --keep-work. After -- everything is a
  // name, so "-" becomes the input and its output is "-" plus "-edited".
  const Case cases[] = {
      {{}, false, Action::Run, "d1.sna", "d2.sna"},
      {{"game.z80"}, false, Action::Run, "game.z80", "game-edited.z80"},
      {{"in.szx", "out.z80"}, false, Action::Run, "in.szx", "out.z80"},
      {{"game.sna", "game.sna"}, false, Action::Run, "game.sna", "game.sna"},
      {{"--", "-odd.z80"}, false, Action::Run, "-odd.z80", "-odd-edited.z80"},
      {{"--", "-"}, false, Action::Run, "-", "--edited"},
      {{"--keys", "k", "--screenshot", "s.png", "a.sna"},
       true,
       Action::Run,
       "a.sna",
       "a-edited.sna",
       "k",
       "s.png"},
      {{"a.sna", "--keys", "k"}, true, Action::Run, "a.sna", "a-edited.sna", "k"},
      {{"--events", "e", "x.z80"}, true, Action::Run, "x.z80", "x-edited.z80", "e"},
      // A value that looks like an option is still the value; a long name may be cut short.
      {{"--keys=-k", "--screen", "--s"}, true, Action::Run, "d1.sna", "d2.sna", "-k", "--s"},
      {{"--", "--keys", "k"}, true, Action::Run, "--keys", "k"},
      {{"--keys", "k"}, false, Action::Usage, {}, {}, {}, {}, "unrecognized option '--keys'"},
      {{"--events", "e"}, false, Action::Usage, {}, {}, {}, {}, "unrecognized option '--events'"},
      {{"--keys", "k", "--events", "e"},
       true,
       Action::Usage,
       {},
       {},
       {},
       {},
       "only one of --keys and --events may be given"},
      {{"--keys", "k", "--keys", "j"},
       true,
       Action::Usage,
       {},
       {},
       {},
       {},
       "only one of --keys and --events may be given"},
      {{"--keys"}, true, Action::Usage, {}, {}, {}, {}, "option '--keys' requires an argument"},
      {{"--keys", ""}, true, Action::Usage, {}, {}, {}, {}, "invalid argument '' for '--keys'"},
      {{"--screenshot"},
       true,
       Action::Usage,
       {},
       {},
       {},
       {},
       "option '--screenshot' requires an argument"},
      {{"--ke", "k", "--"},
       true,
       Action::Usage,
       {},
       {},
       {},
       {},
       "option '--ke' is ambiguous; possibilities: '--keys' '--keep-work'"},
      {{"-x"}, false, Action::Usage, {}, {}, {}, {}, "invalid option -- 'x'"},
      {{"--bogus"}, true, Action::Usage, {}, {}, {}, {}, "unrecognized option '--bogus'"},
      {{"--help=all"},
       true,
       Action::Usage,
       {},
       {},
       {},
       {},
       "option '--help' doesn't allow an argument"},
      {{"--bogus", "--help"},
       false,
       Action::Usage,
       {},
       {},
       {},
       {},
       "unrecognized option '--bogus'"},
      // Names, not options: the usage line says enough.
      {{""}, false, Action::Usage},
      {{"-"}, true, Action::Usage},
      {{"--", ""}, true, Action::Usage},
      {{"a", "b", "c"}, false, Action::Usage},
      {{"--help"}, false, Action::Help},
      {{"--he"}, false, Action::Help},
      {{"game.z80", "-h"}, true, Action::Help},
      {{"--help", "--bogus"}, false, Action::Help},
      {{"--version"}, true, Action::Version},
      {{"-V"}, false, Action::Version},
  };
  // One scan after another, as getopt's state must allow.
  for (const Case& c : cases) {
    // The brackets keep an empty argument visible: {""} is traced as "window []", while no
    // arguments at all give just "window".
    std::string trace = c.headless ? "headless" : "window";
    for (const std::string& arg : c.args) trace += " [" + arg + "]";
    SCOPED_TRACE(trace);
    const CommandLine line = parse(c.args, c.headless);
    EXPECT_EQ(line.action, c.action);
    // Compared for every action, so a Run or Help row must leave no problem text behind, and
    // neither may wrong names such as three of them.
    EXPECT_EQ(line.problem, c.problem);
    // Rows that do not run leave the names empty only as filler, so there is nothing to compare
    // them with.
    if (c.action != Action::Run) continue;
    const SnapshotNames names = snapshotNames(line);
    EXPECT_EQ(names.input, c.input);
    EXPECT_EQ(names.output, c.output);
    EXPECT_EQ(line.keys, c.keys);
    EXPECT_EQ(line.screenshot, c.screenshot);
  }
}

// The mark goes before the last ending of the file name itself. Dots in a folder name and a
// leading dot do not start an ending, so v1.2/game and .hidden just get the mark added at the end.
TEST(CommandLine, TheEditedNameStaysBesideTheInput) {
  // In game.tar.szx only .szx counts as the ending, which gives game.tar-edited.szx. For
  // game.z80.gz the packing is dropped first and .z80 is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"game.z80", "game-edited.z80"},
      {"../saves/game.szx", "../saves/game-edited.szx"},
      {"/abs/GAME.SNA", "/abs/GAME-edited.SNA"},
      {"game", "game-edited"},
      {".hidden", ".hidden-edited"},
      {"v1.2/game", "v1.2/game-edited"},
      {"game.tar.szx", "game.tar-edited.szx"},
      // libspectrum reads these but writes neither packed files nor these formats.
      {"game.z80.gz", "game-edited.z80"},
      {"game.sp", "game-edited.szx"},
      {"game.snp", "game-edited.szx"},
  };
  for (const auto& [input, output] : cases) EXPECT_EQ(editedName(input), output) << input;
}

TEST(CommandLine, TheWindowTitleNamesTheInput) {
  // With no name given the title is the program's alone, although snapshotNames would supply
  // d1.sna as the input.
  EXPECT_EQ(windowTitle(parse({}, false)), "mapedit");
  // Only the last part of the input path is shown, and the output name does not appear.
  EXPECT_EQ(windowTitle(parse({"saves/game.z80", "out.z80"}, false)), "game.z80 - mapedit");
}

// A name without an ending keeps the input's format; one with an ending must name a format a
// save writes, packed or not.
TEST(CommandLine, OutputNames) {
  // An empty string means the name is accepted. Upper and lower case count alike, and out.gz
  // passes because nothing is left under the packing that could name a format.
  for (const char* name : {"out", "out.gz", ".hidden", "v1.2/out", "x.SNA", "x.z80.bz2", "x.szx",
                           "x.sna.GZ", "d2.sna"})
    EXPECT_EQ(outputNameProblem(name), "") << name;
  // One packing ending is taken off at most, so x.gz.gz is left with .gz, which is no format. Only
  // the presence of a problem is checked here; ThePrograms compares the wording.
  for (const char* name : {"x.tap", "x.txt", "x.", "x.tzx.gz", "x.sp", "x.gz.gz", "v1.2/x.bak"})
    EXPECT_NE(outputNameProblem(name), "") << name;
}

TEST(CommandLine, ThePrograms) {
  // Made before the table because some rows pass the folder itself as a key or events file, to get
  // the error for reading a directory.
  const std::string folder = testing::makeTempFolder();
  struct Case {
    const char* program;
    Args args;
    int exitCode;
    std::string output;  // its start
    // Compared whole, unlike the output, so an extra line of error text fails the case.
    std::string errors;
  };
  // Taken from usageLine so that a change of the usage text needs no change in the rows that
  // expect it after an error.
  const std::string headlessUsage = usageLine(true) + "\n";
  // The screenshot rows show that a clash is found between different spellings, ./k and k, and
  // with the default output d2.sna too. The test creates neither k nor e, yet the clash is what
  // gets reported and not a file that cannot be read.
  const Case cases[] = {
      {"bin/mapedit-headless",
       {"--help"},
       0,
       "usage: mapedit-headless [--keys FILE | --events FILE]",
       ""},
      {"bin/mapedit-headless", {"--version"}, 0, "mapedit-headless 0.12\n", ""},
      {"bin/mapedit-headless",
       {"--bogus"},
       64,
       "",
       "mapedit-headless: unrecognized option '--bogus'\n" + headlessUsage},
      {"bin/mapedit-headless", {"a", "b", "c"}, 64, "", headlessUsage},
      {"bin/mapedit-headless",
       {"--keys", folder},
       64,
       "",
       "mapedit-headless: cannot read " + folder + ": Is a directory\n"},
      {"bin/mapedit-headless",
       {"--keys", folder + "/none"},
       64,
       "",
       "mapedit-headless: cannot read " + folder + "/none: No such file or directory\n"},
      {"bin/mapedit-headless",
       {"--events", folder},
       64,
       "",
       "mapedit-headless: cannot read " + folder + ": Is a directory\n"},
      {"bin/mapedit-headless",
       {"--events", folder + "/none"},
       64,
       "",
       "mapedit-headless: cannot read " + folder + "/none: No such file or directory\n"},
      {"bin/mapedit-headless",
       {"--screenshot", "d2.sna"},
       64,
       "",
       "mapedit-headless: the screenshot d2.sna would be written over the snapshot d2.sna\n"},
      {"bin/mapedit-headless",
       {"--screenshot", "./game.sna", "game.sna", "out.sna"},
       64,
       "",
       "mapedit-headless: the screenshot ./game.sna would be written over the snapshot game.sna\n"},
      {"bin/mapedit-headless",
       {"--keys", "k", "--screenshot", "./k"},
       64,
       "",
       "mapedit-headless: the screenshot ./k would be written over the key file k\n"},
      {"bin/mapedit-headless",
       {"--events", "e", "--screenshot", "e"},
       64,
       "",
       "mapedit-headless: the screenshot e would be written over the events file e\n"},
      {"bin/mapedit-headless",
       {"game.z80", "out.tap"},
       64,
       "",
       "mapedit-headless: the ending of out.tap names no snapshot format that a save writes "
       "(.sna, .z80 or .szx, also packed as .gz or .bz2)\n"},
      {"bin/mapedit-headless",
       {"game.z80", "out.sp.gz"},
       64,
       "",
       "mapedit-headless: the ending of out.sp.gz names no snapshot format that a save writes "
       "(.sna, .z80 or .szx, also packed as .gz or .bz2)\n"},
      // Before any window is opened, so with no display too.
      {"bin/mapedit",
       {"game.z80", "notes.txt"},
       64,
       "",
       "mapedit: the ending of notes.txt names no snapshot format that a save writes (.sna, "
       ".z80 or .szx, also packed as .gz or .bz2)\n"},
      {"bin/mapedit", {"--help"}, 0, "usage: mapedit [INPUT [OUTPUT]]\n", ""},
      {"bin/mapedit", {"--version"}, 0, "mapedit 0.12\n", ""},
      {"bin/mapedit", {"-q"}, 64, "", "mapedit: invalid option -- 'q'\n" + usageLine(false) + "\n"},
      // Options, not names of files to make.
      {"bin/mapedit-demo-snapshot", {"--help"}, 0, "usage: mapedit-demo-snapshot PATH\n", ""},
      {"bin/mapedit-demo-snapshot", {"--version"}, 0, "mapedit-demo-snapshot 0.12\n", ""},
      {"bin/mapedit-demo-snapshot",
       {"-x"},
       64,
       "",
       "mapedit-demo-snapshot: invalid option -- 'x'\nusage: mapedit-demo-snapshot PATH\n"},
      {"bin/mapedit-demo-snapshot", {"a", "b"}, 64, "", "usage: mapedit-demo-snapshot PATH\n"},
  };
  for (const Case& c : cases) {
    // The test for an empty list guards args[0], which must not be read when a program is run
    // without arguments.
    SCOPED_TRACE(std::string(c.program) + " " + (c.args.empty() ? "" : c.args[0]));
    const auto result = testing::runProgram(folder, c.program, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Checked after every run, so a stray file is blamed on the case that wrote it.
    EXPECT_TRUE(testing::entriesOf(folder).empty()) << "wrote a file";
    // An empty expectation needs its own branch: as a prefix it would match any output at all.
    if (c.output.empty()) {
      EXPECT_EQ(result.output, "");
    } else {
      // Only as much as the row gives is compared, so a help text can go on after its first line.
      // Output shorter than that simply compares unequal.
      EXPECT_EQ(result.output.substr(0, c.output.size()), c.output);
    }
    EXPECT_EQ(result.errors, c.errors);
  }
  // The checks in the loop are EXPECTs, which do not leave the test, so the folder is removed
  // after a failed case too.
  std::filesystem::remove_all(folder);
}

// What every program does with a wrong option, -V, and a --help or --version it cannot write.
TEST(CommandLine, EveryProgramAnswersAlike) {
  const std::string folder = testing::makeTempFolder();
  struct Program {
    std::string name;
    // Kept for each program because the codes differ: mapedit-diff and mapedit-import answer 2,
    // the others 64.
    int usageExitCode;
  };
  const Program programs[] = {
      {"mapedit", 64},
      {"mapedit-headless", 64},
      {"mapedit-map", 64},
      {"mapedit-diff", 2},
      {"mapedit-export", 64},
      {"mapedit-import", 2},
      {"mapedit-demo-snapshot", 64},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    const std::string path = "bin/" + program.name;
    const auto bogus = testing::runProgram(folder, path, {"--bogus", "a", "b"});
    EXPECT_EQ(bogus.exitCode, program.usageExitCode);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // rest of the usage line differs between the programs and is left open.
    EXPECT_EQ(
        bogus.errors.rfind(
            program.name + ": unrecognized option '--bogus'\nusage: " + program.name + " ", 0),
        0u)
        << bogus.errors;
    // The option as the user typed it, made harmless for the terminal.
    const auto escaped = testing::runProgram(folder, path, {"--\x1b[2J"});
    // Only the first line is compared. The single escape byte must come out as the four characters
    // \x1b, so that a terminal shows it and does not obey it.
    EXPECT_EQ(escaped.errors.substr(0, escaped.errors.find('\n')),
              program.name + ": unrecognized option '--\\x1b[2J'");
    const auto version = testing::runProgram(folder, path, {"-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, program.name + " " + VersionText + "\n");
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(option);
      // Writing to /dev/full always fails for lack of space, and the redirection needs a shell.
      // The argument after the script becomes $0, quoted so that a path with spaces survives, and
      // exec puts the program in the shell's place so that the exit code is its own.
      const auto full =
          testing::runProgram(folder, "/bin/sh",
                              {"-c", "exec \"$0\" " + std::string(option) + " >/dev/full",
                               std::string(MAPEDIT_BINARY_DIR "/") + path});
      // One code for all the programs, unlike the one for wrong usage. Buffered output may fail
      // only when it is flushed, so a program that did not check that would exit with 0 and fail
      // here.
      EXPECT_EQ(full.exitCode, WriteErrorExitCode);
      // One side is made a std::string so that the characters are compared and not two pointers.
      EXPECT_EQ(full.errors, program.name + ": cannot write the " +
                                 (option == std::string("--help") ? "help" : "version") +
                                 ": No space left on device\n");
    }
    EXPECT_TRUE(testing::entriesOf(folder).empty()) << "wrote a file";
  }
  std::filesystem::remove_all(folder);
}

// With no display to open a window on, SDL's reason comes before the line the program always
// ended with.
TEST(CommandLine, TheWindowSaysWhyItCannotOpen) {
  const std::string folder = testing::makeTempFolder();
  // Naming the x11 driver keeps SDL from picking another one that could open a window without an X
  // display.
  const auto result =
      testing::runProgram(folder, "bin/mapedit", {}, "SDL_VIDEODRIVER=x11 DISPLAY=:99999");
  EXPECT_EQ(result.exitCode, 1);
  const std::string bgi = "BGI Error: Graphics not initialized (use InitGraph)\n";
  // Only the start is fixed, because the reason that follows is SDL's own text.
  EXPECT_EQ(result.errors.rfind("mapedit: cannot open a window: ", 0), 0u) << result.errors;
  // This has to stop the test: with shorter errors the subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(result.errors.size(), bgi.size());
  EXPECT_EQ(result.errors.substr(result.errors.size() - bgi.size()), bgi);
  // With the first and last line pinned above, two newlines mean that nothing stands between them.
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mapedit
