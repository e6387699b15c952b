// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace mapedit {

namespace {

// How many links deep a name may lead, as the system itself allows.
constexpr int MaxLinkDepth = 40;

// Temporary files start with this, and nothing else in a folder should.
constexpr std::string_view TemporaryPrefix = ".mapedit-";
// The longest name a folder entry may have.
constexpr std::size_t MaxNameLength = 255;
// A temporary file this much older than now is no save's that is still going on.
constexpr std::time_t LeftoverSeconds = 60;

constexpr std::string_view NameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string randomSuffix() {
  std::random_device random;
  std::string suffix(TemporarySuffixLength, 'X');
  for (char& c : suffix) c = NameLetters[random() % NameLetters.size()];
  return suffix;
}

// Only regular files (and folders, which then fail to read as before) are opened at all:
// opening a device can have effects of its own.
int refuseSpecial(const struct stat& info) {
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ? 0 : EINVAL;
}

int openChecked(const std::string& path, int flags, int& handle) {
  handle = -1;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (const int error = refuseSpecial(info)) return error;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // The name may have changed between the two looks.
  int error = ::fstat(fd, &info) != 0 ? errno : refuseSpecial(info);
  if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  handle = fd;
  return 0;
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links (fs.protected_symlinks = 1), root's links too: in a sticky folder
// that everyone may write to, follow a link only when its owner is the folder's owner or the one
// following it.
int checkLinkMayBeFollowed(const std::string& folder, const struct stat& linkInfo) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  const bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
  if (shared && linkInfo.st_uid != info.st_uid && linkInfo.st_uid != ::geteuid()) return EACCES;
  return 0;
}

// The parts of `path` between its slashes, pushed so that the first is taken first.
void pushParts(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    if (slash > from) parts.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

std::string joinedParts(bool absolute, const std::vector<std::string>& parts) {
  if (parts.empty()) return absolute ? "/" : ".";
  std::string path;
  for (const std::string& part : parts) {
    if (absolute || !path.empty()) path += '/';
    path += part;
  }
  return path;
}

// A new temporary name beside `target` for the file `from` names, following `from` when
// `flags` say so. A link never follows a symbolic link at its new name, so a name taken
// meanwhile only means another try.
int linkUnderTemporaryName(const std::string& from, int flags, const std::string& target,
                           std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = temporaryName(target, randomSuffix());
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), flags) == 0) {
      name = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

FileLayer& systemFileLayer() {
  static SystemFileLayer files;
  return files;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryName(const std::string& target, const std::string& suffix) {
  std::string base = baseOf(target);
  const std::size_t room = MaxNameLength - TemporaryPrefix.size() - 1 - TemporarySuffixLength;
  if (base.size() > room) base.resize(room);
  const std::string folder = folderOf(target);
  return (folder == "/" ? "" : folder) + "/" + std::string(TemporaryPrefix) + base + "-" + suffix;
}

SystemFileLayer::SystemFileLayer() {
  std::signal(SIGXFSZ, SIG_IGN);
}

int SystemFileLayer::openForReading(const std::string& path, int& handle) {
  return openChecked(path, O_RDONLY, handle);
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

int SystemFileLayer::resolveLinks(const std::string& path, std::string& target) {
  target = path;
  if (path.empty()) return 0;
  // The name is looked up a part at a time, as the kernel does, so that the rule meets every
  // link on the way and not only the last. `done` holds parts that are no links.
  bool absolute = path.front() == '/';
  std::vector<std::string> done;
  std::vector<std::string> todo;
  pushParts(path, todo);
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      // What `done` holds is real folders, so going up is taking the last one off.
      if (!done.empty() && done.back() != "..")
        done.pop_back();
      else if (!absolute)
        done.emplace_back("..");
      continue;
    }
    const std::string folder = joinedParts(absolute, done);
    const std::string here = (folder == "/" ? "" : folder) + "/" + part;
    const std::string& name = !absolute && done.empty() ? part : here;
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      // Nothing under a missing part exists to be a link.
      done.push_back(std::move(part));
      done.insert(done.end(), std::make_move_iterator(todo.rbegin()),
                  std::make_move_iterator(todo.rend()));
      break;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!todo.empty() && !S_ISDIR(info.st_mode)) return ENOTDIR;
      done.push_back(std::move(part));
      continue;
    }
    if (++links > MaxLinkDepth) return ELOOP;
    if (const int error = checkLinkMayBeFollowed(folder, info)) return error;
    std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t n = ::readlink(name.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= link.size()) {
      // The link grew since lstat: it is looked at again.
      todo.push_back(std::move(part));
      continue;
    }
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) return ENOENT;
    if (link.front() == '/') {
      absolute = true;
      done.clear();
    }
    pushParts(link, todo);
  }
  target = joinedParts(absolute, done);
  if (path.back() == '/' && target.back() != '/') target += '/';
  return 0;
}

