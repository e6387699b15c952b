// SPDX-License-Identifier: GPL-3.0-or-later
// The cell bytes alone, as mapedit-export writes them: 96 lines of 64 numbers 0..255. Lines may
// end as spreadsheets end them (CR LF), and numbers may stand between blanks.
#include <charconv>
#include <string_view>

#include "tools/import/map_reading.h"

namespace mapedit {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

MapProposal readCsv(std::string_view text, const std::string& name) {
  MapProposal proposal;
  const auto trouble = [&](const std::string& what) { throw MapFileTrouble{name + ": " + what}; };
  // Spreadsheets may start the file with a byte-order mark, as JSON and XML files may.
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  // A last line break ends the last line; it starts none.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  int row = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (++row > MapRows) trouble("more than 96 lines");
    const std::string where = "line " + std::to_string(row) + ": ";
    int column = 0;
    std::size_t from = 0;
    while (from <= line.size()) {
      const std::size_t comma = std::min(line.find(',', from), line.size());
      const std::string_view field = trimmed(line.substr(from, comma - from));
      from = comma + 1;
      if (++column > MapColumns) break;
      unsigned value = 0;
      const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (field.empty() || error != std::errc() || stop != field.data() + field.size() ||
          value > 255)
        trouble(where + "cell " + std::to_string(column - 1) + " \"" +
                std::string(field.substr(0, 20)) + "\" is no byte 0..255");
      proposal.cells[static_cast<std::size_t>((row - 1) * MapColumns + column - 1)] =
          static_cast<std::uint8_t>(value);
    }
    if (column != MapColumns)
      trouble(where + (column > MapColumns ? "more than 64" : std::to_string(column)) +
              " cells, not 64");
  }
  if (row != MapRows) trouble(std::to_string(row) + " lines, not 96");
  return proposal;
}

}  // namespace mapedit
