// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/document.h"

namespace mapedit {

// Asks once before a new way of leaving the data (another file, closing the window) drops
// edits the document holds unsaved: the same request right after the question goes ahead,
// anything else keeps the edits.
class UnsavedEditsGuard {
 public:
  static constexpr std::string_view QuestionText = "EDITS NOT SAVED - AGAIN TO DROP THEM";

  enum class Request : std::uint8_t { Open, Choose, Close };

  explicit UnsavedEditsGuard(const Document& document) : document_(document) {}

  // Whether `request` may go ahead: nothing would be lost, or it is the request just asked
  // about. When it may not, the question is asked (QuestionText) and stands until the next input.
  bool mayGoAhead(Request request);
  // Any other input: the question is answered, the edits stay.
  void keepEdits() { asked_.reset(); }

 private:
  const Document& document_;
  std::optional<Request> asked_;
};

}  // namespace mapedit
