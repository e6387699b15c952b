// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/output_file.h"

#include <cerrno>
#include <utility>

#include "gamedata/program_end.h"

namespace mapedit {

OutputFile::OutputFile(FileLayer& files, std::string name)
    : files_(files), name_(std::move(name)) {}

OutputFile::~OutputFile() {
  if (file_.handle >= 0) files_.close(file_.handle);
  if (!inPlace_ && !file_.path.empty()) files_.remove(file_.path);
}

void OutputFile::check(int error, const char* step) const {
  if (error != 0) throw FileError{files_.reportedNumber(error), std::string(step) + " " + name_};
}

void OutputFile::create() {
  check(files_.resolveLinks(name_, target_), "create");
  check(files_.status(target_, old_), "create");
  if (old_.exists && !old_.regular) check(old_.directory ? EISDIR : EINVAL, "create");
  check(files_.checkReplaceable(target_), "create");
  const int error = files_.createTemporary(target_, file_);
  if ((error == EACCES || error == EPERM) && old_.exists) {
    // The folder takes no new files, but the file itself may be written.
    check(files_.openInPlace(target_, file_.handle), "create");
    inPlace_ = true;
    return;
  }
  check(error, "create");
}

void OutputFile::write(const std::uint8_t* bytes, std::size_t count) {
  if (inPlace_ && !emptied_) {
    // Emptied only now, so that a save whose input is this very file has read it first.
    check(files_.truncate(file_.handle), "write");
    emptied_ = true;
  }
  std::size_t written = 0;
  int error = files_.write(file_.handle, bytes, count, written);
  if (error == 0 && written != count) error = ENOSPC;
  check(error, "write");
}

void OutputFile::commit() {
  check(files_.flush(file_.handle), "flush");
  if (!inPlace_) {
    if (old_.exists) check(files_.keepAttributes(file_.handle, old_), "create");
    check(files_.nameTemporary(file_, target_), "rename");
  }
  const int handle = std::exchange(file_.handle, -1);
  check(files_.close(handle), "close");
  if (inPlace_) return;
  check(files_.rename(file_.path, target_), "rename");
  file_.path.clear();
}

}  // namespace mapedit
