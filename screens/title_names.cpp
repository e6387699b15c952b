// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/title_names.h"

namespace mapedit {

namespace {

// The room each line has inside its frame, in letters.
constexpr std::size_t StatusLetters = 22;
constexpr std::size_t MenuLetters = 38;
constexpr std::size_t NoteLetters = 76;

// A path's last part in capitals, as the title writes D1.SNA; cut short with ".." past `room`.
std::string shown(std::string_view path, std::size_t room) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::string name(path);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The dots count towards `room`, which must be at least 2: with room for 10, LONGNAME.SNA
  // becomes LONGNAME.. in the line.
  if (name.size() > room) name = name.substr(0, room - 2) + "..";
  return name;
}

// Shortens only the name, never the text around it. The loaded status has 22 letters and a 12
// letter tail, so LONGNAME.SNA (12) is cut to 10. Where the fixed text alone fills the room, a
// long name still keeps 3 and the line runs over.
std::string fitted(const std::string& head, std::string_view path, const std::string& tail,
                   std::size_t room) {
  const std::size_t fixed = head.size() + tail.size();
  if (shown(path, room).size() + fixed <= room) return head + shown(path, room) + tail;
  return head + shown(path, room > fixed ? room - fixed : 3) + tail;
}

}  // namespace

std::optional<NamedTitleLines> namedTitleLines(const SnapshotNames& names) {
  if (names.input == SnapshotNames{}.input && names.output == SnapshotNames{}.output)
    return std::nullopt;
  NamedTitleLines lines;
  lines.loaded = fitted("", names.input, " IS INSIDE !", StatusLetters);
  lines.notLoaded = fitted("NOT SEEN ", names.input, " !", StatusLetters);
  lines.loadLine = fitted("[ L ]  -  load ", names.input, "", MenuLetters);
  lines.saveLine = fitted("[ S ]  -  save ", names.output, "", MenuLetters);
  // The first name is held to 24 letters so that the second has room: 22 + 24 + 5 + 1 leaves 24 of
  // the 76.
  lines.note = fitted("      - THE FILES ARE " + shown(names.input, 24) + " AND ", names.output,
                      ".", NoteLetters);
  return lines;
}

}  // namespace mapedit
