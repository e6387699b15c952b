// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_support/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

// Turns a command line into either settings for a run or an answer that ends the program.
// scanCommandLine has getopt_long split the words into options and names in the order given,
// parseCommandLine gives each one its meaning and checks its value, and answerWithoutRunning
// prints the help, the version or the complaint and returns an exit code. Mistakes travel as
// values: refusedLine sets the action to Usage with a problem text, and nothing is printed until
// answerWithoutRunning. The remaining functions derive file names and window titles from the
// parsed line.
constexpr const char* HeadlessOptions =
    "[--keys FILE | --events FILE] [--screenshot FILE] [--keep-work DIR] [--window-size WxH] ";

// Used for the usage line, the version and error messages alike, so they do not depend on how the
// program was started.
const char* programName(bool headless) {
  return headless ? "mapedit-headless" : "mapedit";
}

// What getopt_long gives for an option with no letter: its index in the table after this.
constexpr int FirstLongOnly = 256;

// One row of the option list the scan works from: the program's own options and the two built-in
// ones in the same form.
struct Known {
  // An owned string, since getopt_long needs a terminated C string and a string_view does not
  // promise one.
  std::string name;
  int value;  // what getopt_long returns for it
  bool takesValue;
  int index;  // in the program's table; negative for --help and --version
};

// Negative, so that they meet no table index, and different from ScannedCommandLine::Name, which
// is -1.
constexpr int HelpIndex = -2;
constexpr int VersionIndex = -3;

std::vector<Known> knownOptions(std::span<const OptionSpec> options) {
  std::vector<Known> known = {{"help", 'h', false, HelpIndex},
                              {"version", 'V', false, VersionIndex}};
  for (std::size_t i = 0; i < options.size(); ++i) {
    const OptionSpec& option = options[i];
    const int index = static_cast<int>(i);
    // With a letter the value is that letter; without one it is 256 plus the index, so "events" at
    // index 1 gets 257. That lies above every letter and above getopt's own answers 1, ':' and
    // '?'.
    known.push_back({std::string(option.name),
                     option.letter != 0 ? option.letter : FirstLongOnly + index, option.takesValue,
                     index});
  }
  return known;
}

// The pointer leads into `known`, so it holds only while that vector lives unchanged.
const Known* knownByValue(const std::vector<Known>& known, int value) {
  for (const Known& option : known)
    if (option.value == value) return &option;
  return nullptr;
}

// A long option getopt_long did not take: one it does not know, or a prefix of several.
std::string unknownLongOption(const std::vector<Known>& known, std::string_view arg) {
  // For "--ke=x" the '=' is at 4, so two characters after the dashes remain: "ke". Without '=' the
  // length wraps to a huge number and substr takes the rest. `arg` must have at least the two
  // dashes.
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string possibilities;
  int matches = 0;
  for (const Known& option : known)
    if (option.name.starts_with(name)) {
      possibilities += " '--" + option.name + "'";
      ++matches;
    }
  // "--ke" fits both "keys" and "keep-work" and is reported as ambiguous with both listed; a name
  // that fits nothing is unrecognized.
  if (matches > 1)
    return "option '" + std::string(arg) + "' is ambiguous; possibilities:" + possibilities;
  return "unrecognized option '" + std::string(arg) + "'";
}

// Before "--", a name that is empty or a lone "-" is most likely a slip.
bool doubtfulName(std::string_view name, bool afterOptions) {
  return name.empty() || (!afterOptions && name == "-");
}

}  // namespace

