// mapedit: the editor in a window.
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/editor_app.h"
#include "app/window_host.h"
#include "gamedata/program_end.h"

// Starts the editor in a window. Usage, help and version requests are answered as text and return
// before a window is opened. The window must open before the editor runs on its keys.
int main(int argc, char** argv) {
  const mapedit::CommandLine line = mapedit::parseCommandLine(argc, argv, false);
  switch (line.action) {
    case mapedit::CommandLine::Action::Usage:
      std::cerr << mapedit::usageLine(false) << '\n';
      return mapedit::UsageExitCode;
    case mapedit::CommandLine::Action::Help:
      std::cout << mapedit::helpText(false);
      return 0;
    case mapedit::CommandLine::Action::Version:
      std::cout << "mapedit " << mapedit::VersionText << '\n';
      return 0;
    case mapedit::CommandLine::Action::Run:
      break;
  }

  // Stands before the editor so that it outlives it.
  mapedit::WindowKeys keys;
  if (!keys.open(mapedit::windowTitle(line))) {
    std::cerr << "BGI Error: Graphics not initialized (use InitGraph)\n";
    return 1;
  }
  auto editor = std::make_unique<mapedit::Editor>(keys);
  // Set before run(), which does not return until the program ends.
  editor->snapshots.names = mapedit::snapshotNames(line);
  return editor->run(std::cerr);
}
