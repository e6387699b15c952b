// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit: the editor in a window.
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/editor_app.h"
#include "app/tool_panel_content.h"
#include "gamedata/printable_line.h"
#include "hosts/support/child_processes.h"
#include "hosts/window/window_host.h"
#include "program_support/command_line.h"

int main(int argc, char** argv) {
  const mapedit::CommandLine line = mapedit::parseCommandLine(argc, argv, false);
  if (const auto code = mapedit::answerWithoutRunning(line, false, std::cout, std::cerr))
    return *code;

  // X writes the window's title in the character set of the user's locale; in the "C" one a
  // UTF-8 name would arrive as Latin-1 bytes. Only the character type: numbers and messages stay
  // as they are everywhere.
  std::setlocale(LC_CTYPE, "");
  mapedit::WindowKeys keys;
  if (std::string error; !keys.open(mapedit::windowTitle(line), error)) {
    // The reason first; the last line is the one the program always ended with.
    std::cerr << "mapedit: cannot open a window: " << mapedit::escapedForLine(error) << '\n'
              << "BGI Error: Graphics not initialized (use InitGraph)\n";
    return 1;
  }
  mapedit::ChildProcesses emulators;
  auto editor = std::make_unique<mapedit::Editor>(keys);
  editor->playTest.launcher = &emulators;
  editor->document.snapshots.names = mapedit::snapshotNames(line);
  keys.startWith(editor->document.snapshots.names.input);
  editor->title.namesFiles = true;
  keys.drawPanel = [&editor = *editor](mapedit::PanelPicture& panel) {
    mapedit::drawToolPanel(panel, mapedit::toolPanelContent(editor));
  };
  // Work not saved outlives the window, as in editors that remember it.
  const std::string kept =
      mapedit::Config::stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!kept.empty()) editor->session.keepWorkIn(kept);
  const int code = editor->run(std::cerr);
  // A desktop user sees no standard error: the report stays on the screen until read.
  if (editor->endedWithReport()) keys.holdUntilDismissed(editor->graphics.screen());
  return code;
}
