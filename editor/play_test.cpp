// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/play_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "editor/command_words.h"
#include "editor/signal_removed_folders.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

namespace fs = std::filesystem;

// Debian's Fuse programs, in the order they are tried.
constexpr std::string_view FusePrograms[] = {"fuse-sdl", "fuse-gtk", "fuse"};
constexpr std::string_view OriginalRoms[] = {"/usr/share/spectrum-roms/48.rom",
                                             "/usr/share/fuse/48.rom"};
constexpr std::string_view ReplacementRom = "/usr/share/spectrum-roms/opense.rom";
// The first ROM image of each machine that pages memory (128K, +2, +3, and the Pentagon that a
// 128K SNA file is read as), where Debian's Fuse looks for them.
constexpr std::string_view RomFolders[] = {"/usr/share/spectrum-roms/", "/usr/share/fuse/"};
constexpr std::string_view Roms128k[] = {"128-0.rom", "128p-0.rom", "plus2-0.rom", "plus3-0.rom"};
constexpr std::string_view Rom128kOptions[] = {"--rom-128-", "--rom-pentagon", "--rom-plus2",
                                               "--rom-plus3", "--rom-scorpion"};
constexpr std::string_view FileMark = "{}";
constexpr std::string_view FolderPrefix = "mapedit-playtest-";
// A private folder left by an editor that was killed is removed by the next after this long.
constexpr auto StaleAge = std::chrono::hours(24);

// An unset variable and an empty one both give an empty string, so callers need only one test.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An empty PATH entry stands for the current folder: "/usr/bin::/bin" tries /usr/bin, then ".",
// then /bin. An unset PATH is one empty entry.
bool onPath(std::string_view program) {
  const std::string path = environment("PATH");
  std::size_t start = 0;
  for (;;) {
    // The last entry has no colon after it; min turns npos into the end of the string.
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, end - start);
    const std::string file = (folder.empty() ? "." : folder) + "/" + std::string(program);
    // Folders usually carry the execute permission too, so access alone would accept a folder of
    // that name.
    if (::access(file.c_str(), X_OK) == 0 && !fs::is_directory(file)) return true;
    if (end == path.size()) return false;
    start = end + 1;
  }
}

// Compares the file name alone, so a configured full path such as /usr/bin/fuse-gtk also counts.
bool isFuse(const std::string& program) {
  const std::string name = fs::path(program).filename().string();
  for (std::string_view fuse : FusePrograms)
    if (name == fuse) return true;
  return false;
}

// The emulator's command line, or empty when none is set or found.
std::string emulatorLine(const std::function<std::string()>& configured) {
  if (std::string line = environment("MAPEDIT_EMULATOR"); !line.empty()) return line;
  if (configured)
    if (std::string line = configured(); !line.empty()) return line;
  for (std::string_view program : FusePrograms)
    if (onPath(program)) return std::string(program);
  return "";
}

