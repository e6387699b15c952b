// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "input/key_source.h"

namespace mapedit {

// Asks the user for a snapshot to open: the desktop's own file chooser through the XDG desktop
// portal when one runs on the session bus, else zenity or kdialog when one is on the PATH.
// `parent` names the window for the portal ("x11:1a00003", or empty); `wait` runs every few
// milliseconds while the user chooses, so that the window keeps its picture, and gives up the
// choice when it returns false (the window is being closed).
KeySource::Choice chooseSnapshot(const std::string& parent, const std::function<bool()>& wait,
                                 std::string& path);

// The local file a file:// URI names, or nothing for any other URI.
std::optional<std::string> pathOfFileUri(std::string_view uri);

}  // namespace mapedit
