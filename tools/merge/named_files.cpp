// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/merge/named_files.h"

namespace mapedit {

// An empty last part, as in "maps/", has no ending: a search from position 1 of an empty string
// finds nothing. For "a.b/.cfg.sna" the last part is ".cfg.sna", its dot is found at 4, and ".sna"
// is returned.
std::string formatEnding(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A leading dot names a hidden file, not a format.
  const std::size_t dot = base.find('.', 1);
  return dot == std::string::npos ? "" : base.substr(dot);
}

// An empty ending matches any name, so a file whose format is not named keeps its own name. Only a
// name that really changes is put into the map that real() and withRealNames() read.
std::string NamedFiles::alias(const std::string& real, const std::string& named) {
  const std::string ending = formatEnding(named);
  if (real.size() >= ending.size() &&
      real.compare(real.size() - ending.size(), ending.size(), ending) == 0)
    return real;
  const std::string name = real + ending;
  real_[name] = real;
  return name;
}

// Works on its own copy of the text. After each replacement the search goes on behind the name
// just put in, so that name is not searched again: "t1.sna: t1.sna" becomes "t1: t1".
std::string NamedFiles::withRealNames(std::string text) const {
  for (const auto& [alias, real] : real_)
    for (std::size_t at = text.find(alias); at != std::string::npos;
         at = text.find(alias, at + real.size()))
      text.replace(at, alias.size(), real);
  return text;
}

// A path with no entry is given back as it is, so ordinary names pass straight to the system's
// files.
std::string NamedFiles::real(const std::string& path) const {
  const auto found = real_.find(path);
  return found == real_.end() ? path : found->second;
}

// From here on, calls that take a path turn it into the real one first; calls that take a handle
// pass it on, since the handle was opened on the real file.
int NamedFiles::openForReading(const std::string& path, int& handle) {
  return files_.openForReading(real(path), handle);
}
int NamedFiles::read(int handle, void* buffer, std::size_t count, std::size_t& got) {
  return files_.read(handle, buffer, count, got);
}
int NamedFiles::write(int handle, const void* buffer, std::size_t count, std::size_t& written) {
  return files_.write(handle, buffer, count, written);
}
int NamedFiles::flush(int handle) {
  return files_.flush(handle);
}
int NamedFiles::close(int handle) {
  return files_.close(handle);
}
// The target comes back as the system's layer gives it, with no second name put in its place.
int NamedFiles::resolveLinks(const std::string& path, std::string& target) {
  return files_.resolveLinks(real(path), target);
}
int NamedFiles::status(const std::string& path, FileStatus& status) {
  return files_.status(real(path), status);
}
int NamedFiles::checkReplaceable(const std::string& path) {
  return files_.checkReplaceable(real(path));
}
int NamedFiles::createTemporary(const std::string& target, NewFile& file) {
  return files_.createTemporary(real(target), file);
}
int NamedFiles::nameTemporary(NewFile& file, const std::string& target) {
  return files_.nameTemporary(file, real(target));
}
int NamedFiles::keepAttributes(int handle, const FileStatus& old) {
  return files_.keepAttributes(handle, old);
}
void NamedFiles::removeLeftovers(const std::string& target) {
  files_.removeLeftovers(real(target));
}
int NamedFiles::openInPlace(const std::string& path, int& handle) {
  return files_.openInPlace(real(path), handle);
}
int NamedFiles::seek(int handle, std::size_t offset) {
  return files_.seek(handle, offset);
}
int NamedFiles::truncate(int handle, std::size_t size) {
  return files_.truncate(handle, size);
}
// Both names are translated, so that a file renamed to "t1.sna" lands on "t1", the one git reads
// back.
int NamedFiles::rename(const std::string& from, const std::string& to) {
  return files_.rename(real(from), real(to));
}
int NamedFiles::remove(const std::string& path) {
  return files_.remove(real(path));
}
int NamedFiles::keepUnderTemporaryName(const std::string& target, std::string& kept) {
  return files_.keepUnderTemporaryName(real(target), kept);
}

}  // namespace mapedit
