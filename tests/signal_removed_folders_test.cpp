// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/signal_removed_folders.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;

// A folder of the kind a play-test leaves: its copy, a file half written, a link.
std::string filledFolder() {
  const std::string folder = testing::makeTempFolder() + "/listed";
  fs::create_directory(folder);
  std::ofstream(folder + "/d1-playtest.sna") << "copy";
  std::ofstream(folder + "/.mapedit-d1-playtest.sna.a1b2c3") << "half";
  fs::create_symlink(testing::makeTempFolder(), folder + "/link");
  return folder;
}

extern "C" void noteSignal(int) {
  // Run after the folder is gone: the handler that was in place still gets the signal.
  ::_exit(3);
}

// Each case in a process of its own (a death test, forked: the folders are made before), since
// it changes how signals are handled.
TEST(SignalRemovedFolder, GoesWithASignalThatTakesItsCourse) {
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string folder = filledFolder();
    EXPECT_EXIT(
        {
          SignalRemovedFolder listed(folder);
          ::raise(number);
        },
        ::testing::KilledBySignal(number), "")
        << number;
    EXPECT_FALSE(fs::exists(folder)) << number;
  }

  const std::string chained = filledFolder();
  EXPECT_EXIT(
      {
        ::signal(SIGTERM, noteSignal);
        SignalRemovedFolder listed(chained);
        ::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_FALSE(fs::exists(chained));

  // Started with the signal ignored, as under nohup: it stays ignored, and the folder too.
  const std::string ignored = filledFolder();
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        SignalRemovedFolder listed(ignored);
        ::raise(SIGHUP);
        ::_exit(fs::exists(ignored) ? 4 : 5);
      },
      ::testing::ExitedWithCode(4), "");

  // Unlisted once it is gone.
  const std::string forgotten = filledFolder();
  EXPECT_EXIT(
      {
        { SignalRemovedFolder listed(forgotten); }
        ::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::exists(forgotten + "/d1-playtest.sna"));
}

}  // namespace
}  // namespace mapedit
