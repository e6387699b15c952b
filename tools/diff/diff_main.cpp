// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-diff OLD NEW [--json]: what changed between two snapshots of the game, in the editor's
// words. Exits as diff does: 0 when the game blocks are equal, 1 when they differ, 2 on trouble.
// With --textconv FILE, a snapshot as text for git diff; with --git-setup, how to set git up.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_memory.h"
#include "tools/diff/diff_command_line.h"
#include "tools/diff/diff_report.h"
#include "tools/diff/text_form.h"

int main(int argc, char** argv) {
  using namespace mapedit;
  const DiffCommandLine line = parseDiffCommandLine(argc, argv);
  if (const auto code = answerDiffWithoutRunning(line, std::cout, std::cerr)) return *code;

  // The error number of the write that failed, when the stream kept it.
  const auto written = [] {
    std::cout.flush();
    if (std::cout) return true;
    std::cerr << "mapedit-diff: cannot write the report: "
              << std::strerror(errno != 0 ? errno : EIO) << '\n';
    return false;
  };
  errno = 0;
  if (line.gitSetup) {
    std::cout << gitSetupText();
    return written() ? 0 : DiffTroubleExitCode;
  }

  SnapshotMemory before, after;
  try {
    before = readSnapshotMemory(line.files[0]);
    if (!line.textconv) after = readSnapshotMemory(line.files[1]);
  } catch (const FileError& error) {
    // The location names the step and the file: "open d1.sna".
    std::cerr << "mapedit-diff: cannot " << escapedForLine(error.location) << ": "
              << std::strerror(error.errorNumber) << '\n';
    return DiffTroubleExitCode;
  } catch (const SnapshotRefused& refused) {
    std::cerr << "mapedit-diff: " << escapedForLine(refused.message) << '\n';
    return DiffTroubleExitCode;
  }

  if (line.textconv) {
    std::cout << textForm(before.block);
    return written() ? 0 : DiffTroubleExitCode;
  }
  const SnapshotDiff diff = diffSnapshots(before, after);
  const std::string& oldName = line.files[0];
  const std::string& newName = line.files[1];
  std::cout << (line.json ? diffJson(diff, oldName, newName) : diffText(diff, oldName, newName));
  if (!written()) return DiffTroubleExitCode;
  return diff.blocksEqual ? BlocksEqualExitCode : BlocksDifferExitCode;
}
