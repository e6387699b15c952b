// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace mapedit {

// The settings of the configuration file, a plain text of `key = value` lines; blank lines and
// lines starting with `#` say nothing, and a later line for a key wins.
class Config {
 public:
  static Config parse(std::string_view text);
  // The user's file; no settings when it is missing or unreadable.
  static Config read();
  // $XDG_CONFIG_HOME/mapedit/mapedit.conf, with ~/.config for an unset or relative
  // XDG_CONFIG_HOME as the XDG base directory rules ask.
  static std::string path(const char* xdgConfigHome, const char* home);

  // $XDG_STATE_HOME/mapedit, with ~/.local/state for an unset or relative XDG_STATE_HOME:
  // where the window keeps unsaved work. Empty when neither names an absolute folder.
  static std::string stateFolder(const char* xdgStateHome, const char* home);

  // Empty for a key the file does not set.
  std::string value(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace mapedit
