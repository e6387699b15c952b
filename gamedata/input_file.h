// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/file_layer.h"

namespace mapedit {

// A file being read; errors end the run as FileError, located by the file's name. The handle is
// closed on every way out; close() reports an error, the destructor cannot.
class InputFile {
 public:
  InputFile(FileLayer& files, std::string name);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The bytes read; fewer than `count` only at the end of the file.
  std::size_t read(void* buffer, std::size_t count);
  // Everything up to the end, refused (SnapshotRefused) past `limit` bytes.
  std::vector<std::uint8_t> readAll(std::size_t limit);
  void close();

 private:
  FileLayer& files_;
  std::string name_;
  int handle_ = -1;
};

}  // namespace mapedit
