// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-patch make OLD NEW PATCH | apply [--three-way] PATCH INPUT [OUTPUT]: a map change as a
// small JSON file that holds nothing of the game but the cells and positions it changes.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "editor/map_edits.h"
#include "gamedata/input_file.h"
#include "gamedata/output_file.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_store.h"
#include "tools/patch/map_patch.h"
#include "tools/patch/patch_apply.h"
#include "tools/patch/patch_command_line.h"

namespace {

using namespace mapedit;

// Runs the two commands on game blocks held in memory and writes a file only after the change has
// passed applyPatch. For make, the patch is computed from two snapshots and then proved by
// applying it to a copy of the old one; for apply, the patch is read first, then the snapshot, and
// the edited block is saved. Refusals are listed on standard output with a summary and exit code
// 1. Exceptions from reading or writing are caught in the command, become one line on standard
// error and end with exit code 2.
int trouble(const std::string& line) {
  std::cerr << "mapedit-patch: " << escapedForLine(line) << '\n';
  return PatchTroubleExitCode;
}

std::string troubleOf(const FileError& error) {
  // The location names the step and the file: "open d1.sna".
  return "cannot " + error.location + ": " + std::strerror(error.errorNumber);
}

// Only adds an "s", so the noun needs a regular plural: a count of 1 gives "1 cell", 0 gives "0
// cells".
std::string counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Exceptions of load pass through to make, which catches them for both snapshots in one place.
GameBlock loadBlock(const std::string& name) {
  SnapshotStore store;
  store.names.input = name;
  GameBlock block;
  store.load(block);
  return block;
}

int make(const std::string& oldName, const std::string& newName, const std::string& patchName) {
  // Done before anything is read, because the patch is written at the end and would replace a
  // snapshot of the same file.
  for (const std::string* snapshot : {&oldName, &newName})
    if (namesSameFile(patchName, *snapshot))
      return trouble(patchName + " would be written over the snapshot " + *snapshot);
  GameBlock before, after;
  try {
    before = loadBlock(oldName);
    after = loadBlock(newName);
  } catch (const FileError& error) {
    return trouble(troubleOf(error));
  } catch (const SnapshotRefused& refused) {
    return trouble(refused.message);
  }
  const MapPatch patch = patchBetween(before, after);

  // Only a difference the editor could have made: the patch is tried on OLD, and must give NEW.
  bool refused = false;
  // A patch has no place for these bytes, so applying it could not report them by address. The
  // loop goes on after the first range so that all of them are listed.
  for (const AddressRange& range : bytesNoPatchCarries(before, after)) {
    char text[64];
    // `last` belongs to the range: 0x10 to 0x10 prints as 0x0010, and 0x10 to 0x12 as
    // 0x0010..0x0012.
    std::snprintf(text, sizeof text, range.first == range.last ? "0x%04X" : "0x%04X..0x%04X",
                  range.first, range.last);
    std::cout << "refused game block " << text
              << ": no edit of the editor changes it, and a patch carries only cells and "
                 "characters' positions\n";
    refused = true;
  }
  // The edits work on this copy, which leaves `before` as loaded and gives the comparison below a
  // result to hold against NEW.
  GameBlock tried = before;
  MapEdits edits(tried);
  const PatchReport report = applyPatch(patch, edits, false);
  for (const std::string& refusal : report.refusals) std::cout << refusal << '\n';
  // Passing the rules is not enough: the whole block must come out equal to NEW, byte for byte, or
  // the patch would not stand for the difference it was made from.
  refused = refused || report.refused() || tried.bytes != after.bytes;
  if (refused) {
    std::cout << "summary: " << oldName << " to " << newName
              << " is no change the editor makes; nothing written\n"
              << std::flush;
    return PatchRefusedExitCode;
  }

  const std::string text = patchJson(patch);
  try {
    // The limit is the one apply reads with; if the two differed, a patch written here could be
    // too large to read back.
    OutputFile output(systemFileLayer(), patchName, Packing::None, PatchFileLimit);
    output.create();
    output.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    output.commit();
  } catch (const FileError& error) {
    return trouble(troubleOf(error));
  }
  std::cout << "summary: " << counted(patch.cells.size(), "cell") << " and "
            << counted(patch.characters.size(), "character") << "; " << patchName << " written\n"
            << std::flush;
  return PatchAppliedExitCode;
}

int apply(const std::string& patchName, const std::string& input, const std::string& output,
          bool threeWay) {
  // The save comes last and would otherwise replace the very patch that was applied.
  if (namesSameFile(output, patchName))
    return trouble(output + " would be written over the patch " + patchName);
  MapPatch patch;
  SnapshotStore store;
  // The store keeps both names, so load and save below are given only the block.
  store.names = {input, output};
  store.notices = &std::cerr;
  GameBlock block;
  try {
    InputFile file(systemFileLayer(), patchName);
    std::vector<std::uint8_t> bytes;
    // Here SnapshotRefused comes from the size limit on the patch. The inner try catches it before
    // the outer handler, which would print a message meant for snapshots.
    try {
      bytes = file.readAll(PatchFileLimit);
    } catch (const SnapshotRefused&) {
      return trouble(patchName + ": larger than any patch");
    }
    file.close();
    // The patch is read before the snapshot is loaded, so a bad patch is reported even when INPUT
    // could not be read either.
    patch = readPatch({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    store.load(block);
  } catch (const FileError& error) {
    return trouble(troubleOf(error));
  } catch (const SnapshotRefused& refused) {
    return trouble(refused.message);
  } catch (const PatchTrouble& bad) {
    return trouble(patchName + ": " + bad.message);
  }

  MapEdits edits(block);
  const PatchReport report = applyPatch(patch, edits, threeWay);
  for (const std::string& line : report.leftOut) std::cout << line << '\n';
  for (const std::string& line : report.refusals) std::cout << line << '\n';
  if (report.refused()) {
    std::cout << "summary: refused";
    // With three-way another base is no ground for refusal, so the summary stays short and the
    // refusals listed above give the reasons.
    if (!report.baseMatches && !threeWay)
      std::cout << ": " << input
                << " is another base than the patch's: " << counted(report.otherCells, "cell")
                << " and " << counted(report.otherCharacters, "character")
                << " hold other values than the patch found";
    std::cout << "; nothing written\n" << std::flush;
    return PatchRefusedExitCode;
  }
  // When every change was left out, nothing is saved and no OUTPUT appears, yet the exit code is
  // still 0.
  const bool write = report.cellsApplied + report.charactersApplied > 0;
  if (write) {
    try {
      store.save(block);
    } catch (const FileError& error) {
      return trouble(troubleOf(error));
    } catch (const SnapshotRefused& refused) {
      return trouble(refused.message);
    }
  }
  std::cout << "summary: " << counted(report.cellsApplied, "cell") << " and "
            << counted(report.charactersApplied, "character") << " changed";
  if (!report.leftOut.empty()) std::cout << ", " << report.leftOut.size() << " left out";
  std::cout << "; " << (write ? output + " written" : "nothing written") << '\n' << std::flush;
  return PatchAppliedExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const PatchCommandLine line = parsePatchCommandLine(argc, argv);
  const std::string usage = patchUsageLine();
  const std::string help = patchHelpText();
  if (const auto code = answerWithoutRunning(line.action, line.problem,
                                             {"mapedit-patch", usage, help}, std::cout, std::cerr))
    return *code;
  // The parser has checked the counts for a line that runs: three files for make, two or three for
  // apply, so the indexes used here exist.
  if (line.verb == PatchCommandLine::Verb::Make)
    return make(line.files[0], line.files[1], line.files[2]);
  const std::string& input = line.files[1];
  // Only a name given by the user is checked, and a bad one ends as a wrong command line before
  // any file is opened.
  if (line.files.size() > 2)
    if (const std::string problem = outputNameProblem(line.files[2]); !problem.empty()) {
      std::cerr << "mapedit-patch: " << escapedForLine(problem) << '\n';
      return UsageExitCode;
    }
  return apply(line.files[0], input, line.files.size() > 2 ? line.files[2] : editedName(input),
               line.threeWay);
}
