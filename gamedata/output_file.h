// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Whatever was not committed is thrown away.
  ~OutputFile();

  void create();
  void write(const std::uint8_t* bytes, std::size_t count);
  void commit();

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
  Packing packing_ = Packing::None;
  bool inPlace_ = false;
  // Bytes held back until the commit: to be packed, or to be written in place.
  std::vector<std::uint8_t> held_;
  std::vector<std::uint8_t> oldBytes_;
};

}  // namespace mapedit
