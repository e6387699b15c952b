// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "input/key_source.h"

namespace mapedit {

// Key bytes as a file gives them, typed as they come: a pipe's as soon as they are written,
// whatever follows (a "Q" then silence ends the editor at once), an endless one's a piece at a
// time.
class FileKeys : public KeySource {
 public:
  FileKeys() = default;
  FileKeys(const FileKeys&) = delete;
  FileKeys& operator=(const FileKeys&) = delete;
  ~FileKeys() override;

  // The error number when the file cannot be opened or read at all (a folder, a read error at
  // once), else 0. Opening a named pipe waits for a writer.
  int open(const std::string& path);

  bool waitForInput(const Screen&) override { return fill(true); }
  bool inputWaiting() override { return fill(false); }
  InputEvent takeInput() override;

 private:
  // Blocks for bytes only when `wait`; false at the end (or an error).
  bool fill(bool wait);
  int handle_ = -1;
  bool ended_ = false;
  int error_ = 0;  // of a read that failed
  char buffer_[4096];
  std::size_t next_ = 0;
  std::size_t size_ = 0;
};

}  // namespace mapedit
