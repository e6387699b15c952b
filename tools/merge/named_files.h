// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "gamedata/file_layer.h"

namespace mapedit {

// The system's files, some under a second name whose ending says their format: git hands a
// merge driver its files under temporary names with no ending, and the format of an SNA or a
// Z80 is known only by the name.
class NamedFiles : public FileLayer {
 public:
  // The name `real` is read and written under: itself when it ends as `named` does, else
  // `real` with `named`'s ending.
  std::string alias(const std::string& real, const std::string& named);
  // `text` with each second name given back as the file's own, for messages.
  std::string withRealNames(std::string text) const;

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
  void removeLeftovers(const std::string& target) override;
  int openInPlace(const std::string& path, int& handle) override;
  int seek(int handle, std::size_t offset) override;
  int truncate(int handle, std::size_t size) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int keepUnderTemporaryName(const std::string& target, std::string& kept) override;
  int reportedNumber(int error) const override { return files_.reportedNumber(error); }

 private:
  std::string real(const std::string& path) const;

  FileLayer& files_ = systemFileLayer();
  std::map<std::string, std::string> real_;
};

// The ending of a file name that says its format: from the first dot of its last part, so that
// "map.sna.gz" gives ".sna.gz"; "" when there is none.
std::string formatEnding(const std::string& path);

}  // namespace mapedit
