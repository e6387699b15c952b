// SPDX-License-Identifier: GPL-3.0-or-later
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/snapshot_formats.h"
#include "hosts/window/file_chooser.h"
#include "hosts/window/window_host.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;

// The window on SDL's offscreen driver, which a test may ask for.
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    if (!keys.open("first.sna - mapedit", error))
      GTEST_SKIP() << "SDL has no offscreen driver: " << error;
  }
  void TearDown() override { fs::remove_all(folder); }

  static void push(Uint32 type, const char* file = nullptr) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = file ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&event);
  }
  static void pushClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
  }

  const std::string folder = testing::makeTempFolder();
  WindowKeys keys;
};

// Of one drop only the first file is opened (two would count as asking twice); dragged text is
// no file; the close button asks, and does not end the input.
TEST_F(WindowHostTest, DropsAndTheCloseButtonBecomeRequests) {
  push(SDL_DROPBEGIN);
  push(SDL_DROPFILE, "/a/one.sna");
  push(SDL_DROPFILE, "/a/two.sna");
  push(SDL_DROPCOMPLETE);
  push(SDL_DROPTEXT, "some text");
  push(SDL_DROPFILE, "/b/three.z80");
  pushClose();
  std::vector<InputEvent> seen;
  while (keys.inputWaiting()) seen.push_back(keys.takeInput());
  const std::vector<InputEvent> expected = {InputEvent::openFile("/a/one.sna"),
                                            InputEvent::openFile("/b/three.z80"),
                                            InputEvent::close()};
  EXPECT_EQ(seen, expected);
}

// A snapshot dropped on the main menu is loaded, and the window is called after it.
TEST_F(WindowHostTest, ADroppedSnapshotIsLoadedAndNamesTheWindow) {
  const std::string first = folder + "/first.sna", second = folder + "/second.sna";
  const std::string tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";
  ASSERT_EQ(std::system(("'" + tool + "' '" + second + "'").c_str()), 0);
  push(SDL_DROPFILE, second.c_str());
  pushClose();
  Editor editor(keys);
  editor.document.snapshots.names = {first, editedName(first)};
  std::ostringstream errors;
  EXPECT_EQ(editor.run(errors), 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_TRUE(editor.document.loaded());
  EXPECT_EQ(editor.document.snapshots.names.input, second);
  EXPECT_EQ(editor.document.snapshots.names.output, folder + "/second-edited.sna");
  EXPECT_EQ(keys.title(), "second.sna - mapedit");
}

// The chooser programs: the first on the PATH is asked, and what it prints is the file; one
// that fails or prints nothing is a cancelled choice; with none there is no chooser.
TEST_F(WindowHostTest, ChooserProgramsAnswerWithAPath) {
  struct Case {
    const char* name;
    const char* program;  // nullptr: none on the PATH
    const char* script;
    KeySource::Choice choice;
    const char* path;
  };
  using Choice = KeySource::Choice;
  const Case cases[] = {
      {"zenity", "zenity", "echo '/home/me/my game.z80'", Choice::Chosen, "/home/me/my game.z80"},
      {"kdialog", "kdialog", "printf '/x/y.sna\\n'", Choice::Chosen, "/x/y.sna"},
      {"cancelled", "zenity", "exit 1", Choice::Cancelled, ""},
      {"nothing printed", "zenity", "true", Choice::Cancelled, ""},
      {"two lines", "zenity", "printf 'a\\nb\\n'", Choice::Cancelled, ""},
      // Not with the editor's SIGXFSZ ignored, nor its standard error (and only the shell's
      // own commands on this PATH).
      {"clean start", "zenity",
       "while read -r key value; do [ \"$key\" = SigIgn: ] && ignored=$value; done "
       "</proc/$$/status\n"
       "[ $((0x$ignored & 0x1000000)) -eq 0 ] && [ /proc/$$/fd/2 -ef /dev/null ] && echo /clean",
       Choice::Chosen, "/clean"},
      {"no chooser", nullptr, "", Choice::NoChooser, ""},
  };
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  // No desktop portal to ask first.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  const auto fileSizeSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bin = folder + "/" + c.name;
    fs::create_directories(bin);
    if (c.program) {
      const std::string stub = bin + "/" + c.program;
      std::ofstream(stub) << "#!/bin/sh\n" << c.script << "\n";
      chmod(stub.c_str(), 0755);
    }
    setenv("PATH", bin.c_str(), 1);
    std::string chosen;
    EXPECT_EQ(keys.chooseFile(chosen), c.choice);
    EXPECT_EQ(chosen, c.path);
  }
  setenv("PATH", savedPath.c_str(), 1);
  std::signal(SIGXFSZ, fileSizeSignal);
}

TEST(FileUri, OnlyLocalFilesArePaths) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/me/my%20game.z80", "/home/me/my game.z80"},
      {"file://localhost/tmp/a.sna", "/tmp/a.sna"},
      {"file://elsewhere/tmp/a.sna", std::nullopt},
      {"https://example.org/a.sna", std::nullopt},
      {"file:///a%00b", std::nullopt},
      {"file:///a%2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pathOfFileUri(c.uri), c.path) << c.uri;
}

}  // namespace
}  // namespace mapedit
