// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "gamedata/file_layer.h"

namespace mapedit {

// The system's file operations as the page needs them: `saved` learns the name of each file
// that a save has just committed (renamed into place, or written over in place and closed), so
// that the page offers it for download; and errors are reported by their Linux numbers, as the
// desktop version reports them, where WebAssembly's C library numbers them otherwise.
class PageFileLayer : public FileLayer {
 public:
  PageFileLayer(FileLayer& files, std::function<void(const std::string&)> saved)
      : files_(files), saved_(std::move(saved)) {}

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
  int reportedNumber(int error) const override;

 private:
  FileLayer& files_;
  std::function<void(const std::string&)> saved_;
  int inPlaceHandle_ = -1;
  std::string inPlacePath_;
};

}  // namespace mapedit