// The folder the private folders go in: the user's runtime folder, else the temporary one.
std::string baseFolder() {
  if (std::string runtime = environment("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime;
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  return error ? "/tmp" : temporary.string();
}

// INPUT's name without its folder and ending, OUTPUT's ending (INPUT's when it has none).
std::string copyName(const SnapshotNames& names) {
  const fs::path input(names.input);
  std::string ending = fs::path(names.output).extension().string();
  if (ending.empty()) ending = input.extension().string();
  return input.stem().string() + "-playtest" + ending;
}

// The configuration file's path with the home folder as "~", on a line of its own when it is
// short enough to show; the whole path goes to the error stream as well.
std::string noEmulatorMessage(const std::string& configFile, const SnapshotStore& snapshots) {
  if (snapshots.notices)
    *snapshots.notices << "mapedit: no emulator: install fuse-emulator-sdl, or name one on an "
                          "\"emulator = ...\" line of "
                       << configFile << '\n';
  std::string shown = configFile;
  const std::string home = environment("HOME");
  if (!home.empty() && home != "/" && shown.starts_with(home + "/"))
    shown = "~" + shown.substr(home.size());
  if (shown.empty() || shown.size() > LongestShownPath) return std::string(NoEmulatorShortText);
  return std::string(NoEmulatorText) + "\n" + shown;
}

// Whether the copy is of a machine that pages memory, which Fuse runs on a 128K ROM.
bool needs128kRom(const SnapshotStore& copy) {
  SnapshotStore played = copy;
  played.names.input = copy.names.output;
  try {
    const std::unique_ptr<LibrarySnapshot> snapshot = played.readLibrarySnapshot();
    return snapshot && snapshot->ramPage(1) != nullptr;
  } catch (...) {
    return false;
  }
}

// A ROM of a machine that pages memory, named on the line.
bool givesRom128k(const std::vector<std::string>& words) {
  for (const std::string& word : words)
    for (std::string_view option : Rom128kOptions)
      if (word.starts_with(option)) return true;
  return false;
}

std::string launchMessage(const LaunchResult& result) {
  switch (result.kind) {
    case LaunchResult::Kind::Started:
      return std::string(EmulatorStartedText);
    case LaunchResult::Kind::Failed:
      return std::string(EmulatorFailedText) + std::to_string(result.code);
    case LaunchResult::Kind::NotStarted:
      break;
  }
  return std::string(EmulatorNotStartedText);
}

}  // namespace

class PlayTest::Folders {
 public:
  // A new folder only the user may enter.
  int create(std::string& folder) {
    // Once a run, before its first copy: reading a crowded temporary folder cost a run that
    // never plays more than the rest of its start.
    if (!swept_) {
      PlayTest::removeStaleCopies();
      swept_ = true;
    }
    std::string name = baseFolder() + "/" + std::string(FolderPrefix) + "XXXXXX";
    if (!::mkdtemp(name.data())) {
      folder = baseFolder() + "/mapedit-playtest";
      return errno;
    }
    folder = name;
    folders_.emplace(name, SignalRemovedFolder(name));
    return 0;
  }

  // Unlisted for the signals only once it is gone.
  void remove(const std::string& folder) {
    const auto listed = folders_.find(folder);
    if (listed == folders_.end()) return;
    std::error_code error;
    fs::remove_all(folder, error);
    folders_.erase(listed);
  }

  void removeAll() {
    std::error_code error;
    for (const auto& listed : folders_) fs::remove_all(listed.first, error);
    folders_.clear();
  }

 private:
  std::map<std::string, SignalRemovedFolder> folders_;
  bool swept_ = false;
};

FuseRoms installedFuseRoms() {
  FuseRoms roms;
  std::error_code error;
  for (std::string_view rom : OriginalRoms)
    if (fs::is_regular_file(rom, error)) roms.originalInstalled = true;
  if (fs::is_regular_file(ReplacementRom, error)) roms.replacement = ReplacementRom;
  for (std::string_view folder : RomFolders)
    for (std::string_view rom : Roms128k)
      if (fs::is_regular_file(std::string(folder) + std::string(rom), error)) roms.has128k = true;
  return roms;
}

std::optional<std::vector<std::string>> emulatorWords(std::string_view line,
                                                      const std::string& file,
                                                      const FuseRoms& roms) {
  std::optional<std::vector<std::string>> words = splitCommandWords(line);
  // A line without words is refused as an open quote is, which also guarantees that front() below
  // exists.
  if (!words || words->empty()) return std::nullopt;
  bool fileGiven = false;
  bool romGiven = false;
  for (std::string& word : *words) {
    // The prefix test matches both the bare option and the form with its value joined on.
    if (word.starts_with("--rom-48")) romGiven = true;
    // The search resumes behind the inserted name, so a "{}" inside the file's own path is not
    // replaced again. With file /t/a.z80, "--snap={}" becomes "--snap=/t/a.z80".
    for (std::size_t at = word.find(FileMark); at != std::string::npos;
         at = word.find(FileMark, at + file.size())) {
      word.replace(at, FileMark.size(), file);
      fileGiven = true;
    }
  }
  if (!fileGiven) words->push_back(file);
  // The ROM option goes right after the program name, ahead of the other words. A ROM chosen in
  // the line or an installed original takes precedence.
  if (isFuse(words->front()) && !romGiven && !roms.originalInstalled && !roms.replacement.empty())
    words->insert(words->begin() + 1, {"--rom-48", roms.replacement});
  return words;
}

void PlayTest::removeStaleCopies() {
  const auto before =
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - StaleAge);
  std::error_code error;
  for (fs::directory_iterator entry(baseFolder(), error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path& path = entry->path();
    if (!path.filename().string().starts_with(FolderPrefix)) continue;
    // The user's own folder itself, never one a link names.
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_mtime >= before)
      continue;
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

PlayTest::PlayTest() : folders_(std::make_unique<Folders>()) {}

PlayTest::~PlayTest() {
  // A launch callback may still hold the shared Folders after this; its late remove() then finds
  // an empty set.
  folders_->removeAll();
}

std::string PlayTest::start(const GameBlock& block, const SnapshotStore& snapshots) {
  if (!launcher) return std::string(NeedsDesktopText);
  const std::string line = emulatorLine(configuredEmulator);
  if (line.empty()) return noEmulatorMessage(configFile, snapshots);

  std::string folder;
  if (const int error = folders_->create(folder); error != 0)
    return FileError{snapshots.files->reportedNumber(error), "create " + folder}.report();
  SnapshotStore copy = snapshots;
  copy.names.output = folder + "/" + copyName(snapshots.names);
  const FuseRoms roms = fuseRoms ? fuseRoms() : FuseRoms{};
  const std::optional<std::vector<std::string>> words =
      emulatorWords(line, copy.names.output, roms);
  if (!words) {
    folders_->remove(folder);
    return std::string(BadEmulatorLineText);
  }
  try {
    copy.save(block);
  } catch (const FileError& error) {
    folders_->remove(folder);
    return error.report();
  } catch (const SnapshotRefused& refusal) {
    folders_->remove(folder);
    return refusal.message;
  }
  // Fuse would start on its 48K ROM, or not at all, and show nothing of the map.
  if (isFuse(words->front()) && !roms.has128k && !givesRom128k(*words) && needs128kRom(copy)) {
    folders_->remove(folder);
    return std::string(No128kRomText);
  }
  // The copy stays until the editor ends: the program started may be a launcher that hands
  // the file on to the emulator and ends at once.
  const LaunchResult result = launcher->launch(*words);
  if (result.kind != LaunchResult::Kind::Started) folders_->remove(folder);
  return launchMessage(result);
}

}  // namespace mapedit
