// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/config.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "gamedata/file_layer.h"

namespace mapedit {

namespace {

// Far more than any hand-written settings; a larger file is read no further.
constexpr std::size_t MaxConfigSize = 64 << 10;

// Turns settings text into key and value pairs and works out where that text and the saved state
// live. read() tries the files named by paths() in order and hands the text of the first one found
// to parse(), whose map then answers value(). Only read() looks at the environment; the path
// builders take its values as arguments, with null for an unset variable.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

Config Config::parse(std::string_view text) {
  Config config;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline has end equal to the size, and remove_prefix must not go past
    // it; the clamp empties the text and so ends the loop.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t equals = line.find('=');
    if (line.starts_with('#') || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    // The split is at the first equals sign, so "a = b = c" stores "b = c" under "a".
    if (!key.empty()) config.values_[std::string(key)] = trimmed(line.substr(equals + 1));
  }
  return config;
}

std::string Config::path(const char* xdgConfigHome, const char* home) {
  std::string base = xdgConfigHome ? xdgConfigHome : "";
  if (!base.starts_with('/')) base = std::string(home ? home : "") + "/.config";
  return base + "/mapedit/mapedit.conf";
}

std::vector<std::string> Config::paths(const char* xdgConfigHome, const char* home,
                                       const char* xdgConfigDirs) {
  std::vector<std::string> found = {path(xdgConfigHome, home)};
  std::string_view folders = xdgConfigDirs ? xdgConfigDirs : "";
  if (folders.empty()) folders = "/etc/xdg";
  while (true) {
    const std::size_t colon = folders.find(':');
    // Without another colon the count is npos and takes the rest. "/a:b:/c" gives /a and /c.
    const std::string_view folder = folders.substr(0, colon);
    if (folder.starts_with('/')) found.push_back(std::string(folder) + "/mapedit/mapedit.conf");
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return found;
}

std::string Config::stateFolder(const char* xdgStateHome, const char* home) {
  std::string base = xdgStateHome ? xdgStateHome : "";
  if (!base.starts_with('/')) {
    const std::string user = home ? home : "";
    // Empty tells the caller there is no folder, where path() would still build a name.
    if (!user.starts_with('/')) return {};
    base = user + "/.local/state";
  }
  return base + "/mapedit";
}

Config Config::read() {
  // Anything but a plain file (a pipe would block) sets nothing.
  FileLayer& files = systemFileLayer();
  int handle = -1;
  int error = ENOENT;
  for (const std::string& name :
       paths(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("XDG_CONFIG_DIRS"))) {
    error = files.openForReading(name, handle);
    // Only a file that is not there gives way to the next.
    if (error != ENOENT && error != ENOTDIR) break;
  }
  if (error != 0) return {};
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while (text.size() < MaxConfigSize && files.read(handle, buffer, sizeof buffer, got) == 0 &&
         got > 0)
    text.append(buffer, got);
  files.close(handle);
  // Short reads can pass the limit, since it is checked before each read: 65,535 bytes plus a full
  // buffer makes 69,631. The cut brings that back to 65,536.
  return parse(text.substr(0, MaxConfigSize));
}

std::string Config::value(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? "" : found->second;
}

}  // namespace mapedit
