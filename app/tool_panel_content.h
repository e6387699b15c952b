// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/editor_app.h"
#include "display/tool_panel.h"

namespace mapedit {

// The panel's words and pictures from the editor as it stands: the tool table's names and
// shortcuts, the edit screen's tool and brush, the file and the cell under the pointer.
ToolPanelContent toolPanelContent(const Editor& editor);

}  // namespace mapedit
