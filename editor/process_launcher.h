// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace mapedit {

// How a program the editor started fared in its first moments.
struct LaunchResult {
  enum class Kind { Started, NotStarted, Failed };
  Kind kind = Kind::NotStarted;
  // NotStarted: the system's error number; Failed: the exit status (128 + N for signal N).
  int code = 0;
};

// Starts programs beside the editor, for hosts that have processes. The program runs without a
// shell, and is reaped when it ends.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  virtual LaunchResult launch(const std::vector<std::string>& words) = 0;
};

}  // namespace mapedit
