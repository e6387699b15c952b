// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mapedit {

// The screen whose loop reads the next key, for a host that offers that screen's keys.
enum class ScreenInFront : std::uint8_t { MainMenu, NoData, EditScreen, ZoomView };

}  // namespace mapedit
