// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/undo_log.h"
#include "gamedata/file_layer.h"

namespace mapedit {

// Edits not saved when the program ended: the block as they left it, and the steps that led
// there, oldest first, each to be put back onto the block the later ones leave.
struct KeptEdits {
  GameBlock block;
  std::vector<EditStep> steps;
};

// Puts the bytes a step changed back as it found them, in a block as it left them.
void takeBack(GameBlock& block, const EditStep& step);
// The block before the first of the edits' steps.
GameBlock blockBefore(const KeptEdits& edits);

// A kept file is never larger; the oldest steps give way to the bound.
inline constexpr std::size_t MaxKeptWorkSize = 16 << 20;

// The bytes of a kept file.
std::vector<std::uint8_t> encodeKeptWork(const WorkOrigin& origin, const KeptEdits& edits);
// The edits a kept file holds for `origin`. None when the file is another's (a name sharing
// the hash) or of other bytes, or when it is damaged: then `problem` says how.
std::optional<KeptEdits> decodeKeptWork(std::span<const std::uint8_t> bytes,
                                        const WorkOrigin& origin, std::string& problem);

// The kept files of a folder, one for each input by the hash of its absolute path.
class KeptWork {
 public:
  KeptWork(FileLayer& files, std::string folder) : files_(files), folder_(std::move(folder)) {}

  // The origin of an input: its absolute path, and the hash of the bytes loaded from it.
  static WorkOrigin originOf(const std::string& input, std::span<const std::uint8_t> bytes);

  std::string fileFor(const WorkOrigin& origin) const;
  // What was kept for `origin`, if anything; a kept file that cannot be read or is damaged is
  // passed over, with `problem` set.
  std::optional<KeptEdits> find(const WorkOrigin& origin, std::string& problem) const;
  // Writes the edits through the file layer, making the folder when it is missing; throws what
  // the file layer throws.
  void keep(const WorkOrigin& origin, const KeptEdits& edits) const;
  // Removes what was kept for `origin`; empty, or why it could not be removed.
  std::string forget(const WorkOrigin& origin) const;

 private:
  FileLayer& files_;
  std::string folder_;
};

}  // namespace mapedit
