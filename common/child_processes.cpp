// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/child_processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

extern char** environ;

namespace mapedit {

namespace {

// What the watching thread and launch() share; the thread may outlive the launcher.
struct Watch {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  int status = 0;
};

int exitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// Frees the file actions however launch() returns.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

LaunchResult ChildProcesses::launch(const std::vector<std::string>& words,
                                    std::function<void()> whenEnded) {
  if (words.empty()) return {LaunchResult::Kind::NotStarted, ENOENT};
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // The key bytes of a headless run may come on standard input: they are not the child's.
  SpawnActions file;
  posix_spawn_file_actions_addopen(&file.actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &file.actions, nullptr, argv.data(), environ);
  if (error != 0) return {LaunchResult::Kind::NotStarted, error};

  auto watch = std::make_shared<Watch>();
  std::thread([pid, watch, whenEnded = std::move(whenEnded)] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (whenEnded) whenEnded();
    const std::lock_guard lock(watch->mutex);
    watch->done = true;
    watch->status = status;
    watch->ended.notify_all();
  }).detach();

  std::unique_lock lock(watch->mutex);
  watch->ended.wait_for(lock, settleTime, [&] { return watch->done; });
  if (watch->done && exitCode(watch->status) != 0)
    return {LaunchResult::Kind::Failed, exitCode(watch->status)};
  return {LaunchResult::Kind::Started, 0};
}

}  // namespace mapedit
