// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/headless/file_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace mapedit {

FileKeys::~FileKeys() {
  if (handle_ >= 0) ::close(handle_);
}

int FileKeys::open(const std::string& path) {
  do {
    handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (handle_ < 0 && errno == EINTR);
  if (handle_ < 0) return errno;
  fill(true);
  return error_;
}

InputEvent FileKeys::takeInput() {
  fill(true);
  return InputEvent::key(static_cast<std::uint8_t>(buffer_[next_++]));
}

bool FileKeys::fill(bool wait) {
  if (next_ < size_) return true;
  if (ended_) return false;
  if (!wait) {
    pollfd ready{handle_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
  }
  // One read: a pipe gives what has been written so far, and it is typed before any more.
  ssize_t got;
  do {
    got = ::read(handle_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  next_ = 0;
  size_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  ended_ = got <= 0;
  error_ = got < 0 ? errno : 0;
  return got > 0;
}

}  // namespace mapedit
