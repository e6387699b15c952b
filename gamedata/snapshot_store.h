// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/file_layer.h"
#include "gamedata/game_block.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

// The files "L" reads and "S" writes.
struct SnapshotNames {
  std::string input = "d1.sna";
  std::string output = "d2.sna";
};

// Moves the block between memory and snapshot files. An SNA input saved as SNA takes the
// editor's own path, byte for byte; every other format goes through libspectrum, and the
// output keeps everything of the input but the block.
class SnapshotStore {
 public:
  SnapshotNames names;
  FileLayer* files = &systemFileLayer();
  // Where warnings that do not stop a save go, a line each; nowhere when null.
  std::ostream* notices = nullptr;

  void load(GameBlock& block) const;
  void save(const GameBlock& block) const;
  // The whole input file, unpacked when it is packed; refused (SnapshotRefused) past the size
  // of any snapshot, or when the packing is damaged.
  std::vector<std::uint8_t> readInput() const;
  // The input as libspectrum reads it.
  std::unique_ptr<LibrarySnapshot> readLibrarySnapshot() const;

 private:
  // The input as the last load or save read it through libspectrum, so that a save of the same
  // bytes under the same name need not read them again.
  struct Kept {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<LibrarySnapshot> snapshot;
    // The block as the file holds it; a save puts its own into the snapshot.
    GameBlock block;
  };
  // Held apart, so that a store stays small to copy; a copy starts with nothing kept.
  class KeptInput {
   public:
    KeptInput() = default;
    KeptInput(const KeptInput&) {}
    KeptInput& operator=(const KeptInput&) {
      kept_.reset();
      return *this;
    }
    Kept* get() const { return kept_.get(); }
    Kept& make() {
      kept_ = std::make_unique<Kept>();
      return *kept_;
    }

   private:
    std::unique_ptr<Kept> kept_;
  };

  bool takesSnaPath() const;
  // The input read afresh, as libspectrum reads it: the kept one when the file still holds the
  // same bytes.
  LibrarySnapshot& readAndKeep() const;
  void notice(const std::string& line) const;
  // Refuses bytes about to be written whose block would not read back as `block`.
  void checkBlockComesBack(const std::vector<std::uint8_t>& bytes, WritableFormat format,
                           const GameBlock& block) const;

  mutable KeptInput kept_;
};

}  // namespace mapedit
