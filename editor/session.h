// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/key_source.h"
#include "editor/document.h"
#include "editor/kept_work.h"
#include "editor/undo_log.h"
#include "editor/unsaved_edits_guard.h"

namespace mapedit {

// The snapshot being edited as the user sees it: which file it came from, and the ways of
// opening another or of closing, which ask first (UnsavedEditsGuard) when edits would be lost.
class Session {
 public:
  Session(Document& document, KeySource& host);

  // Ctrl+O: the desktop's file chooser, in the main menu and the edit screen.
  static constexpr std::uint8_t ChooseKey = 15;

  static constexpr std::string_view NoChooserText = "TO OPEN A FILE, DROP IT ON THE WINDOW";
  static constexpr std::string_view CannotReadText = "THAT FILE CANNOT BE READ !";
  static constexpr std::string_view NoSnapshotText = "THAT IS NO SNAPSHOT I CAN EDIT !";
  static constexpr std::string_view ChooseFirstText = "Choose a snapshot first";
  static constexpr std::string_view KeptText = "UNSAVED EDITS KEPT - CTRL+Z RESTORES";

  // Keeps the unsaved edits of a run in `folder` (see keepUnsavedWork), and offers them again
  // when the same bytes are loaded from the same file. Without it nothing is kept.
  void keepWorkIn(std::string folder);

  // "L": the block from INPUT. A hold ends, since it belongs to the data the load replaced; the
  // load is a step of the history, which undo takes back with the hold and the file. A file
  // error ends the program, as it always did. With no INPUT named yet (on the page, before a
  // choice), nothing is read and the answer is a message; with kept work for the file, the
  // answer says so.
  std::string_view load();
  // "S", throwing what the save throws; the edits count as saved once it has returned, and
  // what was kept of them is removed.
  void save();
  // At the end of a run: the unsaved edits of the file being edited, with the history that
  // made them, go to the kept work folder. Failures are notices; nothing is thrown.
  void keepUnsavedWork() const;
  // Undo or redo of a load step: the document it replaced, or the one it loaded, comes back.
  void takeLoad(bool redo);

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
  // After a load into the document: the hold ends, the history gets the load as a step (with
  // the kept work of the file under it), and the answer is the kept work's message, if any.
  std::string_view loaded(LoadedDocument before, bool hadData);
  LoadedDocument document() const;
  void put(const LoadedDocument& document);
  WorkOrigin originOfInput() const;
  void notice(const std::string& line) const;

  Document& document_;
  UndoLog& history_;
  KeySource& host_;
  UnsavedEditsGuard guard_{document_};
  std::optional<KeptWork> keptWork_;
  // The file and bytes the block was loaded from, while work is kept.
  WorkOrigin origin_;
};

}  // namespace mapedit
