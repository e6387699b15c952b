// mapedit-headless: the editor on an off-screen screen, key bytes from a file or standard
// input, page 0 written as a PNG at the end.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/editor_app.h"
#include "app/png_writer.h"
#include "app/script_keys.h"

namespace {

// Runs the editor without a window and passes its exit code on. main() reads the options first, so
// a bad one ends the program before any key is read, then picks the key source, lets Editor::run()
// go to its end and only then writes the picture.
constexpr int UsageExitCode = 64;

int usage() {
  std::cerr << "usage: mapedit-headless [--keys FILE] [--screenshot FILE]\n";
  return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keysPath;
  std::string screenshotPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its file name, falls through to the usage line.
    if ((arg == "--keys" || arg == "--screenshot") && i + 1 < argc) {
      (arg == "--keys" ? keysPath : screenshotPath) = argv[++i];
    } else {
      return usage();
    }
  }

  // Declared before the editor that is built on it, so it is destroyed after it.
  std::unique_ptr<mapedit::KeySource> keys;
  if (keysPath.empty()) {
    keys = std::make_unique<mapedit::StreamKeys>(std::cin);
  } else {
    std::ifstream in(keysPath, std::ios::binary);
    if (!in) {
      std::cerr << "mapedit-headless: cannot read " << keysPath << '\n';
      return UsageExitCode;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    keys = std::make_unique<mapedit::ScriptKeys>(bytes);
  }

  auto editor = std::make_unique<mapedit::Editor>(*keys);
  const int code = editor->run(std::cerr);
  if (!screenshotPath.empty()) {
    std::string error;
    if (!mapedit::writePagePng(editor->graphics.screen(), 0, screenshotPath, error)) {
      std::cerr << "mapedit-headless: " << error << '\n';
      // The editor's own failure code wins over the picture's.
      return code == 0 ? 1 : code;
    }
  }
  return code;
}
