// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>

#include "common/present.h"
#include "display/key_source.h"
#include "gamedata/snapshot_store.h"
#include "hosts/web/page_watch.h"

namespace mapedit {

// Input from the page's key and mouse events, and page 0 shown on its canvas. Waiting hands
// control back to the browser (ASYNCIFY) until the page sends its next event.
class WebKeys : public KeySource {
 public:
  // A snapshot chosen on the page becomes what "L" reads, and its edited name what "S"
  // writes, in these names (the editor's); the choice goes no further when they are null.
  SnapshotNames* names = nullptr;
  // Told each time the program waits, once the screen is shown; none when null.
  PageWatch* watch = nullptr;

  bool waitForInput(const Screen& screen) override;
  bool inputWaiting() override;
  InputEvent takeInput() override;

 private:
  void handle(int packed);
  void present(const Screen& screen);

  std::deque<InputEvent> queue_;
  ShownPage shown_;
  bool painted_ = false;
};

// A chosen snapshot becomes what "L" reads and its edited name what "S" writes; the page is
// told both.
void chooseSnapshot(SnapshotNames& names, const std::string& input);

}  // namespace mapedit
