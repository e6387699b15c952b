// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-headless: the editor on an off-screen screen, key bytes (and pointer events) from a
// file or standard input, page 0 written as a PNG at the end.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/editor_app.h"
#include "common/child_processes.h"
#include "common/command_line.h"
#include "common/png_writer.h"
#include "common/script_keys.h"
#include "gamedata/program_end.h"
#include "hosts/headless/input_script.h"

namespace {

// The whole key file; false when it cannot be read (missing, a folder, unreadable).
bool readKeyFile(const std::string& path, std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return false;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  return std::ferror(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const mapedit::CommandLine line = mapedit::parseCommandLine(argc, argv, true);
  if (const auto code = mapedit::answerWithoutRunning(line, true, std::cout, std::cerr))
    return *code;

  std::unique_ptr<mapedit::KeySource> keys;
  if (line.keys.empty()) {
    keys = std::make_unique<mapedit::StreamKeys>(std::cin);
  } else {
    std::string bytes;
    if (!readKeyFile(line.keys, bytes)) {
      std::cerr << "mapedit-headless: cannot read " << line.keys << '\n';
      return mapedit::UsageExitCode;
    }
    if (line.keysAreEvents) {
      std::vector<mapedit::InputEvent> events;
      std::string error;
      if (!mapedit::parseInputScript(bytes, events, error)) {
        std::cerr << "mapedit-headless: " << line.keys << ": " << error << '\n';
        return mapedit::UsageExitCode;
      }
      auto script = std::make_unique<mapedit::ScriptKeys>();
      for (const mapedit::InputEvent& event : events) script->add(event);
      keys = std::move(script);
    } else {
      keys = std::make_unique<mapedit::ScriptKeys>(bytes);
    }
  }

  const mapedit::SnapshotNames names = mapedit::snapshotNames(line);
  for (const std::string& snapshot : {names.input, names.output})
    if (!line.screenshot.empty() && mapedit::namesSameFile(line.screenshot, snapshot)) {
      std::cerr << "mapedit-headless: the screenshot " << line.screenshot
                << " would be written over the snapshot " << snapshot << '\n';
      return mapedit::UsageExitCode;
    }

  mapedit::ChildProcesses emulators;
  auto editor = std::make_unique<mapedit::Editor>(*keys);
  editor->playTest.launcher = &emulators;
  editor->snapshots.names = names;
  const int code = editor->run(std::cerr);
  if (!line.screenshot.empty()) {
    std::string error;
    if (!mapedit::writePagePng(editor->graphics.screen(), 0, line.screenshot, error)) {
      std::cerr << "mapedit-headless: " << error << '\n';
      return code == 0 ? 1 : code;
    }
  }
  return code;
}
