// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/session.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

Session::Session(Document& document, KeySource& host)
    : document_(document), history_(document.history()), host_(host) {}

void Session::keepWorkIn(std::string folder) {
  keptWork_.emplace(*document_.snapshots.files, std::move(folder));
}

std::string_view Session::load() {
  if (document_.snapshots.names.input.empty()) return ChooseFirstText;
  if (host_.asksForMissingInput()) {
    FileStatus status;
    if (document_.snapshots.files->status(document_.snapshots.names.input, status) == 0 &&
        !status.exists)
      return choose().message;
  }
  LoadedDocument before = document();
  const bool hadData = document_.loaded();
  // Into a copy, so that a failure that ends the run leaves the edits whole to be kept.
  GameBlock block = document_.block;
  document_.snapshots.load(block);
  document_.block = block;
  document_.setLoaded(true);
  document_.replaced();
  return loaded(std::move(before), hadData);
}

void Session::save() {
  document_.save();
  document_.markSaved();
  if (keptWork_ && origin_.known())
    if (const std::string problem = keptWork_->forget(origin_); !problem.empty()) notice(problem);
}

void Session::keepUnsavedWork() const {
  if (!keptWork_ || !origin_.known() || !document_.unsaved()) return;
  // The steps since the file was loaded, newest first: a reload of the same bytes counts as
  // one step more, a load of anything else ends them.
  KeptEdits edits{document_.block, {}};
  for (std::size_t i = history_.undoCount(); i-- > 0;) {
    if (const UndoStep* step = history_.doneStep(i)) {
      edits.steps.push_back(*step);
      continue;
    }
    const LoadStep& load = *history_.doneLoad(i);
    if (load.before.origin != load.after.origin) break;
    EditStep whole;
    for (std::size_t k = 0; k < GameBlockSize; ++k)
      if (load.before.block.bytes[k] != load.after.block.bytes[k])
        whole.bytes.push_back(
            {static_cast<std::uint16_t>(k), load.before.block.bytes[k], load.after.block.bytes[k]});
    if (!whole.empty()) edits.steps.push_back(std::move(whole));
  }
  std::reverse(edits.steps.begin(), edits.steps.end());
  try {
    keptWork_->keep(origin_, edits);
  } catch (const FileError& error) {
    notice("mapedit: the unsaved edits could not be kept: " + error.report());
  } catch (...) {
    notice("mapedit: the unsaved edits could not be kept.");
  }
}

void Session::takeLoad(bool redo) {
  const LoadStep* step = redo ? history_.redoLoad() : history_.undoLoad();
  if (!step) return;
  put(redo ? step->after : step->before);
  if (redo)
    history_.redo();
  else
    history_.undo();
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
  SnapshotStore store = document_.snapshots;
  store.names = {path, editedName(path)};
  // A short SNA file leaves bytes of the block as they were, as "L" does.
  GameBlock block = document_.block;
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
  if (request && !guard_.mayGoAhead(*request)) return {false, UnsavedEditsGuard::QuestionText};
  LoadedDocument before = document();
  const bool hadData = document_.loaded();
  document_.snapshots.names = store.names;
  document_.block = block;
  document_.setLoaded(true);
  document_.replaced();
  host_.namesChanged(document_.snapshots.names);
  return {true, loaded(std::move(before), hadData)};
}

std::string_view Session::loaded(LoadedDocument before, bool hadData) {
  // The taken cell was of the data now gone; dropping it would copy a stronghold.
  document_.endHold();
  document_.markSaved();
  origin_ = originOfInput();
  const LoadedDocument after = document();

  std::string problem;
  std::optional<KeptEdits> kept;
  if (keptWork_ && origin_.known()) kept = keptWork_->find(origin_, problem);
  if (!problem.empty())
    notice("mapedit: passed over the kept work " + keptWork_->fileFor(origin_) + ": " + problem);

  // The kept steps lead from `start` to the kept block.
  LoadedDocument start = after;
  if (kept) start.block = blockBefore(*kept);
  // A first load replaces no data, and one that changes neither the block nor the file leaves
  // nothing to take back but a hold, which no undo step should be for alone.
  const bool changed = before.block.bytes != start.block.bytes ||
                       before.names.input != start.names.input ||
                       before.names.output != start.names.output;
  if (hadData && changed) history_.recordLoad({std::move(before), start});
  if (!kept) return {};
  for (EditStep& step : kept->steps) history_.record(std::move(step));
  LoadedDocument keptDocument = after;
  keptDocument.block = kept->block;
  history_.recordLoad({std::move(keptDocument), after});
  return KeptText;
}

LoadedDocument Session::document() const {
  LoadedDocument document;
  document.block = document_.block;
  document.held = document_.hold();
  document.names = document_.snapshots.names;
  document.saved.bytes = document_.saved();
  document.origin = origin_;
  return document;
}

void Session::put(const LoadedDocument& document) {
  document_.block = document.block;
  document_.setHold(document.held);
  document_.markSaved(document.saved.bytes);
  origin_ = document.origin;
  const bool renamed = document_.snapshots.names.input != document.names.input ||
                       document_.snapshots.names.output != document.names.output;
  document_.snapshots.names = document.names;
  if (renamed) host_.namesChanged(document_.snapshots.names);
  document_.replaced();
}

WorkOrigin Session::originOfInput() const {
  if (!keptWork_) return {};
  try {
    const std::vector<std::uint8_t> bytes = document_.snapshots.readInput();
    return KeptWork::originOf(document_.snapshots.names.input, bytes);
  } catch (...) {
    // Read a moment ago; gone or changed since, it is no file whose work can be kept.
    return {};
  }
}

void Session::notice(const std::string& line) const {
  if (document_.snapshots.notices) *document_.snapshots.notices << escapedForLine(line) << '\n';
}

}  // namespace mapedit
