// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-headless: the editor on an off-screen screen, key bytes (and pointer events) from a
// file or standard input, page 0 written as a PNG at the end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/editor_app.h"
#include "app/tool_panel_content.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "hosts/headless/file_keys.h"
#include "hosts/headless/input_script.h"
#include "hosts/headless/script_keys.h"
#include "hosts/support/child_processes.h"
#include "hosts/support/window_layout.h"
#include "program_support/command_line.h"
#include "program_support/png_writer.h"

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// An events script is read whole, so that a wrong line stops the run before it starts; no
// script of a person's making comes near this.
constexpr std::size_t MaxEventsFileSize = 1 << 20;

// The whole script; false when it cannot be read (a folder, a read error, with `error` its
// error number) or is larger than any script.
bool readEventsFile(FILE* file, std::string& bytes, bool& tooLarge, int& error) {
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
    if (bytes.size() > MaxEventsFileSize) {
      tooLarge = true;
      return false;
    }
  }
  error = errno;
  return std::ferror(file) == 0;
}

int refuse(const std::string& line) {
  std::cerr << "mapedit-headless: " << mapedit::escapedForLine(line) << '\n';
  return mapedit::UsageExitCode;
}

int cannotRead(const std::string& name, int error) {
  return refuse("cannot read " + name + ": " + std::strerror(error));
}

// Page 0, or with a window size the whole window as the window would show it, panel and all.
bool writeScreenshot(const mapedit::Editor& editor, const mapedit::CommandLine& line,
                     std::string& error) {
  const mapedit::Screen& screen = editor.graphics.screen();
  if (line.windowWidth == 0) return mapedit::writePagePng(screen, 0, line.screenshot, error);
  mapedit::PanelPicture panel;
  mapedit::drawToolPanel(panel, mapedit::toolPanelContent(editor));
  const mapedit::WindowLayout layout =
      mapedit::windowLayout(line.windowWidth, line.windowHeight, false);
  const std::vector<std::uint8_t> pixels =
      mapedit::windowPicture(screen, panel, layout, line.windowWidth, line.windowHeight);
  return mapedit::writeIndexedPng(pixels.data(), line.windowWidth, line.windowHeight,
                                  static_cast<std::size_t>(line.windowWidth),
                                  mapedit::FastestPngCompression, line.screenshot, error);
}

}  // namespace

int main(int argc, char** argv) {
  const mapedit::CommandLine line = mapedit::parseCommandLine(argc, argv, true);
  if (const auto code = mapedit::answerWithoutRunning(line, true, std::cout, std::cerr))
    return *code;

  const mapedit::SnapshotNames names = mapedit::snapshotNames(line);
  if (!line.screenshot.empty()) {
    for (const std::string& snapshot : {names.input, names.output})
      if (mapedit::namesSameFile(line.screenshot, snapshot))
        return refuse("the screenshot " + line.screenshot + " would be written over the snapshot " +
                      snapshot);
    if (!line.keys.empty() && mapedit::namesSameFile(line.screenshot, line.keys))
      return refuse("the screenshot " + line.screenshot + " would be written over the " +
                    (line.keysAreEvents ? "events" : "key") + " file " + line.keys);
  }

  if (!line.keepWork.empty()) {
    std::error_code error;
    const auto kind = std::filesystem::status(line.keepWork, error).type();
    if (kind != std::filesystem::file_type::not_found &&
        kind != std::filesystem::file_type::directory)
      return refuse("cannot keep work in " + line.keepWork + ": it is no folder");
  }

  std::unique_ptr<mapedit::KeySource> keys;
  if (line.keys.empty()) {
    keys = std::make_unique<mapedit::StreamKeys>(std::cin);
  } else {
    if (line.keysAreEvents) {
      File file(std::fopen(line.keys.c_str(), "rbe"), std::fclose);
      if (!file) return cannotRead(line.keys, errno);
      std::string bytes;
      bool tooLarge = false;
      int readError = 0;
      if (!readEventsFile(file.get(), bytes, tooLarge, readError))
        return tooLarge ? refuse(line.keys + ": larger than any events script (1 MB)")
                        : cannotRead(line.keys, readError);
      std::vector<mapedit::InputEvent> events;
      std::string error;
      // With a window size, the panel beside the screen takes clicks too.
      const int width = line.windowWidth > 0 ? mapedit::ScreenWidth + mapedit::ToolPanelWidth
                                             : mapedit::ScreenWidth;
      if (!mapedit::parseInputScript(bytes, events, error, width))
        return refuse(line.keys + ": " + error);
      auto script = std::make_unique<mapedit::ScriptKeys>();
      for (const mapedit::InputEvent& event : events) script->add(event);
      keys = std::move(script);
    } else {
      auto stream = std::make_unique<mapedit::FileKeys>();
      if (const int error = stream->open(line.keys); error != 0)
        return cannotRead(line.keys, error);
      keys = std::move(stream);
    }
  }

  mapedit::ChildProcesses emulators;
  auto editor = std::make_unique<mapedit::Editor>(*keys);
  editor->playTest.launcher = &emulators;
  editor->document.snapshots.names = names;
  // Standing in for the window, the title names the files as the window's does.
  editor->title.namesFiles = line.windowWidth > 0;
  // Only when asked, so that a script's runs stay alike.
  if (!line.keepWork.empty()) editor->session.keepWorkIn(line.keepWork);
  const int code = editor->run(std::cerr);
  if (!line.screenshot.empty()) {
    std::string error;
    if (!writeScreenshot(*editor, line, error)) {
      std::cerr << "mapedit-headless: " << mapedit::escapedForLine(error) << '\n';
      return code == 0 ? 1 : code;
    }
  }
  return code;
}
