// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "gamedata/snapshot_store.h"
#include "hosts/support/present.h"
#include "hosts/web/page_watch.h"
#include "input/key_source.h"

namespace mapedit {

// Input from the page's key and mouse events, and page 0 shown on its canvas. The page's event
// handlers run the editor on with the events it queued (web_main.cpp), and the editor hands
// control back to the browser whenever it waits. A snapshot chosen on the page is a file to
// open, which the editor takes or leaves.
class WebKeys : public KeySource {
 public:
  WebKeys();

  // Nothing waits on the page: the page calls the editor when it has an event.
  bool waitForInput(const Screen&) override { return false; }
  // Takes the events the page has queued.
  bool inputWaiting() override;
  InputEvent takeInput() override;
  // The page is told what "L" reads and "S" writes, and the watch that the session took a file.
  void namesChanged(const SnapshotNames& names) override;
  // Told each time the program waits, once the screen is shown; none when null.
  PageWatch* watch = nullptr;

  // Shows what changed on page 0 (all of it the first time).
  void present(const Screen& screen);

 private:
  void handle(int packed);

  std::deque<InputEvent> queue_;
  ShownPage shown_;
  // Page 0 as the canvas's pixels, which the page puts on the canvas as they are.
  PixelConverter converter_;
  std::vector<std::uint32_t> pixels_;
  bool painted_ = false;
};

// The names of a run that starts with a snapshot chosen before it, or with none (empty, so that
// "L" asks for one); the page is told.
SnapshotNames startingNames(const std::string& input);

}  // namespace mapedit
