// mapedit: the editor in a window, in the current folder.
#include <iostream>
#include <memory>

#include "app/editor_app.h"
#include "app/window_host.h"

int main() {
  mapedit::WindowKeys keys;
  if (!keys.open()) {
    std::cerr << "BGI Error: Graphics not initialized (use InitGraph)\n";
    return 1;
  }
  auto editor = std::make_unique<mapedit::Editor>(keys);
  return editor->run(std::cerr);
}
