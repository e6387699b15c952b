// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mapedit {

// A folder of the program's own that SIGTERM, SIGHUP or SIGINT removes, with the files in it,
// before the signal takes its course: the handler that was in place runs after (SDL's, which
// turns a signal into a request to quit), else the signal ends the program as it would have. A
// signal the program was started with ignored stays ignored. The folders are listed in the one
// process-wide table a signal handler can reach, with room for a few dozen at once; a folder
// past that is removed as usual, but not on a signal.
class SignalRemovedFolder {
 public:
  explicit SignalRemovedFolder(const std::string& folder);
  ~SignalRemovedFolder();
  SignalRemovedFolder(SignalRemovedFolder&& other) noexcept;
  SignalRemovedFolder& operator=(SignalRemovedFolder&&) = delete;
  SignalRemovedFolder(const SignalRemovedFolder&) = delete;
  SignalRemovedFolder& operator=(const SignalRemovedFolder&) = delete;

  bool listed() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

}  // namespace mapedit
