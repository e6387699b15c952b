// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/support/child_processes.h"

#include <fcntl.h>
#include <signal.h>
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

// The spawn's settings, freed however spawnChild returns.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

}  // namespace

int spawnChild(const std::string& program, const std::vector<std::string>& words, int output,
               pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  SpawnSettings spawn;
  // The editor ignores SIGXFSZ (a write past the file-size limit is an error it reports) and
  // its threads may block signals: a child starts with neither.
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&spawn.attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&spawn.attributes, &signals);
  posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The key bytes of a headless run may come on standard input, and whoever reads the editor's
  // output waits until every copy of it is closed: none of them is the child's.
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  if (output >= 0)
    posix_spawn_file_actions_adddup2(&spawn.actions, output, 1);
  else
    posix_spawn_file_actions_addopen(&spawn.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&spawn.actions, 2, "/dev/null", O_WRONLY, 0);
#ifdef __GLIBC__
#if __GLIBC_PREREQ(2, 34)
  // Ours are all close-on-exec; this covers those the libraries open without it.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
#endif
#endif
  return posix_spawnp(&pid, program.c_str(), &spawn.actions, &spawn.attributes, argv.data(),
                      environ);
}

LaunchResult ChildProcesses::launch(const std::vector<std::string>& words) {
  if (words.empty()) return {LaunchResult::Kind::NotStarted, ENOENT};
  pid_t pid = 0;
  if (const int error = spawnChild(words.front(), words, -1, pid); error != 0)
    return {LaunchResult::Kind::NotStarted, error};

  auto watch = std::make_shared<Watch>();
  std::thread([pid, watch] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
