// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/snapshot_formats.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::readFile;
using testing::writeFile;

constexpr std::size_t BlockStart = 23576;
constexpr std::uint8_t CtrlO = 15;

// Scripted input with a file chooser that answers with `chosen`, or none when it is empty.
class ChooserKeys : public ScriptKeys {
 public:
  std::string chosen;
  int asked = 0;
  Choice chooseFile(std::string& path) override {
    ++asked;
    if (chosen.empty()) return Choice::NoChooser;
    path = chosen;
    return Choice::Chosen;
  }
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";
    ASSERT_EQ(std::system(("'" + tool + "' '" + first + "'").c_str()), 0);
    // Any bytes make a 48K SNA; these differ from the demo's everywhere that matters.
    Bytes other(49179);
    for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i * 7 + 3);
    writeFile(second, other);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs a fresh editor on `first` through the events; its exit code.
  int run(const std::vector<InputEvent>& events) {
    editor->document.snapshots.names = {first, editedName(first)};
    for (const InputEvent& e : events) keys.add(e);
    std::ostringstream out;
    const int code = editor->run(out);
    errors = out.str();
    return code;
  }
  Bytes blockOf(const std::string& path) const {
    const Bytes file = readFile(path);
    return Bytes(file.begin() + BlockStart, file.begin() + BlockStart + GameBlockSize);
  }
  Bytes block() const {
    return Bytes(editor->document.block.bytes.begin(), editor->document.block.bytes.end());
  }

  const std::string folder = testing::makeTempFolder();
  const std::string first = folder + "/first.sna";
  const std::string second = folder + "/second.sna";
  ChooserKeys keys;
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(keys);
  std::string errors;
};

std::vector<InputEvent> keysOf(std::string_view bytes) {
  std::vector<InputEvent> events;
  for (char c : bytes) events.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
  return events;
}

