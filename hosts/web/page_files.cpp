// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_files.h"

#include <emscripten.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

namespace mapedit {

namespace {

// The store answers with a count or 0, or one of these.
constexpr int NoSuchFile = -1;
// Turned into EBADF by errorOf.
constexpr int NoSuchHandle = -2;
constexpr int TooLarge = -3;

// How a file is opened: for reading, for writing over its bytes, or made new and empty.
constexpr int ForReading = 0;
// These numbers are passed as they are to the store's `open` in JavaScript, so both sides must
// agree on them.
constexpr int InPlace = 1;
constexpr int MadeNew = 2;

// The body is JavaScript. A path arrives there as an address in the program's memory, and
// UTF8ToString makes a JavaScript string of it.
EM_JS(int, storeSize, (const char* path),
      { return Module.mapeditHost.files.size(UTF8ToString(path)); });
EM_JS(int, storeOpen, (const char* path, int how),
      { return Module.mapeditHost.files.open(UTF8ToString(path), how); });
// subarray gives a view of the program's memory, not a copy, so bytes the store puts into it land
// directly in the caller's buffer.
EM_JS(int, storeRead, (int handle, void* buffer, int count),
      { return Module.mapeditHost.files.read(handle, HEAPU8.subarray(buffer, buffer + count)); });
EM_JS(int, storeWrite, (int handle, const void* buffer, int count),
      { return Module.mapeditHost.files.write(handle, HEAPU8.subarray(buffer, buffer + count)); });
EM_JS(int, storeSeek, (int handle, int offset),
      { return Module.mapeditHost.files.seek(handle, offset); });
EM_JS(int, storeTruncate, (int handle, int size),
      { return Module.mapeditHost.files.truncate(handle, size); });
EM_JS(int, storeClose, (int handle), { return Module.mapeditHost.files.close(handle); });
EM_JS(int, storeRename, (const char* from, const char* to),
      { return Module.mapeditHost.files.rename(UTF8ToString(from), UTF8ToString(to)); });
EM_JS(int, storeRemove, (const char* path),
      { return Module.mapeditHost.files.remove(UTF8ToString(path)); });

// Zero and counts mean success and give 0; a negative answer without a name here becomes EIO
// rather than passing as success.
int errorOf(int answer) {
  switch (answer) {
    case NoSuchFile:
      return ENOENT;
    case NoSuchHandle:
      return EBADF;
    case TooLarge:
      return EFBIG;
    default:
      return answer < 0 ? EIO : 0;
  }
}

// A count the store can take: the store counts in ints.
bool fits(std::size_t count) {
  // A larger size_t could turn negative when cast to int, and the store would be given a wrong
  // count or offset.
  return count <= static_cast<std::size_t>(INT_MAX);
}

// A store answer of 0 or more is the handle itself, so 0 is a valid one. On failure `handle` keeps
// its old value.
int opened(int answer, int& handle) {
  if (answer < 0) return errorOf(answer);
  handle = answer;
  return 0;
}

}  // namespace

int PageFiles::openForReading(const std::string& path, int& handle) {
  return opened(storeOpen(path.c_str(), ForReading), handle);
}

int PageFiles::read(int handle, void* buffer, std::size_t count, std::size_t& got) {
  // Set first, so that each failure below leaves a count of zero.
  got = 0;
  if (!fits(count)) return EINVAL;
  const int answer = storeRead(handle, buffer, static_cast<int>(count));
  if (answer < 0) return errorOf(answer);
  got = static_cast<std::size_t>(answer);
  return 0;
}

int PageFiles::write(int handle, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  if (!fits(count)) return EFBIG;
  const int answer = storeWrite(handle, buffer, static_cast<int>(count));
  if (answer < 0) return errorOf(answer);
  // This is the store's own count, which the caller should compare with `count` instead of
  // assuming that all was written.
  written = static_cast<std::size_t>(answer);
  return 0;
}

// Reports success without asking the store for anything.
int PageFiles::flush(int) {
  return 0;
}

int PageFiles::close(int handle) {
  return errorOf(storeClose(handle));
}

int PageFiles::resolveLinks(const std::string& path, std::string& target) {
  // The path is its own target; no links are looked for.
  target = path;
  return 0;
}

int PageFiles::status(const std::string& path, FileStatus& status) {
  status = {};
  const int size = storeSize(path.c_str());
  // A missing file is no error here: the result is 0 with the cleared status, so callers must look
  // at `exists`. Other negative answers are returned as errors.
  if (size < 0) return size == NoSuchFile ? 0 : errorOf(size);
  status.exists = status.regular = true;
  // A fixed mode, read and write for the owner and read for the rest; it is not asked of the
  // store.
  status.mode = 0644;
  status.size = static_cast<std::size_t>(size);
  return 0;
}

int PageFiles::checkReplaceable(const std::string&) {
  return 0;
}

int PageFiles::createTemporary(const std::string& target, NewFile& file) {
  // A name no other file has, beside the target.
  for (int tries = 0; tries < 100; ++tries) {
    // The tries run from "100000" to "100099" and differ only in the last two digits, so a
    // TemporarySuffixLength below six would cut away some of the difference.
    const std::string suffix = std::to_string(100000 + tries).substr(0, TemporarySuffixLength);
    std::string path = temporaryName(target, suffix);
    // Only a clear "no such file" frees a name; a size or another error moves on to the next one.
    if (storeSize(path.c_str()) != NoSuchFile) continue;
    const int error = opened(storeOpen(path.c_str(), MadeNew), file.handle);
    if (error == 0) file.path = std::move(path);
    // A failed open ends the search at once with its error, and `file.path` is then left as it
    // was.
    return error;
  }
  // Reached when none of the hundred names was free.
  return EEXIST;
}

int PageFiles::nameTemporary(NewFile&, const std::string&) {
  return 0;
}

int PageFiles::keepAttributes(int, const FileStatus&) {
  return 0;
}

// Unlike MadeNew, this way of opening keeps the existing bytes, so a shorter new content needs
// truncate() to remove the old tail.
int PageFiles::openInPlace(const std::string& path, int& handle) {
  return opened(storeOpen(path.c_str(), InPlace), handle);
}

int PageFiles::seek(int handle, std::size_t offset) {
  // An offset beyond int is a bad argument, EINVAL, whereas truncate() calls such a size a file
  // too large, EFBIG.
  if (!fits(offset)) return EINVAL;
  return errorOf(storeSeek(handle, static_cast<int>(offset)));
}

int PageFiles::truncate(int handle, std::size_t size) {
  if (!fits(size)) return EFBIG;
  return errorOf(storeTruncate(handle, static_cast<int>(size)));
}

int PageFiles::rename(const std::string& from, const std::string& to) {
  // Both names are handed over in one call, so replacing the target is left to the store.
  return errorOf(storeRename(from.c_str(), to.c_str()));
}

int PageFiles::remove(const std::string& path) {
  return errorOf(storeRemove(path.c_str()));
}

}  // namespace mapedit
