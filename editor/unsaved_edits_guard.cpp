// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/unsaved_edits_guard.h"

#include <utility>

namespace mapedit {

bool UnsavedEditsGuard::mayGoAhead(Request request) {
  // Cleared before either return, so Open, then Close, then Open again asks three times while
  // edits are unsaved.
  const std::optional<Request> asked = std::exchange(asked_, std::nullopt);
  if (!document_.unsaved() || asked == request) return true;
  asked_ = request;
  return false;
}

}  // namespace mapedit
