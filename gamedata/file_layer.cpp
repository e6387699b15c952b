#include "gamedata/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace mapedit {

FileLayer& systemFileLayer() {
  static SystemFileLayer files;
  return files;
}

int SystemFileLayer::openForReading(const std::string& path, int& handle) {
  do {
    handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (handle < 0 && errno == EINTR);
  return handle < 0 ? errno : 0;
}

int SystemFileLayer::createTemporary(const std::string& prefix, std::string& path, int& handle) {
  path = prefix + "XXXXXX";
  handle = ::mkostemp(path.data(), O_CLOEXEC);
  if (handle < 0) return errno;
  // mkostemp makes the file private (0600); the replaced file should get the mode that any
  // newly created file gets here.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(handle, 0666 & ~mask) != 0) {
    const int error = errno;
    ::close(handle);
    ::unlink(path.c_str());
    handle = -1;
    return error;
  }
  return 0;
}

int SystemFileLayer::read(int handle, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (got < count) {
    const ssize_t n = ::read(handle, bytes + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int SystemFileLayer::write(int handle, const void* buffer, std::size_t count,
                           std::size_t& written) {
  written = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (written < count) {
    const ssize_t n = ::write(handle, bytes + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

int SystemFileLayer::flush(int handle) {
  return ::fsync(handle) != 0 ? errno : 0;
}

int SystemFileLayer::close(int handle) {
  // On Linux the handle is gone even when close is interrupted.
  if (::close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

int SystemFileLayer::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int SystemFileLayer::remove(const std::string& path) {
  return ::unlink(path.c_str()) != 0 ? errno : 0;
}

int SystemFileLayer::checkReplaceable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  // The permission check of open() lets root write anything, so look at the mode itself.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  // Opening for writing without truncating changes nothing and tells what the system thinks
  // (not ours, a folder, a read-only mount). No blocking on a pipe without a reader.
  const int handle = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (handle < 0) return errno;
  ::close(handle);
  return 0;
}

}  // namespace mapedit
