// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/process_launcher.h"
#include "gamedata/game_block.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// The lines the message area shows for a play-test.
inline constexpr std::string_view EmulatorStartedText = "EMULATOR STARTED";
// Followed by a line break and the configuration file's path, where it fits.
inline constexpr std::string_view NoEmulatorText =
    "NO EMULATOR: INSTALL FUSE-EMULATOR-SDL OR SET ONE IN";
inline constexpr std::string_view NoEmulatorShortText =
    "NO EMULATOR: INSTALL FUSE-EMULATOR-SDL OR SET ONE IN MAPEDIT.CONF";
// Longer paths go to the error stream alone.
inline constexpr std::size_t LongestShownPath = 60;
inline constexpr std::string_view No128kRomText =
    "FUSE NOT STARTED: NO 128K ROM IN /usr/share/spectrum-roms";
inline constexpr std::string_view EmulatorNotStartedText = "EMULATOR NOT RUN: SEE MAPEDIT.CONF";
inline constexpr std::string_view BadEmulatorLineText = "BAD EMULATOR LINE: SEE MAPEDIT.CONF";
inline constexpr std::string_view EmulatorFailedText = "EMULATOR FAILED AT ONCE: EXIT ";
inline constexpr std::string_view NeedsDesktopText = "PLAY-TEST NEEDS THE DESKTOP VERSION";

// Where Fuse finds its 48K ROM when the original images are not installed.
struct FuseRoms {
  bool originalInstalled = false;
  std::string replacement;  // empty when there is none either
  // ROM images of a 128K machine, which no free package gives.
  bool has128k = false;
};
FuseRoms installedFuseRoms();

// The words that start `line` on `file`: `{}` in a word stands for the file, which is
// appended when no word has it. Fuse without its original ROMs is given the replacement as
// its 48K ROM. nullopt when a quote is left open.
std::optional<std::vector<std::string>> emulatorWords(std::string_view line,
                                                      const std::string& file,
                                                      const FuseRoms& roms);

// The private copies of the block that play-tests run on: the block written as "S" writes it,
// into a folder of its own, and an emulator started on it.
class PlayTest {
 public:
  PlayTest();
  PlayTest(const PlayTest&) = delete;
  PlayTest& operator=(const PlayTest&) = delete;
  // The copies are removed with the editor (or by a SIGTERM, SIGHUP or SIGINT that ends it),
  // whether their emulators still run or not.
  ~PlayTest();

  // Removes the private folders of editors that ended without removing them (killed), once
  // they are a day old.
  static void removeStaleCopies();

  // Null where the host has no processes.
  ProcessLauncher* launcher = nullptr;
  // The `emulator` line of the configuration file, asked for each play-test; empty for none.
  std::function<std::string()> configuredEmulator;
  // The user's configuration file, for the message when there is no emulator.
  std::string configFile;
  // The ROMs Fuse would find.
  std::function<FuseRoms()> fuseRoms = installedFuseRoms;

  // Writes the copy and starts the emulator on it; the line for the message area.
  std::string start(const GameBlock& block, const SnapshotStore& snapshots);

  // The folders that hold the copies.
  class Folders;

 private:
  std::unique_ptr<Folders> folders_;
};

}  // namespace mapedit
