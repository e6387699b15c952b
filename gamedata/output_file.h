// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/file_layer.h"
#include "gamedata/packed_file.h"

namespace mapedit {

// A file written so that the one it replaces survives every failure: the new bytes go to a
// file of their own beside it, which takes its name only when complete and durable. A symbolic
// link is written through, and the replaced file's mode and owner are kept. A name ending in
// ".gz" or ".bz2" gets its bytes packed so. Errors end the run as FileError, located by the
// name the user gave.
//
// Only where the folder takes no new files is an existing file written in place: it keeps its
// old bytes in memory, overwrites just the span that differs (without emptying the file
// first), and puts the old bytes back before it reports any failure it sees.
class OutputFile {
 public:
  OutputFile(FileLayer& files, std::string name);
  // A file that is no snapshot: its bytes go as they are, whatever its name ends in, and an old
  // file of up to `sizeCap` bytes may be written in place.
  OutputFile(FileLayer& files, std::string name, Packing packing, std::size_t sizeCap);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Whatever was not committed is thrown away.
  ~OutputFile();

  void create();
  void write(const std::uint8_t* bytes, std::size_t count);
  void commit();
  // The two halves of commit, for files that take their names together: the new bytes
  // complete and durable, then the file's name given to them.
  void finish();
  void takeName();
  // Where the folder takes no new files.
  bool writtenInPlace() const { return inPlace_; }
  // Before takeName: the old file kept under a second name, where the system allows one.
  void keepOld();
  // After takeName: the old file back under its name, or, where there was none, the new one
  // gone. What fails here cannot be helped.
  void putBack();

 private:
  void check(int error, const char* step) const;
  // Writes `bytes` over the old ones in place, or puts the old ones back and throws.
  void commitInPlace(const std::vector<std::uint8_t>& bytes);
  void writeAt(std::size_t offset, const std::uint8_t* bytes, std::size_t count,
               std::size_t& written);

  FileLayer& files_;
  std::string name_;
  std::string target_;
  FileStatus old_;
  NewFile file_;
  // The old file's second name, while it is kept.
  std::string kept_;
  Packing packing_ = Packing::None;
  std::size_t sizeCap_ = SnapshotSizeCap;
  bool inPlace_ = false;
  // Bytes held back until the commit: to be packed, or to be written in place.
  std::vector<std::uint8_t> held_;
  std::vector<std::uint8_t> oldBytes_;
};

// Files that replace their old ones together, such as a map and the tiles it names: none takes
// its name before every one is complete and durable, so that a failure while they are written
// leaves the old set whole. They take their names in the order they were added; should one
// fail to, those before it get their old files back.
class OutputFileSet {
 public:
  explicit OutputFileSet(FileLayer& files) : files_(files) {}

  // A new member, created; OutputFile's own arguments after the name.
  template <typename... Options>
  OutputFile& add(std::string name, Options... options) {
    members_.push_back(std::make_unique<OutputFile>(files_, std::move(name), options...));
    members_.back()->create();
    return *members_.back();
  }
  void commit();

 private:
  FileLayer& files_;
  std::vector<std::unique_ptr<OutputFile>> members_;
};

}  // namespace mapedit
