// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-merge BASE OURS THEIRS [PATH]: git's merge driver for snapshots (%O %A %B %P). A
// three-way merge of the game block, cell by cell, written into OURS as the editor saves; on a
// conflict each cell is listed on stderr and OURS is left as it was.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "program_support/command_line.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_store.h"
#include "tools/merge/block_merge.h"
#include "tools/merge/named_files.h"

namespace {

using namespace mapedit;

// git reads zero as merged and a small non-zero status as a conflict, so both a conflict and
// trouble leave the path unmerged in git.
constexpr int MergedExitCode = 0;
constexpr int ConflictExitCode = 1;
constexpr int TroubleExitCode = 2;

const char* const UsageLine = "usage: mapedit-merge BASE OURS THEIRS [PATH]";

std::string helpText() {
  return std::string(UsageLine) +
         "\n\n"
         "A three-way merge of two snapshots' maps, as git's merge driver: each cell, and\n"
         "each character's position, that one side changed and the other did not is taken\n"
         "from that side, and the result is written into OURS as the editor saves it. A\n"
         "stronghold moves with its character as one change.\n"
         "\n"
         "  BASE, OURS, THEIRS  the common ancestor and the two sides (git's %O %A %B)\n"
         "  PATH                the file's name in the repository (%P): its ending says the\n"
         "                      format of the three, which git names without one\n"
         "  -h, --help          show this text\n"
         "  -V, --version       show the version\n"
         "\n"
         "Exit status: 0 when merged, 1 on a conflict (each cell listed on stderr, OURS left\n"
         "as it was), 2 on trouble, 64 for a wrong command line.\n";
}

// Messages carry the second names that alias() made, so they are turned back into git's own before
// the line is escaped. The exit code is returned so that a catch in main can end with it.
int trouble(const NamedFiles& files, const std::string& line) {
  std::cerr << "mapedit-merge: " << escapedForLine(files.withRealNames(line)) << '\n';
  return TroubleExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, {});
  std::vector<std::string> names;
  for (const auto& argument : scanned.arguments) names.push_back(argument.text);
  CommandLine::Action action = scanned.action;
  // A request for the help or the version keeps its action whatever the number of names; a run
  // needs three or four.
  if (action == CommandLine::Action::Run && (names.size() < 3 || names.size() > 4))
    action = CommandLine::Action::Usage;
  const std::string help = helpText();
  if (const auto code = answerWithoutRunning(
          action, scanned.problem, {"mapedit-merge", UsageLine, help}, std::cout, std::cerr))
    return *code;
  // Without PATH, the name of OURS gives the ending for all three files, and is the name shown on
  // a conflict.
  const std::string path = names.size() > 3 ? names[3] : names[1];

  // Declared before the stores, which keep pointers to it, so that it is destroyed after them.
  NamedFiles files;
  std::vector<SnapshotStore> stores(3);
  GameBlock blocks[3];
  try {
    for (std::size_t i = 0; i < 3; ++i) {
      // With "tmp_a1" from git and "maps/start.sna" as PATH, the store is given "tmp_a1.sna",
      // while NamedFiles opens "tmp_a1".
      const std::string name = files.alias(names[i], path);
      stores[i].files = &files;
      stores[i].notices = &std::cerr;
      stores[i].names = {name, name};
      stores[i].load(blocks[i]);
    }
  } catch (const FileError& error) {
    return trouble(files, "cannot " + error.location + ": " + std::strerror(error.errorNumber));
  } catch (const SnapshotRefused& refused) {
    return trouble(files, refused.message);
  }

  const BlockMerge merge = mergeBlocks(blocks[0], blocks[1], blocks[2]);
  // Returning here, before the save below, is what leaves OURS untouched on a conflict.
  if (!merge.clean()) {
    std::cerr << "mapedit-merge: " << escapedForLine(path) << ": " << merge.conflicts.size()
              << (merge.conflicts.size() == 1 ? " conflict" : " conflicts")
              << "; ours is left as it was\n";
    for (const std::string& conflict : merge.conflicts) std::cerr << conflict << '\n';
    return ConflictExitCode;
  }
  // When the merge comes to what OURS holds already, the file is not written. Otherwise the store
  // that loaded OURS saves the block, under the same second name, which leads back to the file git
  // named.
  if (merge.merged.bytes != blocks[1].bytes) {
    try {
      stores[1].save(merge.merged);
    } catch (const FileError& error) {
      return trouble(files, "cannot " + error.location + ": " + std::strerror(error.errorNumber));
    } catch (const SnapshotRefused& refused) {
      return trouble(files, refused.message);
    }
  }
  return MergedExitCode;
}
