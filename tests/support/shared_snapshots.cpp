// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/shared_snapshots.h"

#include <cstdlib>
#include <system_error>

namespace mapedit::testing {

// Reads the variable afresh on each call; the error_code overload turns a failed folder check into
// nullopt, so a bad path never throws.
std::optional<std::filesystem::path> sharedSnapshots() {
  const char* named = std::getenv("MAPEDIT_SHARED_SNA");
  if (!named || !*named) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(named, error)) return std::nullopt;
  return std::filesystem::path(named);
}

}  // namespace mapedit::testing
