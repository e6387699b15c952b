// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit as a web page: the page (page/mapedit-host.js) starts a run with mapeditStart, a fresh
// editor each time, so that starting again needs no reload, and runs it on with mapeditWake from
// its event handlers; the editor returns to the browser whenever it waits for input.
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
#include "hosts/web/page_keymap.h"
#include "hosts/web/page_watch.h"
#include "hosts/web/web_keys.h"

namespace {

EM_JS(void, announceSaved, (const char* path), { Module.mapeditHost.saved(UTF8ToString(path)); });
EM_JS(void, announceEnd, (int code, const char* errors),
      { Module.mapeditHost.ended(code, UTF8ToString(errors)); });

// The control bytes that mean something to the editor; the page leaves every other Ctrl key
// to the browser.
constexpr std::uint32_t EditorControlBytes = mapedit::pageControlBytes();

// One run of the program, from start-up to its end, which the page holds by its address.
class PageRun {
 public:
  explicit PageRun(const char* input)
      : editor_(std::make_unique<mapedit::Editor>(keys_)),
        watch_(*editor_),
        files_(pageFiles_, [this](const std::string& path) {
          watch_.saved();
          announceSaved(path.c_str());
        }) {
    editor_->document.snapshots.names = mapedit::startingNames(input);
    keys_.watch = &watch_;
    editor_->document.snapshots.files = &files_;
  }

  void start() { editor_->start(errors_); }
  // Hands the editor the events the page has queued, until it has taken them all or ended;
  // then the screen goes to the canvas, and the page learns what changed.
  void runOn() {
    for (;;) {
      while (!editor_->finished() && keys_.inputWaiting()) editor_->handle(keys_.takeInput());
      keys_.present(editor_->graphics.screen());
      if (editor_->finished()) return;
      watch_.waiting();
      // What the page did on being told comes before the page's next event.
      if (!keys_.inputWaiting()) return;
    }
  }
  bool finished() const { return editor_->finished(); }
  // The end (exit code, error lines) goes to the page.
  void end() { announceEnd(editor_->exitCode(), errors_.str().c_str()); }

 private:
  mapedit::WebKeys keys_;
  mapedit::PageFiles pageFiles_;
  std::unique_ptr<mapedit::Editor> editor_;
  mapedit::PageWatch watch_;
  mapedit::PageFileLayer files_;
  std::ostringstream errors_;
};

// The run's address while it goes on; once it has ended the page is told, and it is gone.
std::uintptr_t goOn(PageRun* run) {
  run->runOn();
  if (!run->finished()) return reinterpret_cast<std::uintptr_t>(run);
  const std::unique_ptr<PageRun> ended(run);
  ended->end();
  return 0;
}

}  // namespace

extern "C" {

// Starts the program; `input` is the snapshot chosen so far, empty for the editor's own default
// names. Returns the run, which waits for the page's first event, or 0 when it has already ended.
EMSCRIPTEN_KEEPALIVE std::uintptr_t mapeditStart(const char* input) {
  auto run = std::make_unique<PageRun>(input);
  run->start();
  return goOn(run.release());
}

// Runs `run` on with the events the page queued; the same as mapeditStart returns.
EMSCRIPTEN_KEEPALIVE std::uintptr_t mapeditWake(std::uintptr_t run) {
  return goOn(reinterpret_cast<PageRun*>(run));
}

EMSCRIPTEN_KEEPALIVE std::uint32_t mapeditControlBytes() {
  return EditorControlBytes;
}

// The page's touch bar and help are made of the keymap, which this hands over row by row.
EMSCRIPTEN_KEEPALIVE void mapeditKeymap() {
  mapedit::offerKeymap();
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
