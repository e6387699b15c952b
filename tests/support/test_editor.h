// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor_app.h"
#include "hosts/headless/script_keys.h"
#include "hosts/support/present.h"

namespace mapedit {

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace mapedit

namespace mapedit::testing {

// The rectangles of a changed area, in its order.
inline std::vector<Rect> rectsOf(const ChangedArea& area) {
  return {area.begin(), area.end()};
}

// A fresh editor driven by scripted key bytes.
struct TestEditor {
  ScriptKeys keys;
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(keys);
  Document& document = editor->document;

  // The edit screen, which most tests drive; `editor` for the menu and the whole run.
  EditScreen* operator->() { return &editor->edit; }
  Editor& operator*() { return *editor; }
  // Start-up without the menu: screen open, erase images, a fresh document, sprites and panels.
  void startUp() { editor->startUp(); }
  std::uint8_t pixel(int x, int y, int page = 0) const {
    return editor->graphics.screen().pixel(page, x, y);
  }
};

// Key bytes handed out as the window hands them: before each one it takes what was drawn since
// the last, as the window would present it; the run ends when they run out.
class FramedKeys : public KeySource {
 public:
  explicit FramedKeys(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}
  bool waitForInput(const Screen& screen) override;
  bool inputWaiting() override { return false; }
  InputEvent takeInput() override { return InputEvent::key(bytes_[next_++]); }

  // At each wait: the parts of page 0 drawn on, and the bands a window converts of them (the
  // whole screen at first).
  std::vector<std::vector<Rect>> drawn;
  std::vector<std::vector<Rect>> frames;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
  ShownPage shown_;
};

// Key bytes for the keys without a character code.
inline constexpr std::string_view Up = std::string_view("\0H", 2);
inline constexpr std::string_view Down = std::string_view("\0P", 2);
inline constexpr std::string_view Left = std::string_view("\0K", 2);
inline constexpr std::string_view Right = std::string_view("\0M", 2);
inline constexpr std::string_view Esc = "\x1b";

// Repeats a key sequence n times.
std::string repeat(std::string_view keys, int n);

// Runs mapedit-headless of this build in `folder` with the given key bytes and, after the
// options, `files`; its exit code and what it wrote to stdout and stderr.
struct RunResult {
  int exitCode = -1;
  std::string errors;
  std::string output;
};
RunResult runHeadless(const std::string& folder, std::string_view keys,
                      const std::string& screenshot = "",
                      const std::vector<std::string>& files = {});
// Runs `program` (a path from the build folder, such as "bin/mapedit", or an absolute one) with
// `args` in `folder`, with nothing on standard input; `shellPrefix` goes before it (such as
// "ulimit -f 40;").
RunResult runProgram(const std::string& folder, const std::string& program,
                     const std::vector<std::string>& args, const std::string& shellPrefix = "");

// A new empty folder under the test temporary directory.
std::string makeTempFolder();
// The names in a folder.
std::set<std::string> entriesOf(const std::string& folder);
std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Reads a 4-bit PNG of the 16 palette colours in index order back into palette indices, row
// after row; throws for any other kind of PNG.
std::vector<std::uint8_t> readPngIndices(const std::string& path, int& width, int& height);

}  // namespace mapedit::testing
