// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

namespace mapedit {

// What the save needs to know of a file it may replace.
struct FileStatus {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  unsigned mode = 0;  // permission bits
  unsigned owner = 0;
  unsigned group = 0;
  std::size_t size = 0;
};

// A file being written before it takes its name: anonymous where the file system allows it (so
// that nothing is left behind if the program dies), else under a temporary name in `path`,
// one that temporaryName() gives.
struct NewFile {
  int handle = -1;
  std::string path;
};

// The file operations the snapshot load and save need. Every call returns 0 or the operating
// system's error number, so a test can make any single step fail by overriding it.
class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Opens without blocking, whatever the name turns out to be; anything but a regular file (or
  // a folder, which fails at the first read) is refused with EINVAL.
  virtual int openForReading(const std::string& path, int& handle) = 0;
  // Reads up to `count` bytes; fewer only at the end of the file.
  virtual int read(int handle, void* buffer, std::size_t count, std::size_t& got) = 0;
  // Writes up to `count` bytes; fewer (with no error) means the medium is full.
  virtual int write(int handle, const void* buffer, std::size_t count, std::size_t& written) = 0;
  // Makes the written bytes durable.
  virtual int flush(int handle) = 0;
  virtual int close(int handle) = 0;

  // The file that writing `path` reaches: symbolic links followed, wherever on the way they
  // are, to the file they name, which need not exist yet; but, as the kernel protects sticky
  // world-writable folders such as /tmp, a link there is followed only when its owner is the
  // folder's owner or the user (EACCES).
  virtual int resolveLinks(const std::string& path, std::string& target) = 0;
  // A missing file is no error: `status.exists` is false.
  virtual int status(const std::string& path, FileStatus& status) = 0;
  // 0 when `path` does not exist or may be replaced; EACCES (or what opening it for writing
  // reports) when it is write-protected.
  virtual int checkReplaceable(const std::string& path) = 0;
  // A new file in the folder of `target`, with the mode a new file gets there.
  virtual int createTemporary(const std::string& target, NewFile& file) = 0;
  // Gives an anonymous new file a temporary name beside `target`, ready to be renamed.
  virtual int nameTemporary(NewFile& file, const std::string& target) = 0;
  // Gives the new file the owner and group (where permitted) and the mode of `old`.
  virtual int keepAttributes(int handle, const FileStatus& old) = 0;
  // Temporary files of earlier saves of `target` that were killed before they renamed them,
  // if they are the user's and older than a minute (a save going on now has a newer one).
  // Nothing that fails here stops a save.
  virtual void removeLeftovers(const std::string& target) { (void)target; }
  // An existing regular file, opened for reading and writing over its bytes in place.
  virtual int openInPlace(const std::string& path, int& handle) = 0;
  // Where the next read or write of `handle` begins.
  virtual int seek(int handle, std::size_t offset) = 0;
  // Cuts the file (or makes it grow) to `size` bytes.
  virtual int truncate(int handle, std::size_t size) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // A second name for the file `target`, a temporary one beside it, so that the file can be
  // put back after it has been replaced. Where there are no such names, nothing is kept.
  virtual int keepUnderTemporaryName(const std::string& target, std::string& kept) {
    (void)target;
    kept.clear();
    return ENOSYS;
  }

  // The number a "Runtime error" report shows for `error`: the system's own, unless the system
  // numbers its errors unlike the one the reports are known by.
  virtual int reportedNumber(int error) const { return error; }
};

// The real thing, on POSIX calls. A file-size limit makes a write fail with EFBIG instead of
// killing the program.
class SystemFileLayer : public FileLayer {
 public:
  SystemFileLayer();
  // Off, every new file is made under a temporary name, as where the system has no anonymous
  // files.
  bool anonymousFiles = true;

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
};

FileLayer& systemFileLayer();

// The folder part of a path, "." when it has none.
std::string folderOf(const std::string& path);

// The name a temporary file for `target` takes beside it: a prefix of this program's own, the
// target's name (cut to fit), and `suffix`.
std::string temporaryName(const std::string& target, const std::string& suffix);
// How long the suffix is.
inline constexpr std::size_t TemporarySuffixLength = 6;

}  // namespace mapedit
