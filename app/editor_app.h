// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string_view>

#include "app/program_report.h"
#include "screens/edit_screen.h"
#include "screens/title_screen.h"

namespace mapedit {

// The whole editor: start-up, the title screen with its main menu, and shutdown.
class Editor {
 public:
  explicit Editor(KeySource& keys) : edit(keys) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Runs the program from start-up to its end and returns its exit code; a file error's
  // report, a refused snapshot's reason and the save's warnings go to `errors`. After "Q" or
  // when the input ends, the code is that of the last save if it failed, so that scripts see
  // the failure.
  int run(std::ostream& errors);
  // The run ended with a report, which page 0 shows: a host that shows the screen lets the
  // user read it before the program goes.
  bool endedWithReport() const { return outcome_.endedWithReport(); }

  void startUp();
  void mainMenu();
  // The edit screen, which for now also holds the display services, the document, the session
  // and the play-test; the names below reach them without it.
  EditScreen edit;
  Graphics& graphics = edit.graphics;
  Document& document = edit.document;
  Session& session = edit.session;
  PlayTest& playTest = edit.playTest;
  // The title picture and the main menu's input.
  TitleScreen title{graphics, document, edit.sprites};

 private:
  // "S": a failure is reported and the menu comes back with everything kept.
  void saveOrReport();

  RunOutcome outcome_;
};

}  // namespace mapedit
