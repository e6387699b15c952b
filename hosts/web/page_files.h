// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "gamedata/file_layer.h"

namespace mapedit {

// The files of the page: the snapshots chosen on it and the copies saved for download, kept by
// the page's own small store (`files` of mapedit-host.js), without a file system of
// emscripten's. There are no folders, links, owners or modes: a file is a name and its bytes.
class PageFiles : public FileLayer {
 public:
  int openForReading(const std::string& path, int& handle) override;
  int read(int handle, void* buffer, std::size_t count, std::size_t& got) override;
  int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override;
  int flush(int handle) override;
  int close(int handle) override;
  int resolveLinks(const std::string& path, std::string& target) override;
  int status(const std::string& path, FileStatus& status) override;
  int checkReplaceable(const std::string& path) override;
  int createTemporary(const std::string& target, NewFile& file) override;
  int nameTemporary(NewFile& file, const std::string& target) override;
  int keepAttributes(int handle, const FileStatus& old) override;
  int openInPlace(const std::string& path, int& handle) override;
  int seek(int handle, std::size_t offset) override;
  int truncate(int handle, std::size_t size) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
};

}  // namespace mapedit
