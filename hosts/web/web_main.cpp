// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit as a web page: the page (page/mapedit-host.js) calls mapeditRun for every run of the
// program, a fresh editor each time, so that starting again needs no reload.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/editor_app.h"
#include "gamedata/game_block.h"
#include "gamedata/packed_file.h"
#include "hosts/web/page_file_layer.h"
#include "hosts/web/page_files.h"
#include "hosts/web/page_watch.h"
#include "hosts/web/web_keys.h"

namespace {

EM_JS(void, announceSaved, (const char* path), { Module.mapeditHost.saved(UTF8ToString(path)); });
EM_JS(void, announceEnd, (int code, const char* errors),
      { Module.mapeditHost.ended(code, UTF8ToString(errors)); });

// The control bytes that mean something to the editor; the page leaves every other Ctrl key
// to the browser.
constexpr std::uint32_t EditorControlBytes = std::uint32_t{1} << mapedit::EditScreen::UndoKey |
                                             std::uint32_t{1} << mapedit::EditScreen::RedoKey |
                                             std::uint32_t{1} << mapedit::EditScreen::CopyKey |
                                             std::uint32_t{1} << mapedit::EditScreen::PasteKey;

}  // namespace

extern "C" {

// Runs the program from start-up to its end; `input` is the snapshot chosen so far, empty for
// the editor's own default names. The end (exit code, error lines) goes to the page.
EMSCRIPTEN_KEEPALIVE int mapeditRun(const char* input) {
  mapedit::WebKeys keys;
  mapedit::PageFiles pageFiles;
  auto editor = std::make_unique<mapedit::Editor>(keys);
  editor->document.snapshots.names = mapedit::startingNames(input);
  mapedit::PageWatch watch(*editor);
  keys.watch = &watch;
  mapedit::PageFileLayer files(pageFiles, [&watch](const std::string& path) {
    watch.saved();
    announceSaved(path.c_str());
  });
  editor->setFileLayer(files);
  std::ostringstream errors;
  const int code = editor->run(errors);
  // The screen the program ended on: cleared after "Q", or the report.
  keys.present(editor->graphics.screen());
  announceEnd(code, errors.str().c_str());
  return code;
}

// mapeditRun's place in the function table, where a page that suspends the program while it
// waits takes it from.
EMSCRIPTEN_KEEPALIVE std::uintptr_t mapeditRunAddress() {
  return reinterpret_cast<std::uintptr_t>(&mapeditRun);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t mapeditControlBytes() {
  return EditorControlBytes;
}

// The page refuses a file larger than the editor would read, before it holds it, and checks
// what it kept against these.
EMSCRIPTEN_KEEPALIVE std::uint32_t mapeditSnapshotSizeCap() {
  return static_cast<std::uint32_t>(mapedit::SnapshotSizeCap);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t mapeditBlockSize() {
  return static_cast<std::uint32_t>(mapedit::GameBlockSize);
}

}  // extern "C"
