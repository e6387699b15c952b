// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/file_layer.h"

namespace mapedit {

// A file written so that the one it replaces survives every failure: the new bytes go to a
// file of their own beside it, which takes its name only when complete and durable. A symbolic
// link is written through, and the replaced file's mode and owner are kept. Only where the
// folder takes no new files is an existing file written in place. Errors end the run as
// FileError, located by the name the user gave.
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

  FileLayer& files_;
  std::string name_;
  std::string target_;
  FileStatus old_;
  NewFile file_;
  bool inPlace_ = false;
  bool emptied_ = false;
};

}  // namespace mapedit