int SystemFileLayer::status(const std::string& path, FileStatus& status) {
  status = FileStatus{};
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  status.exists = true;
  status.regular = S_ISREG(info.st_mode);
  status.directory = S_ISDIR(info.st_mode);
  status.mode = info.st_mode & 07777;
  status.owner = info.st_uid;
  status.group = info.st_gid;
  status.size = static_cast<std::size_t>(info.st_size);
  return 0;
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

int SystemFileLayer::createTemporary(const std::string& target, NewFile& file) {
  file = NewFile{};
#ifdef O_TMPFILE
  // An anonymous file needs /proc to be given a name later.
  if (anonymousFiles && ::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file.handle = fd;
      return 0;
    }
    // Only a file system (or kernel) without anonymous files gets the named kind.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  std::string path = temporaryName(target, std::string(TemporarySuffixLength, 'X'));
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp makes the file private (0600); it should get the mode any new file gets here.
  if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return error;
  }
  file.handle = fd;
  file.path = path;
  return 0;
}

int SystemFileLayer::nameTemporary(NewFile& file, const std::string& target) {
  if (!file.path.empty()) return 0;
  return linkUnderTemporaryName("/proc/self/fd/" + std::to_string(file.handle), AT_SYMLINK_FOLLOW,
                                target, file.path);
}

int SystemFileLayer::keepUnderTemporaryName(const std::string& target, std::string& kept) {
  kept.clear();
  return linkUnderTemporaryName(target, 0, target, kept);
}

int SystemFileLayer::keepAttributes(int handle, const FileStatus& old) {
  if (::fchown(handle, old.owner, old.group) != 0) {
    if (errno != EPERM) return errno;
    // Not root: the group can still be kept where the user belongs to it.
    if (::fchown(handle, static_cast<uid_t>(-1), old.group) != 0 && errno != EPERM) return errno;
  }
  return ::fchmod(handle, old.mode & 07777) != 0 ? errno : 0;
}

void SystemFileLayer::removeLeftovers(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string sample = temporaryName(target, std::string(TemporarySuffixLength, 'X'));
  const std::string prefix =
      baseOf(sample).substr(0, baseOf(sample).size() - TemporarySuffixLength);
  std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  if (!entries) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + TemporarySuffixLength ||
        name.compare(0, prefix.size(), prefix))
      continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    // Never through a link, and never another user's file.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      continue;
    if (info.st_mtime <= now - LeftoverSeconds) ::unlink(path.c_str());
  }
}

int SystemFileLayer::openInPlace(const std::string& path, int& handle) {
  return openChecked(path, O_RDWR, handle);
}

int SystemFileLayer::seek(int handle, std::size_t offset) {
  return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

int SystemFileLayer::truncate(int handle, std::size_t size) {
  return ::ftruncate(handle, static_cast<off_t>(size)) != 0 ? errno : 0;
}

int SystemFileLayer::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int SystemFileLayer::remove(const std::string& path) {
  return ::unlink(path.c_str()) != 0 ? errno : 0;
}

}  // namespace mapedit
