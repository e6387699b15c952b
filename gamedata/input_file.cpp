// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/input_file.h"

#include <utility>

#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// Reads a file through the file layer, turning a nonzero error code into a FileError that names
// the step and the file.
void check(const FileLayer& files, int error, const char* step, const std::string& name) {
  if (error != 0) throw FileError{files.reportedNumber(error), std::string(step) + " " + name};
}

}  // namespace

InputFile::InputFile(FileLayer& files, std::string name) : files_(files), name_(std::move(name)) {
  check(files_, files_.openForReading(name_, handle_), "open", name_);
}

InputFile::~InputFile() {
  if (handle_ >= 0) files_.close(handle_);
}

std::size_t InputFile::read(void* buffer, std::size_t count) {
  std::size_t got = 0;
  check(files_, files_.read(handle_, buffer, count, got), "read", name_);
  return got;
}

std::vector<std::uint8_t> InputFile::readAll(std::size_t limit) {
  constexpr std::size_t Piece = 65536;
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + Piece);
    const std::size_t got = read(bytes.data() + at, Piece);
    bytes.resize(at + got);
    // Checked after each piece, so the size passes the limit by at most 65536 bytes.
    if (bytes.size() > limit)
      throw SnapshotRefused{NotASnapshotExitCode,
                            "Cannot load " + name_ + ": it is larger than any snapshot."};
    // A short piece marks the end: a file of exactly 65536 bytes takes a second read, which gets
    // 0.
    if (got < Piece) return bytes;
  }
}

void InputFile::close() {
  // The handle becomes -1 before the error check, so the destructor does not close it again after
  // a failure.
  check(files_, files_.close(std::exchange(handle_, -1)), "close", name_);
}

}  // namespace mapedit
