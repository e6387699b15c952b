// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/key_source.h"
#include "editor/undo_log.h"
#include "editor/unsaved_edits_guard.h"
#include "gamedata/game_model.h"

namespace mapedit {

// The snapshot being edited as the user sees it: which file it came from, and the ways of
// opening another or of closing, which ask first (UnsavedEditsGuard) when edits would be lost.
class Session {
 public:
  Session(GameModel& model, UndoLog& history, KeySource& host);

  // Ctrl+O: the desktop's file chooser, in the main menu and the edit screen.
  static constexpr std::uint8_t ChooseKey = 15;

  static constexpr std::string_view NoChooserText = "TO OPEN A FILE, DROP IT ON THE WINDOW";
  static constexpr std::string_view CannotReadText = "THAT FILE CANNOT BE READ !";
  static constexpr std::string_view NoSnapshotText = "THAT IS NO SNAPSHOT I CAN EDIT !";
  static constexpr std::string_view ChooseFirstText = "Choose a snapshot first";

  // "L": the block from INPUT. The history starts afresh and a hold ends, since both belong to
  // the data the load replaced. A file error ends the program, as it always did. With no INPUT
  // named yet (on the page, before a choice), nothing is read and the answer is a message.
  std::string_view load();
  // "S", throwing what the save throws; the edits count as saved once it has returned.
  void save();
  // Changes since the last load or successful save.
  bool unsavedEdits() const { return guard_.unsavedEdits(); }

  // What the main menu or the edit screen shows after a request.
  struct Answer {
    bool loaded = false;       // the block is another file's now
    std::string_view message;  // for the message area until the next input; empty for none
  };
  // Answers an event of the main menu or the edit screen that asks to open a file, to choose
  // one or to close: the same request right after "EDITS NOT SAVED" goes ahead. Nothing for
  // any other event, which ends that question and keeps the edits.
  std::optional<Answer> answer(const InputEvent& input);

 private:
  using Request = UnsavedEditsGuard::Request;
  Answer choose();
  // Another snapshot as INPUT, OUTPUT by the default-name rule, loaded as "L" loads, once
  // `request` (when given) may go ahead; a file that cannot be loaded changes nothing.
  Answer open(const std::string& path, std::optional<Request> request);
  void startAfresh();
  void notice(const std::string& line) const;

  GameModel& model_;
  UndoLog& history_;
  KeySource& host_;
  UnsavedEditsGuard guard_{model_};
};

}  // namespace mapedit
