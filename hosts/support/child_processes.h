// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "editor/process_launcher.h"

namespace mapedit {

// Starts `program` (looked for on the PATH when it has no slash) with `words` as its arguments,
// as a program of its own rather than a part of the editor: every signal at its default and none
// blocked, standard input and error on /dev/null, standard output on `output` (/dev/null when
// negative), and no other descriptor of the editor's. 0 or the system's error number.
int spawnChild(const std::string& program, const std::vector<std::string>& words, int output,
               pid_t& pid);

// Child processes through spawnChild, each watched by a thread that reaps it the moment it
// ends, so that none is left a zombie while the editor waits for a key. Children still running
// when this ends go on; the system reaps them after the editor.
class ChildProcesses : public ProcessLauncher {
 public:
  // How long launch() waits to tell a program that fails at once from one that runs.
  std::chrono::milliseconds settleTime{300};

  LaunchResult launch(const std::vector<std::string>& words) override;
};

}  // namespace mapedit
