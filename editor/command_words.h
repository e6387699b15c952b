// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapedit {

// Splits a command line into words as a POSIX shell splits them (blanks, single and double
// quotes, backslashes), expanding nothing; nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view line);

}  // namespace mapedit