ScannedCommandLine scanCommandLine(int argc, const char* const* argv,
                                   std::span<const OptionSpec> options) {
  ScannedCommandLine line;
  const std::vector<Known> known = knownOptions(options);
  std::vector<option> longOptions;
  // "-": names come back in their place, so that "--" is seen; ":": no messages of getopt's own
  // (ours name the program, not argv[0]), and a missing value told from an unknown option.
  std::string letters = "-:";
  for (const Known& option : known) {
    // The table borrows the names' characters from `known`, which must not change until the scan
    // is over. The null flag pointer makes getopt_long return the value itself.
    longOptions.push_back({option.name.c_str(), option.takesValue ? required_argument : no_argument,
                           nullptr, option.value});
    // Only values that are letters go into the short list. The headless table has no letters, so
    // its list stays "-:hV".
    if (option.value < FirstLongOnly) {
      letters += static_cast<char>(option.value);
      if (option.takesValue) letters += ':';
    }
  }
  // getopt_long finds the end of the table by this all-zero entry.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants words it may reorder.
  std::vector<std::string> words(argv, argv + argc);
  // Pointers into `words`, which must not grow from here on; the null at the end stands where argv
  // has its own.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);

  // Zero, not one: glibc and musl then forget what an earlier scan left behind.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int got =
        getopt_long(argc, pointers.data(), letters.c_str(), longOptions.data(), nullptr);
    if (got == -1) break;
    // The word getopt_long has just finished with. It is needed because optopt alone does not tell
    // a long option from a short one, nor give the spelling of an unknown long one.
    const std::string_view last = optind > 0 ? pointers[optind - 1] : "";
    if (got == 1) {
      if (doubtfulName(optarg, false)) return refusedLine(line, "");
      line.arguments.push_back({ScannedCommandLine::Name, optarg});
    } else if (got == ':') {
      // optopt holds the value of the option whose argument is missing. It is named in the long
      // form only if it was typed so; otherwise the message names the letter.
      const Known* option = knownByValue(known, optopt);
      if (option == nullptr || !last.starts_with("--"))
        return refusedLine(line,
                           "option requires an argument -- '" + std::string(1, char(optopt)) + "'");
      return refusedLine(line, "option '--" + option->name + "' requires an argument");
    } else if (got == '?') {
      // Zero means a long option that matched nothing or too much. A known value means a long
      // option given an argument it does not take, as in "--help=x"; anything else is an unknown
      // letter.
      if (optopt == 0) return refusedLine(line, unknownLongOption(known, last));
      if (const Known* option = knownByValue(known, optopt))
        return refusedLine(line, "option '--" + option->name + "' doesn't allow an argument");
      return refusedLine(line, "invalid option -- '" + std::string(1, char(optopt)) + "'");
    } else if (const Known* option = knownByValue(known, got)) {
      // Returns at once, so whatever follows is not looked at: "--help --bogus" shows the help,
      // "--bogus --help" the usage.
      if (option->index == HelpIndex || option->index == VersionIndex) {
        line.action =
            option->index == HelpIndex ? CommandLine::Action::Help : CommandLine::Action::Version;
        return line;
      }
      // optarg is null for an option without a value, and a string must not be made from null.
      line.arguments.push_back({option->index, option->takesValue ? optarg : ""});
    }
  }
  // Words are left here only after "--"; otherwise the loop has consumed them all. A lone "-" is
  // now accepted as a name, an empty one still not.
  for (int i = optind; i < argc; ++i) {
    if (doubtfulName(pointers[i], true)) return refusedLine(line, "");
    line.arguments.push_back({ScannedCommandLine::Name, pointers[i]});
  }
  return line;
}

std::string invalidValue(std::string_view option, std::string_view value) {
  return "invalid argument '" + std::string(value) + "' for '--" + std::string(option) + "'";
}

