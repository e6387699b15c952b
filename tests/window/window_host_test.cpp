// SPDX-License-Identifier: GPL-3.0-or-later
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Started where there is no d1.sna (from a desktop menu, in the home folder), "L" offers the
// chooser, or with none says how to open a file, and the run goes on to its "Q".
TEST_F(WindowHostTest, LWithNoInputThereAsksInsteadOfEnding) {
  const std::string savedPath = std::getenv("PATH");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("PATH", folder.c_str(), 1);
  Editor editor(keys);
  editor.document.snapshots.names = {folder + "/d1.sna", folder + "/d2.sna"};
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  for (const char* key : {"L", "x", "Q"}) {
    std::strcpy(event.text.text, key);
    SDL_PushEvent(&event);
  }
  std::ostringstream errors;
  const int code = editor.run(errors);
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_FALSE(editor.document.loaded());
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

// zenity and kdialog start in the folder given, showing snapshots first.
TEST_F(WindowHostTest, ChooserProgramsStartInTheFolderWithSnapshotsShown) {
  struct Case {
    const char* program;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"zenity",
       {"--filename=/games/my spectrum/", "--file-filter=Snapshots | *.sna *.SNA *.z80 *.Z80"}},
      {"kdialog", {"--getopenfilename", "/games/my spectrum/", "*.sna *.SNA *.z80 *.Z80"}},
  };
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string bin = folder + "/" + c.program, args = bin + "/args";
    fs::create_directories(bin);
    std::ofstream(bin + "/" + c.program)
        << "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >'" << args << "'\necho /x.sna\n";
    chmod((bin + "/" + c.program).c_str(), 0755);
    setenv("PATH", bin.c_str(), 1);
    std::string chosen;
    EXPECT_EQ(chooseSnapshot(
                  "", "/games/my spectrum", [] { return true; }, chosen),
              KeySource::Choice::Chosen);
    std::ifstream in(args);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& word : c.expected)
      EXPECT_NE(all.find(word), std::string::npos) << word << " not in:\n" << all;
  }
  setenv("PATH", savedPath.c_str(), 1);
}

TEST(ChooserFolder, IsTheInputsFolderMadeAbsolute) {
  const std::string here = fs::current_path().string();
  EXPECT_EQ(chooserFolderFor("/a/b/game.sna"), "/a/b");
  EXPECT_EQ(chooserFolderFor("/a/./b/../game.sna"), "/a");
  EXPECT_EQ(chooserFolderFor("sub/game.sna"), here + "/sub");
  EXPECT_EQ(chooserFolderFor("game.sna"), here);
  EXPECT_EQ(chooserFolderFor(""), here);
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

namespace mapedit {
namespace {

// Wide enough, the window shows the panel beside the picture, and a press on it arrives beyond
// x 640; narrower, F1 lays it over the picture's right-hand part, and goes on to the editor.
TEST(WindowPanel, BesideWhereThereIsRoomOverThePictureOnF1) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowKeys keys;
  if (!keys.open("panel - mapedit")) GTEST_SKIP() << "SDL has no offscreen driver";
  keys.drawPanel = [](PanelPicture& panel) { panel.pixels.assign(panel.pixels.size(), Yellow); };
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  const auto click = [&](int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    while (!keys.inputWaiting()) {
    }
    return keys.takeInput();
  };
  const auto pixel = [&](int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::uint32_t value = 0;
    std::memcpy(&value,
                static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    std::uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return r << 16 | g << 8 | b;
  };
  const int yellow = Palette[Yellow].r << 16 | Palette[Yellow].g << 8 | Palette[Yellow].b;
  ScriptKeys none;
  Graphics graphics(none);
  graphics.openGraphics();

  SDL_SetWindowSize(window, 1280, 720);
  SDL_PumpEvents();
  keys.present(graphics.screen());
  keys.present(graphics.screen());
  EXPECT_EQ(pixel(200 + 640 + 10, 130), yellow);
  EXPECT_EQ(click(200 + 640 + 10, 130), InputEvent::press(InputEvent::Button::Left, 650, 10));
  EXPECT_EQ(click(210, 130), InputEvent::press(InputEvent::Button::Left, 10, 10));

  SDL_SetWindowSize(window, 640, 480);
  SDL_PumpEvents();
  EXPECT_EQ(click(630, 10), InputEvent::press(InputEvent::Button::Left, 630, 10));
  SDL_Event f1{};
  f1.type = SDL_KEYDOWN;
  f1.key.keysym.sym = SDLK_F1;
  SDL_PushEvent(&f1);
  std::vector<InputEvent> keyed;
  while (keyed.size() < 2) {
    while (!keys.inputWaiting()) {
    }
    keyed.push_back(keys.takeInput());
  }
  EXPECT_EQ(keyed, (std::vector{InputEvent::key(0), InputEvent::key(59)}));
  keys.present(graphics.screen());
  EXPECT_EQ(pixel(630, 10), yellow);
  EXPECT_EQ(click(630, 10), InputEvent::press(InputEvent::Button::Left, 640 + 230, 10));
}

}  // namespace
}  // namespace mapedit
