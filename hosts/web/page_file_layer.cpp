// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_file_layer.h"

#include <cerrno>

namespace mapedit {

namespace {

// Forwards file operations to the wrapped layer and watches for the two ways a save ends. A
// successful rename is announced at once; a file opened in place is remembered by its handle and
// announced when that handle closes without error. Error numbers travel through the operations
// untouched and are translated only when reportedNumber is called.
struct LinuxNumber {
  int error;  // as this system numbers it
  int onLinux;
};
// The left column takes its values from the C library built against; the right one is fixed.
constexpr LinuxNumber LinuxNumbers[] = {
    {EPERM, 1},    {ENOENT, 2},     {EINTR, 4},   {EIO, 5},        {ENXIO, 6},
    {EBADF, 9},    {EAGAIN, 11},    {ENOMEM, 12}, {EACCES, 13},    {EBUSY, 16},
    {EEXIST, 17},  {EXDEV, 18},     {ENODEV, 19}, {ENOTDIR, 20},   {EISDIR, 21},
    {EINVAL, 22},  {ENFILE, 23},    {EMFILE, 24}, {ETXTBSY, 26},   {EFBIG, 27},
    {ENOSPC, 28},  {ESPIPE, 29},    {EROFS, 30},  {EMLINK, 31},    {ENAMETOOLONG, 36},
    {ENOSYS, 38},  {ENOTEMPTY, 39}, {ELOOP, 40},  {EOVERFLOW, 75}, {EOPNOTSUPP, 95},
    {EDQUOT, 122},
};

}  // namespace

// A number not in the table comes back unchanged, and so does 0.
int PageFileLayer::reportedNumber(int error) const {
  for (const LinuxNumber& number : LinuxNumbers)
    if (number.error == error) return number.onLinux;
  return error;
}

int PageFileLayer::openForReading(const std::string& path, int& handle) {
  return files_.openForReading(path, handle);
}

int PageFileLayer::read(int handle, void* buffer, std::size_t count, std::size_t& got) {
  return files_.read(handle, buffer, count, got);
}

int PageFileLayer::write(int handle, const void* buffer, std::size_t count, std::size_t& written) {
  return files_.write(handle, buffer, count, written);
}

int PageFileLayer::flush(int handle) {
  return files_.flush(handle);
}

int PageFileLayer::close(int handle) {
  const int error = files_.close(handle);
  // Other handles close without an announcement; a temporary file's turn comes in rename.
  if (handle != inPlaceHandle_) return error;
  // Forgotten even when closing failed, so that a later file given the same handle number is not
  // mistaken for this save.
  inPlaceHandle_ = -1;
  if (error == 0) saved_(inPlacePath_);
  return error;
}

int PageFileLayer::resolveLinks(const std::string& path, std::string& target) {
  return files_.resolveLinks(path, target);
}

int PageFileLayer::status(const std::string& path, FileStatus& status) {
  return files_.status(path, status);
}

int PageFileLayer::checkReplaceable(const std::string& path) {
  return files_.checkReplaceable(path);
}

int PageFileLayer::createTemporary(const std::string& target, NewFile& file) {
  return files_.createTemporary(target, file);
}

int PageFileLayer::nameTemporary(NewFile& file, const std::string& target) {
  return files_.nameTemporary(file, target);
}

int PageFileLayer::keepAttributes(int handle, const FileStatus& old) {
  return files_.keepAttributes(handle, old);
}

int PageFileLayer::openInPlace(const std::string& path, int& handle) {
  const int error = files_.openInPlace(path, handle);
  if (error == 0) {
    // close gets only a handle, so the path is kept here. There is room for one file: it must be
    // closed before another is opened in place.
    inPlaceHandle_ = handle;
    inPlacePath_ = path;
  }
  return error;
}

int PageFileLayer::seek(int handle, std::size_t offset) {
  return files_.seek(handle, offset);
}

int PageFileLayer::truncate(int handle, std::size_t size) {
  return files_.truncate(handle, size);
}

int PageFileLayer::rename(const std::string& from, const std::string& to) {
  const int error = files_.rename(from, to);
  // The name announced is the new one, since the old one is gone after the rename.
  if (error == 0) saved_(to);
  return error;
}

int PageFileLayer::remove(const std::string& path) {
  return files_.remove(path);
}

}  // namespace mapedit
