// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/patch/patch_command_line.h"

namespace mapedit {

// Sorts the scanned arguments into names and the three-way flag, then reads the first name as the
// verb and the rest as its files, whose number is checked for that verb. An action other than Run
// returns before the names are looked at, so a request for help needs no verb. Every refusal goes
// back to the caller as the value of refusedLine. The usage and help texts state the same verbs
// and file counts, so they have to change together with these checks.
PatchCommandLine parsePatchCommandLine(int argc, const char* const* argv) {
  constexpr OptionSpec Options[] = {{"three-way", '3', false}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  auto line = lineFrom<PatchCommandLine>(scanned);
  std::vector<std::string> names;
  // Anything that is not a name counts as --three-way, which holds only while Options has one
  // entry; a second option needs its own test here.
  for (const auto& [option, text] : scanned.arguments)
    if (option == ScannedCommandLine::Name)
      names.push_back(text);
    else
      line.threeWay = true;
  if (line.action != CommandLine::Action::Run) return line;
  if (names.empty()) return refusedLine(line, "");
  const std::string verb = names.front();
  // `names` has at least the verb by now, so begin() + 1 is valid; "apply p.json d1.sna" leaves
  // two files.
  line.files.assign(names.begin() + 1, names.end());
  if (verb == "make") {
    line.verb = PatchCommandLine::Verb::Make;
    if (line.threeWay) return refusedLine(line, "--three-way is an option of apply");
    if (line.files.size() != 3) return refusedLine(line, "");
  } else if (verb == "apply") {
    line.verb = PatchCommandLine::Verb::Apply;
    // Two files are enough, since main makes up the output name when the third is absent.
    if (line.files.size() < 2 || line.files.size() > 3) return refusedLine(line, "");
  } else {
    return refusedLine(line, "unknown command '" + verb + "': make or apply");
  }
  return line;
}

std::string patchUsageLine() {
  return "usage: mapedit-patch make OLD NEW PATCH | apply [--three-way] PATCH INPUT [OUTPUT]";
}

std::string patchHelpText() {
  return patchUsageLine() +
         "\n\n"
         "A map change that travels without the game: the cells and characters' positions\n"
         "that differ between two snapshots, with the hash of the old one's game block.\n"
         "\n"
         "  make OLD NEW PATCH       write PATCH (JSON) from the difference of OLD and NEW;\n"
         "                           refused when the editor could not make that difference\n"
         "  apply PATCH INPUT        apply PATCH to INPUT as one edit through the editor's\n"
         "        [OUTPUT]           rules, and save OUTPUT as the editor saves (default\n"
         "                           INPUT's name with \"-edited\" before its ending)\n"
         "  -3, --three-way          apply the changes whose old value INPUT holds, even on\n"
         "                           another base, and list the rest\n"
         "  -h, --help               show this text\n"
         "  -V, --version            show the version\n"
         "\n"
         "Exit status: 0 when written (or nothing to change), 1 when refused (nothing\n"
         "written), 2 on trouble (a file that cannot be read or written, a bad patch),\n"
         "64 for a wrong command line.\n";
}

}  // namespace mapedit
