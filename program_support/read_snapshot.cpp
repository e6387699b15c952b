// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_support/read_snapshot.h"

#include <ostream>

#include "gamedata/game_model.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"

namespace mapedit {

// Loads a snapshot into a GameModel of its own and copies the block out only once the load has
// succeeded. On a failure `block` keeps what it held and the exit code is returned; an empty
// optional means success.
std::optional<int> readSnapshotBlock(const std::string& input, GameBlock& block,
                                     std::ostream& errors) {
  // The editor's own fresh block under what a short snapshot leaves unread.
  GameModel model;
  model.snapshots.names.input = input;
  model.snapshots.notices = &errors;
  try {
    model.loadSnapshot();
  } catch (const FileError& error) {
    errors << escapedForLine(error.report()) << '\n';
    return error.errorNumber;
  } catch (const SnapshotRefused& refusal) {
    errors << escapedForLine(refusal.message) << '\n';
    return refusal.exitCode;
  }
  block = model.gameBlock;
  return std::nullopt;
}

}  // namespace mapedit