std::vector<InputEvent> operator+(std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Opening another file or closing while edits are not saved asks first; the same request
// again goes ahead, any other key keeps the edits. With nothing to lose it goes ahead at once.
TEST_F(SessionTest, UnsavedEditsAreDroppedOnlyWhenAskedTwice) {
  enum class Action { Drop, Choose, Close };
  struct Case {
    const char* name;
    Action action;
  };
  const Case actions[] = {
      {"drop", Action::Drop}, {"Ctrl+O", Action::Choose}, {"close", Action::Close}};
  for (const Case& a : actions)
    for (bool inEditScreen : {false, true})
      for (bool edited : {false, true})
        for (bool again : {false, true}) {
          SCOPED_TRACE(std::string(a.name) + (inEditScreen ? ", edit screen" : ", menu") +
                       (edited ? ", edits" : ", no edits") + (again ? ", again" : ", other key"));
          keys = ChooserKeys();
          keys.chosen = second;
          editor = std::make_unique<Editor>(keys);
          const InputEvent request = a.action == Action::Drop     ? InputEvent::openFile(second)
                                     : a.action == Action::Choose ? InputEvent::key(CtrlO)
                                                                  : InputEvent::close();
          // "O" flips the mist mark of the start cell, which is always allowed.
          std::vector<InputEvent> events = keysOf(edited ? "LEO" : "LE");
          if (!inEditScreen) events = events + keysOf("\x1b");
          events.push_back(request);
          // "#" means nothing on either screen.
          events.push_back(again ? request : InputEvent::key('#'));
          events = events + keysOf(inEditScreen ? "\x1bQ" : "Q");
          const Bytes original = blockOf(first);
          const int code = run(events);
          EXPECT_EQ(code, 0);
          EXPECT_EQ(errors, "");
          const bool goesAhead = !edited || again;
          if (a.action == Action::Close) {
            EXPECT_EQ(keys.remaining() > 0, goesAhead) << "a close that goes ahead ends the run";
            continue;
          }
          // The chooser opens only once the question is answered.
          if (a.action == Action::Choose) {
            EXPECT_EQ(keys.asked, edited ? again : 1 + again);
          }
          if (goesAhead) {
            EXPECT_EQ(editor->document.snapshots.names.input, second);
            EXPECT_EQ(editor->document.snapshots.names.output, folder + "/second-edited.sna");
            EXPECT_EQ(block(), blockOf(second));
            EXPECT_EQ(editor->document.history().undoStep(), nullptr)
                << "the history is of the first file";
          } else {
            EXPECT_EQ(editor->document.snapshots.names.input, first);
            EXPECT_NE(block(), original) << "the edits are gone";
            EXPECT_NE(editor->document.history().undoStep(), nullptr) << "the history is gone";
          }
        }
}

// A file that cannot be opened changes nothing and says so; without a chooser, the message
// says how to open one.
TEST_F(SessionTest, WhatCannotBeOpenedChangesNothing) {
  const InputEvent refused[] = {InputEvent::openFile(folder + "/missing.sna"),
                                InputEvent::openFile(folder), InputEvent::key(CtrlO)};
  for (const InputEvent& request : refused) {
    SCOPED_TRACE(request.path);
    keys = ChooserKeys();
    editor = std::make_unique<Editor>(keys);
    const int code = run(keysOf("LEO") + std::vector<InputEvent>{request} + keysOf("\x1bQ"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(editor->document.snapshots.names.input, first);
    EXPECT_NE(editor->document.history().undoStep(), nullptr);
    EXPECT_EQ(keys.remaining(), 0u);
  }
}

// A Fortress taken, the same file loaded again, the hold dropped: the load ended the hold, so
// the drop copies no stronghold into the map.
TEST_F(SessionTest, AReloadEndsTheHold) {
  using testing::Left;
  using testing::Right;
  const std::string keyBytes = "LE" + std::string(Right) + std::string(Right) + "G" +
                               std::string(Left) + "DG\x1bLED\x1b" + "SQ";
  EXPECT_EQ(run(keysOf(keyBytes)), 0);
  auto fortresses = [](const Bytes& block) {
    int n = 0;
    for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k)
      n += (block[k] & TerrainMask) == FortressCode;
    return n;
  };
  const Bytes saved = blockOf(folder + "/first-edited.sna");
  EXPECT_EQ(fortresses(saved), fortresses(blockOf(first)));
  EXPECT_FALSE(editor->document.hold().holding);
  EXPECT_EQ(editor->document.hold(), HeldCell{});
}

// A file opened over edits, or a reload over a hold, is taken back with Ctrl+Z: the block, the
// file's names, the hold and the history under it come back, and Ctrl+Y opens the file again.
TEST_F(SessionTest, ALoadIsTakenBackWithItsFileAndHold) {
  using testing::Right;
  const Bytes original = blockOf(first);
  // The Fortress right of the start is taken over an edit; the reload ends the hold.
  const std::string take = "LEO" + std::string(Right) + std::string(Right) + "G\x1b";
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    bool holding;
  };
  const Case cases[] = {
      {"drop over edits",
       keysOf("LEO") +
           std::vector<InputEvent>{InputEvent::openFile(second), InputEvent::openFile(second)} +
           keysOf("\x1a"),
       false},
      {"reload over a hold", keysOf(take + "LE\x1a"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto runAfresh = [&](const std::vector<InputEvent>& events) {
      keys = ChooserKeys();
      editor = std::make_unique<Editor>(keys);
      run(events);
    };
    runAfresh(c.events);
    EXPECT_EQ(editor->document.snapshots.names.input, first);
    EXPECT_EQ(editor->document.snapshots.names.output, folder + "/first-edited.sna");
    EXPECT_EQ(editor->document.hold().holding, c.holding);
    EXPECT_TRUE(editor->document.unsaved());
    const Bytes undone = block();

    runAfresh(c.events + keysOf("\x1a"));
    EXPECT_EQ(block(), original) << "the next Ctrl+Z took back the edit under the load";

    // While a cell is held, a step that replaces the whole block is refused.
    runAfresh(c.events + keysOf("\x19"));
    EXPECT_EQ(editor->document.hold().holding, c.holding);
    EXPECT_EQ(block(), c.holding ? undone : blockOf(second));
    EXPECT_EQ(editor->document.snapshots.names.input, c.holding ? first : second)
        << "Ctrl+Y loads again";
  }
}

}  // namespace
}  // namespace mapedit
