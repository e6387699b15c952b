// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/session.h"

#include <ostream>
#include <utility>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

// Moves the editor from one snapshot to another and reports the outcome as text to show. A dropped
// file goes from answer straight to open, a chosen one by way of choose; open reads into copies
// and hands them to the model only once reading has succeeded and the guard agrees. Both load and
// open end in startAfresh, which resets history, hold and saved state together.
Session::Session(GameModel& model, UndoLog& history, KeySource& host)
    : model_(model), history_(history), host_(host) {}

std::string_view Session::load() {
  if (model_.snapshots.names.input.empty()) return ChooseFirstText;
  model_.loadSnapshot();
  startAfresh();
  return {};
}

void Session::save() {
  model_.saveSnapshot();
  guard_.markSaved();
}

std::optional<Session::Answer> Session::answer(const InputEvent& input) {
  switch (input.kind) {
    case InputEvent::Kind::Close:
      if (guard_.mayGoAhead(Request::Close)) throw ProgramEnd{0};
      return Answer{false, UnsavedEditsGuard::QuestionText};
    case InputEvent::Kind::OpenFile:
      return open(input.path, Request::Open);
    case InputEvent::Kind::Key:
      if (input.byte == ChooseKey) return choose();
      break;
    default:
      break;
  }
  guard_.keepEdits();
  return std::nullopt;
}

Session::Answer Session::choose() {
  if (!guard_.mayGoAhead(Request::Choose)) return {false, UnsavedEditsGuard::QuestionText};
  std::string path;
  switch (host_.chooseFile(path)) {
    case KeySource::Choice::NoChooser:
      return {false, NoChooserText};
    case KeySource::Choice::Cancelled:
      // The guard's question was used up above, so after a cancel the edits stay and the next
      // request asks again.
      return {};
    case KeySource::Choice::Chosen:
      break;
  }
  // No request is passed because choose has already asked; a second mayGoAhead would put the
  // question again while edits are unsaved.
  return open(path, std::nullopt);
}

Session::Answer Session::open(const std::string& path, std::optional<Request> request) {
  SnapshotStore store = model_.snapshots;
  store.names = {path, editedName(path)};
  // A short SNA file leaves bytes of the block as they were, as "L" does.
  GameBlock block = model_.gameBlock;
  try {
    store.load(block);
  } catch (const FileError& error) {
    notice(error.report());
    guard_.keepEdits();
    return {false, CannotReadText};
  } catch (const SnapshotRefused& refusal) {
    notice(refusal.message);
    guard_.keepEdits();
    return {false, NoSnapshotText};
  }
  // Asked only after the file has loaded, so an unreadable file never raises the question. The
  // guard compares the kind of request, not the path: dropping a second, different file right
  // after the question opens that one.
  if (request && !guard_.mayGoAhead(*request)) return {false, UnsavedEditsGuard::QuestionText};
  model_.snapshots.names = store.names;
  model_.gameBlock = block;
  model_.state.inName = path;
  model_.state.dataLoaded = true;
  // Must follow the block assignment, since markSaved copies the model's block as it is at that
  // moment.
  startAfresh();
  host_.namesChanged(model_.snapshots.names);
  return {true, {}};
}

void Session::startAfresh() {
  history_.clear();
  // The taken cell was of the data now gone; dropping it would copy a stronghold.
  EditorState& state = model_.state;
  state.holding = false;
  state.heldCell = 0;
  state.heldIndex = 0;
  state.heldX = state.heldY = 0;
  state.takenLine.clear();
  guard_.markSaved();
}

void Session::notice(const std::string& line) const {
  if (model_.snapshots.notices) *model_.snapshots.notices << escapedForLine(line) << '\n';
}

}  // namespace mapedit
