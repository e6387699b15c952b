// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/output_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "gamedata/program_end.h"

namespace mapedit {

OutputFile::OutputFile(FileLayer& files, std::string name)
    : files_(files), name_(std::move(name)), packing_(packingNamedBy(name_)) {}

OutputFile::OutputFile(FileLayer& files, std::string name, Packing packing, std::size_t sizeCap)
    : files_(files), name_(std::move(name)), packing_(packing), sizeCap_(sizeCap) {}

OutputFile::~OutputFile() {
  if (file_.handle >= 0) files_.close(file_.handle);
  if (!inPlace_ && !file_.path.empty()) files_.remove(file_.path);
  if (!kept_.empty()) files_.remove(kept_);
}

void OutputFile::check(int error, const char* step) const {
  if (error != 0) throw FileError{files_.reportedNumber(error), std::string(step) + " " + name_};
}

void OutputFile::create() {
  check(files_.resolveLinks(name_, target_), "create");
  check(files_.status(target_, old_), "create");
  if (old_.exists && !old_.regular) check(old_.directory ? EISDIR : EINVAL, "create");
  check(files_.checkReplaceable(target_), "create");
  files_.removeLeftovers(target_);
  const int error = files_.createTemporary(target_, file_);
  if ((error == EACCES || error == EPERM) && old_.exists) {
    // The folder takes no new files, but the file itself may be written: what it holds now is
    // kept to be put back. A file larger than any this save makes is none it should replace.
    check(old_.size > sizeCap_ ? EFBIG : 0, "create");
    check(files_.openInPlace(target_, file_.handle), "create");
    inPlace_ = true;
    oldBytes_.resize(sizeCap_ + 1);
    std::size_t got = 0;
    check(files_.read(file_.handle, oldBytes_.data(), oldBytes_.size(), got), "create");
    oldBytes_.resize(got);
    check(got > sizeCap_ ? EFBIG : 0, "create");
    return;
  }
  check(error, "create");
}

void OutputFile::write(const std::uint8_t* bytes, std::size_t count) {
  if (inPlace_ || packing_ != Packing::None) {
    held_.insert(held_.end(), bytes, bytes + count);
    return;
  }
  std::size_t written = 0;
  int error = files_.write(file_.handle, bytes, count, written);
  if (error == 0 && written != count) error = ENOSPC;
  check(error, "write");
}

void OutputFile::writeAt(std::size_t offset, const std::uint8_t* bytes, std::size_t count,
                         std::size_t& written) {
  written = 0;
  int error = files_.seek(file_.handle, offset);
  if (error == 0) error = files_.write(file_.handle, bytes, count, written);
  if (error == 0 && written != count) error = ENOSPC;
  check(error, "write");
}

void OutputFile::commitInPlace(const std::vector<std::uint8_t>& bytes) {
  // Only the span from the first byte that differs to the last: an edit of the block in a
  // snapshot of the same size touches nothing else.
  const std::size_t common = std::min(bytes.size(), oldBytes_.size());
  std::size_t first = 0;
  while (first < common && bytes[first] == oldBytes_[first]) ++first;
  std::size_t end = bytes.size();
  if (bytes.size() <= oldBytes_.size())
    while (end > first && bytes[end - 1] == oldBytes_[end - 1]) --end;
  std::size_t written = 0;
  try {
    if (end > first) writeAt(first, bytes.data() + first, end - first, written);
    if (bytes.size() < oldBytes_.size())
      check(files_.truncate(file_.handle, bytes.size()), "write");
    check(files_.flush(file_.handle), "flush");
  } catch (const FileError&) {
    // The old bytes back over the whole span, then the old size; what fails here cannot be
    // helped, and the first failure is the one reported.
    if (first < oldBytes_.size() && files_.seek(file_.handle, first) == 0)
      files_.write(file_.handle, oldBytes_.data() + first, std::min(end, oldBytes_.size()) - first,
                   written);
    files_.truncate(file_.handle, oldBytes_.size());
    files_.flush(file_.handle);
    throw;
  }
}

void OutputFile::commit() {
  finish();
  takeName();
}

void OutputFile::finish() {
  std::vector<std::uint8_t> packed;
  if (packing_ != Packing::None && !pack(packing_, held_, packed))
    throw SnapshotRefused{CannotWriteExitCode, "Cannot save " + name_ + ": packing it as " +
                                                   packingLabel(packing_) +
                                                   " needs zlib and libbz2, which only the "
                                                   "desktop version has."};
  const std::vector<std::uint8_t>& bytes = packing_ != Packing::None ? packed : held_;
  if (inPlace_) {
    commitInPlace(bytes);
    check(files_.close(std::exchange(file_.handle, -1)), "close");
    return;
  }
  if (packing_ != Packing::None) {
    std::size_t written = 0;
    int error = files_.write(file_.handle, bytes.data(), bytes.size(), written);
    if (error == 0 && written != bytes.size()) error = ENOSPC;
    check(error, "write");
  }
  check(files_.flush(file_.handle), "flush");
  if (old_.exists) check(files_.keepAttributes(file_.handle, old_), "create");
  check(files_.nameTemporary(file_, target_), "rename");
  const int handle = std::exchange(file_.handle, -1);
  check(files_.close(handle), "close");
}

void OutputFile::takeName() {
  // Written in place, the file has its name already.
  if (inPlace_) return;
  check(files_.rename(file_.path, target_), "rename");
  file_.path.clear();
}

void OutputFile::keepOld() {
  if (!inPlace_ && old_.exists && files_.keepUnderTemporaryName(target_, kept_) != 0) kept_.clear();
}

void OutputFile::putBack() {
  if (inPlace_) return;
  if (!kept_.empty()) {
    if (files_.rename(kept_, target_) == 0) kept_.clear();
  } else if (!old_.exists) {
    files_.remove(target_);
  }
}

void OutputFileSet::commit() {
  // One written in place has its new bytes as soon as it is finished: those come last, once
  // every other is safe under its temporary name.
  for (const bool inPlace : {false, true})
    for (const auto& member : members_)
      if (member->writtenInPlace() == inPlace) member->finish();
  for (const auto& member : members_) member->keepOld();
  for (std::size_t i = 0; i < members_.size(); ++i) {
    try {
      members_[i]->takeName();
    } catch (const FileError&) {
      for (std::size_t j = 0; j < i; ++j) members_[j]->putBack();
      throw;
    }
  }
}

}  // namespace mapedit
