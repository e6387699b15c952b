// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include "editor/process_launcher.h"

namespace mapedit {

// Child processes through posix_spawnp, each watched by a thread that reaps it the moment it
// ends, so that none is left a zombie while the editor waits for a key. Children still running
// when this ends go on; the system reaps them after the editor.
class ChildProcesses : public ProcessLauncher {
 public:
  // How long launch() waits to tell a program that fails at once from one that runs.
  std::chrono::milliseconds settleTime{300};

  LaunchResult launch(const std::vector<std::string>& words,
                      std::function<void()> whenEnded) override;
};

}  // namespace mapedit
