// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gamedata/game_model.h"

namespace mapedit {

// Asks once before a new way of leaving the data (another file, closing the window) drops
// edits not saved since the last load or successful save: the same request right after the
// question goes ahead, anything else keeps the edits.
class UnsavedEditsGuard {
 public:
  static constexpr std::string_view QuestionText = "EDITS NOT SAVED - AGAIN TO DROP THEM";

  enum class Request : std::uint8_t { Open, Choose, Close };

  explicit UnsavedEditsGuard(const GameModel& model) : model_(model) {}

  // The block as it is now is what the file holds (after a load or a successful save).
  void markSaved() { saved_ = model_.gameBlock.bytes; }
  // The block as the file holds it, as when a load is taken back.
  const std::array<std::uint8_t, GameBlockSize>& saved() const { return saved_; }
  void markSaved(const std::array<std::uint8_t, GameBlockSize>& bytes) { saved_ = bytes; }
  bool unsavedEdits() const { return model_.state.dataLoaded && model_.gameBlock.bytes != saved_; }

  // Whether `request` may go ahead: nothing would be lost, or it is the request just asked
  // about. When it may not, the question is asked (QuestionText) and stands until the next input.
  bool mayGoAhead(Request request);
  // Any other input: the question is answered, the edits stay.
  void keepEdits() { asked_.reset(); }

 private:
  const GameModel& model_;
  std::array<std::uint8_t, GameBlockSize> saved_{};
  std::optional<Request> asked_;
};

}  // namespace mapedit
