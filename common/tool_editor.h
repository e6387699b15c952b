// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/editor_app.h"
#include "common/script_keys.h"

namespace mapedit {

// The editor over no keys, which the small programs use to read a snapshot, draw and edit by
// the editor's own rules.
struct ToolEditor {
  ScriptKeys noKeys;
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(noKeys);
};

// Starts the editor and loads `input` as "L" does, its notices to `errors`. A snapshot it cannot
// read or refuses is reported on `errors` as the editor reports it, and its exit code returned.
std::optional<int> loadForTool(ToolEditor& tool, const std::string& input, std::ostream& errors);

}  // namespace mapedit
