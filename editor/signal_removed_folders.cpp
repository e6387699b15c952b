// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/signal_removed_folders.h"

#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#endif

namespace mapedit {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

constexpr int RemovingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int FolderSlots = 64;
// Removing entries while reading the folder may pass over some; another pass finds them.
constexpr int RemovalPasses = 4;

enum SlotState : int { Free, Filling, Listed };

struct Slot {
  std::atomic<int> state{Free};
  char path[PATH_MAX]{};
};

// All that the handler reads: the folders, and the handlers it found in place (written before
// it is installed, never after).
struct SignalTable {
  Slot slots[FolderSlots];
  struct sigaction before[std::size(RemovingSignals)]{};
  std::once_flag installed;
};

// Zero in the program's image, not written at start: the table spans 64 pages.
constinit SignalTable table;

// With only the calls a signal handler may make: no allocation, no stdio, no locks.
void emptyAndRemove(const char* folder) {
  const int handle = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (handle >= 0) {
    alignas(dirent64) char entries[4096];
    for (int pass = 0; pass < RemovalPasses; ++pass) {
      bool removed = false;
      ::lseek(handle, 0, SEEK_SET);
      ssize_t got;
      while ((got = ::getdents64(handle, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
          unsigned short length = 0;
          std::memcpy(&length, entries + at + offsetof(dirent64, d_reclen), sizeof length);
          if (length == 0) break;
          const char* name = entries + at + offsetof(dirent64, d_name);
          at += length;
          if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
          // A link goes, not what it names.
          if (::unlinkat(handle, name, 0) == 0) removed = true;
        }
      }
      if (!removed) break;
    }
    ::close(handle);
  }
  ::rmdir(folder);
}

void removeListedFolders(int signal, siginfo_t* info, void* context) {
  const int savedError = errno;
  for (Slot& slot : table.slots)
    if (slot.state.load(std::memory_order_acquire) == Listed) emptyAndRemove(slot.path);
  errno = savedError;
  std::size_t which = 0;
  while (RemovingSignals[which] != signal) ++which;
  const struct sigaction& before = table.before[which];
  if ((before.sa_flags & SA_SIGINFO) != 0) return before.sa_sigaction(signal, info, context);
  if (before.sa_handler != SIG_DFL) return before.sa_handler(signal);
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  ::sigaction(signal, &original, nullptr);
  // Blocked until the handler returns, and then it ends the program as it would have.
  ::raise(signal);
}

void install() {
  for (std::size_t which = 0; which < std::size(RemovingSignals); ++which) {
    struct sigaction& before = table.before[which];
    if (::sigaction(RemovingSignals[which], nullptr, &before) != 0) continue;
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction mine {};
    mine.sa_sigaction = removeListedFolders;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    for (const int other : RemovingSignals) sigaddset(&mine.sa_mask, other);
    ::sigaction(RemovingSignals[which], &mine, nullptr);
  }
}

}  // namespace

SignalRemovedFolder::SignalRemovedFolder(const std::string& folder) {
  if (folder.empty() || folder.size() >= PATH_MAX) return;
  std::call_once(table.installed, install);
  for (int slot = 0; slot < FolderSlots; ++slot) {
    int expected = Free;
    if (!table.slots[slot].state.compare_exchange_strong(expected, Filling)) continue;
    std::memcpy(table.slots[slot].path, folder.c_str(), folder.size() + 1);
    table.slots[slot].state.store(Listed, std::memory_order_release);
    slot_ = slot;
    return;
  }
}

SignalRemovedFolder::~SignalRemovedFolder() {
  if (slot_ >= 0) table.slots[slot_].state.store(Free, std::memory_order_release);
}

#else

// No signals to clean up after.
SignalRemovedFolder::SignalRemovedFolder(const std::string&) {}
SignalRemovedFolder::~SignalRemovedFolder() = default;

#endif

SignalRemovedFolder::SignalRemovedFolder(SignalRemovedFolder&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

}  // namespace mapedit
