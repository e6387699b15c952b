// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <iosfwd>
#include <string_view>

#include "app/program_report.h"
#include "screens/edit_screen.h"
#include "screens/title_screen.h"

namespace mapedit {

// The whole editor: start-up, the main menu's commands, and shutdown. It owns the display, the
// document, the session, the play-test and every screen; the screens hold references to the
// parts they use, and none of them shares state through a base class.
class Editor {
 public:
  explicit Editor(KeySource& keys) : graphics(keys) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Runs the program from start-up to its end, its input from the host behind the graphics, and
  // returns its exit code; a file error's report, a refused snapshot's reason and the save's
  // warnings go to `errors`. After "Q" or when the input ends, the code is that of the last save
  // if it failed, so that scripts see the failure.
  int run(std::ostream& errors);
  // The same run driven by the host one event at a time: start runs start-up until the editor
  // first waits, each handle until it waits again (or ends), its pixels drawn each time.
  void start(std::ostream& errors);
  void handle(const InputEvent& input) { graphics.deliver(input); }
  // No event will come (or the host failed with `reason`): the run ends as at the end of a key
  // file, or as though the wait had thrown.
  void endInput(std::exception_ptr reason = nullptr) { graphics.endInput(reason); }
  bool finished() const { return run_.done(); }
  // Once finished.
  int exitCode() { return run_.result(); }
  // The run ended with a report, which page 0 shows: a host that shows the screen lets the
  // user read it before the program goes.
  bool endedWithReport() const { return outcome_.endedWithReport(); }

  void startUp();
  Task<> mainMenu();
  Graphics graphics;
  MapRenderer renderer;
  // What the map views show, which the edit keys and the zoom view share.
  MapFlags mapFlags;
  // The screen that reads the input, for the hosts.
  ScreenInFront inFront = ScreenInFront::MainMenu;
  // Blank rectangles captured at start-up, put back to clear a line of text.
  EraseImages erase;
  // The block, its rules and its history.
  Document document;
  // The small map, the panels and the sprites.
  Views views{graphics, renderer, mapFlags, document.block};
  // The emulators started on private copies of the block.
  PlayTest playTest;
  // Which file is open, and whether its edits are saved.
  Session session{document, graphics.host()};
  // The screens.
  TitleScreen title{graphics, document, views.sprites, session, inFront};
  // The info frames' readout of a cell, and the band view of the map, which "Z" opens from the
  // menu and from the edit screen.
  Readout readout{graphics, erase, document};
  ZoomView zoomView{graphics, renderer, document.block, mapFlags, inFront};
  EditScreen edit{views, erase, inFront, document, readout, zoomView, session, playTest};

 private:
  // "S": a failure is reported and the menu comes back with everything kept.
  Task<> saveOrReport();
  Task<int> runToEnd(std::ostream& errors);

  RunOutcome outcome_;
  Task<int> run_;
};

}  // namespace mapedit
