#pragma once

#include <cstddef>
#include <string>

namespace mapedit {

// The file operations the snapshot load and save need. Every call returns 0 or the operating
// system's error number, so a test can make any single step fail by overriding it.
class FileLayer {
 public:
  virtual ~FileLayer() = default;

  virtual int openForReading(const std::string& path, int& handle) = 0;
  // Creates a new file exclusively, under an unpredictable name that begins with `prefix`
  // (which may hold a folder); `path` receives the name.
  virtual int createTemporary(const std::string& prefix, std::string& path, int& handle) = 0;
  // Reads up to `count` bytes; fewer only at the end of the file.
  virtual int read(int handle, void* buffer, std::size_t count, std::size_t& got) = 0;
  // Writes up to `count` bytes; fewer (with no error) means the medium is full.
  virtual int write(int handle, const void* buffer, std::size_t count, std::size_t& written) = 0;
  // Makes the written bytes durable.
  virtual int flush(int handle) = 0;
  virtual int close(int handle) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // 0 when `path` does not exist or may be replaced; EACCES (or what opening it for writing
  // reports) when it is write-protected.
  virtual int checkReplaceable(const std::string& path) = 0;
};

// The real thing, on POSIX calls.
class SystemFileLayer : public FileLayer {
 public:
  int openForReading(const std::string& path, int& handle) override;
  int createTemporary(const std::string& prefix, std::string& path, int& handle) override;
  int read(int handle, void* buffer, std::size_t count, std::size_t& got) override;
  int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override;
  int flush(int handle) override;
  int close(int handle) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int checkReplaceable(const std::string& path) override;
};

FileLayer& systemFileLayer();

}  // namespace mapedit
