// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mapedit {

// The settings of the configuration file, a plain text of `key = value` lines; blank lines and
// lines starting with `#` say nothing, and a later line for a key wins.
class Config {
 public:
  static Config parse(std::string_view text);
  // The first of paths() that is there: the user's file, else one the system gives all users
  // (a distribution's default emulator line). No settings when none is there or the one found
  // cannot be read.
  static Config read();
  // $XDG_CONFIG_HOME/mapedit/mapedit.conf, with ~/.config for an unset or relative
  // XDG_CONFIG_HOME as the XDG base directory rules ask.
  static std::string path(const char* xdgConfigHome, const char* home);
  // path(), then mapedit/mapedit.conf in each folder of $XDG_CONFIG_DIRS in its order (a list
  // split at ":", its relative folders passed over; /etc/xdg when unset or empty).
  static std::vector<std::string> paths(const char* xdgConfigHome, const char* home,
                                        const char* xdgConfigDirs);

  // $XDG_STATE_HOME/mapedit, with ~/.local/state for an unset or relative XDG_STATE_HOME:
  // where the window keeps unsaved work. Empty when neither names an absolute folder.
  static std::string stateFolder(const char* xdgStateHome, const char* home);

  // Empty for a key the file does not set.
  std::string value(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace mapedit