namespace {

// "1280x720": a window no smaller than the screen and no larger than any display.
bool windowSizeIn(std::string_view text, int& width, int& height) {
  constexpr int Largest = 8192;
  const std::size_t by = text.find('x');
  if (by == std::string_view::npos) return false;
  const auto number = [](std::string_view digits, int& value) {
    // Five digits at most, so 99999 is the largest number and the sum cannot overflow. Signs,
    // spaces and a second 'x' fail as non-digits.
    if (digits.empty() || digits.size() > 5) return false;
    value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  // `width` and `height` may already be overwritten when this gives false.
  return number(text.substr(0, by), width) && number(text.substr(by + 1), height) && width >= 640 &&
         height >= 480 && width <= Largest && height <= Largest;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, bool headless) {
  // In the same order as HeadlessTable: the scan reports an option by its table index, and the
  // switch below compares that index with these names.
  enum : int { Keys, Events, Screenshot, KeepWork, WindowSize };
  constexpr OptionSpec HeadlessTable[] = {{"keys", 0, true},
                                          {"events", 0, true},
                                          {"screenshot", 0, true},
                                          {"keep-work", 0, true},
                                          {"window-size", 0, true}};
  // Without `headless` the table is empty, so only names can come back and HeadlessTable is never
  // indexed.
  const ScannedCommandLine scanned = scanCommandLine(
      argc, argv, headless ? std::span(HeadlessTable) : std::span<const OptionSpec>());
  CommandLine line = lineFrom<CommandLine>(scanned);
  bool keysGiven = false;
  // Also runs when the scan ended in Help or Usage, over what came before that point; so in "a b c
  // --help" the third name is refused and the usage wins.
  for (const auto& [option, text] : scanned.arguments) {
    const std::string_view name = option >= 0 ? HeadlessTable[option].name : "";
    // Each names a file or a folder.
    if (option != ScannedCommandLine::Name && text.empty())
      return refusedLine(line, invalidValue(name, text));
    switch (option) {
      case Keys:
      case Events:
        // One flag for both options, so a repeated --keys is refused too. For the other options
        // the last one given counts.
        if (keysGiven) return refusedLine(line, "only one of --keys and --events may be given");
        keysGiven = true;
        line.keys = text;
        line.keysAreEvents = option == Events;
        break;
      case Screenshot:
        line.screenshot = text;
        break;
      case KeepWork:
        line.keepWork = text;
        break;
      case WindowSize:
        if (!windowSizeIn(text, line.windowWidth, line.windowHeight))
          return refusedLine(line, invalidValue(name, text) +
                                       " (WIDTHxHEIGHT, at least 640x480, at most 8192x8192)");
        break;
      default:
        // A third name; the usage line alone explains it.
        if (line.files.size() == 2) return refusedLine(line, "");
        line.files.push_back(text);
    }
  }
  return line;
}

std::string usageLine(bool headless) {
  return std::string("usage: ") + programName(headless) + " " + (headless ? HeadlessOptions : "") +
         "[INPUT [OUTPUT]]";
}

// The option texts here and in HeadlessOptions are written by hand: a change to HeadlessTable has
// to be made in both as well.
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
  if (headless)
    text +=
        "  --keys FILE        key bytes to type, one byte a key (default: standard input)\n"
        "  --events FILE      key bytes and mouse events to give, one a line: text, key,\n"
        "                     press/move/release/click BUTTON X Y [shift ctrl alt], wheel\n"
        "  --screenshot FILE  write the screen at the end as a PNG\n"
        "  --keep-work DIR    keep unsaved edits in DIR at the end, and offer them again when\n"
        "                     the same file is loaded with the same bytes\n"
        "  --window-size WxH  the screenshot as a window of that size shows it, with the tool\n"
        "                     panel beside the screen where there is room (its events may\n"
        "                     then lie on the panel, at x 640 to 879)\n";
  text +=
      "  -h, --help         show this text\n"
      "  -V, --version      show the version\n";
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
  // Named variables, because ProgramTexts only holds views of them during the call.
  const std::string usage = usageLine(headless);
  const std::string help = helpText(headless);
  return answerWithoutRunning(line.action, line.problem, {programName(headless), usage, help}, out,
                              errors);
}

std::optional<int> answerWithoutRunning(CommandLine::Action action, std::string_view problem,
                                        const ProgramTexts& texts, std::ostream& out,
                                        std::ostream& errors) {
  switch (action) {
    case CommandLine::Action::Usage:
      if (!problem.empty()) errors << texts.name << ": " << escapedForLine(problem) << '\n';
      errors << texts.usage << '\n';
      return texts.usageExitCode;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: {
      // Cleared first, so that an error number left from earlier is not taken for the reason of a
      // failed write.
      errno = 0;
      if (action == CommandLine::Action::Help)
        out << texts.help;
      else
        out << texts.name << ' ' << VersionText << '\n';
      // Buffered text may fail only when it is really written, so the stream is checked after the
      // flush.
      out.flush();
      if (out) return 0;
      // The error number of the write that failed, when the stream kept it.
      const int error = errno != 0 ? errno : EIO;
      errors << texts.name << ": cannot write the "
             << (action == CommandLine::Action::Help ? "help" : "version") << ": "
             << std::strerror(error) << '\n';
      return WriteErrorExitCode;
    }
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

SnapshotNames snapshotNames(const CommandLine& line) {
  SnapshotNames names;
  // Leaves the default names that SnapshotNames starts with.
  if (line.files.empty()) return names;
  names.input = line.files[0];
  names.output = line.files.size() > 1 ? line.files[1] : editedName(line.files[0]);
  return names;
}

bool namesSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // When both exist the file system decides, which also sees through hard links. If it cannot
  // tell, the answer is false.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  // Otherwise the part of the path that exists is resolved and the rest tidied as text, so
  // "./d2.sna" and "d2.sna" agree before either is made. On an error the names are compared as
  // typed.
  const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
  if (error) return a == b;
  const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
  return error ? a == b : first == second;
}

std::string windowTitle(const CommandLine& line) {
  return line.files.empty() ? "mapedit" : windowTitle(line.files[0]);
}

std::string windowTitle(const std::string& input) {
  // "maps/town.sna" gives "town.sna - mapedit"; a name without a slash is used whole.
  const auto slash = input.rfind('/');
  return (slash == std::string::npos ? input : input.substr(slash + 1)) + " - mapedit";
}

}  // namespace mapedit
