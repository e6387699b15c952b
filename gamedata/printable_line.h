// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mapedit {

// `text` as an error line may show it: control bytes (ESC, DEL, C1 controls), invisible
// characters (a byte-order mark, zero widths, direction overrides) and bytes that are no UTF-8
// as \xNN, so that a hostile name or file can neither work the terminal nor hide in the line.
std::string escapedForLine(std::string_view text);

}  // namespace mapedit
