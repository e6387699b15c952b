// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tool_editor.h"

#include <ostream>

#include "app/program_report.h"

namespace mapedit {

// Starts the editor, sets its input name and notice stream, then loads; anything thrown becomes
// the exit code returned. The editor keeps the address of `errors`, so the stream must outlive its
// notices.
std::optional<int> loadForTool(ToolEditor& tool, const std::string& input, std::ostream& errors) {
  Editor& editor = *tool.editor;
  editor.startUp();
  editor.document.snapshots.names.input = input;
  editor.document.snapshots.notices = &errors;
  try {
    editor.document.load();
  } catch (...) {
    return reportProgramEnd(errors);
  }
  return std::nullopt;
}

}  // namespace mapedit
