// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace mapedit::testing {

// The folder of real snapshots made by other programs that MAPEDIT_SHARED_SNA names, when it is
// set and is a folder; the tests that read them skip without it.
std::optional<std::filesystem::path> sharedSnapshots();

}  // namespace mapedit::testing
