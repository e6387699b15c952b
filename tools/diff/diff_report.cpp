// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/diff_report.h"

#include <cstdio>
#include <vector>

namespace mapedit {

namespace {

// Each warning as a text line (after "warning: ") and as a JSON object, so the two agree.
struct Warning {
  std::string text;
  std::string json;
};

std::string hex(unsigned value, int digits) {
  // Room for "0x", the eight digits of a 32-bit value and the terminating zero.
  char buffer[16];
  // `digits` is a minimum width filled with zeros, so 0x5 at width 2 gives "0x05"; a longer value
  // is printed whole, not cut.
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

std::string counted(std::size_t count, const std::string& noun) {
  // Plurals are formed with a plain "s", so the noun must allow it: 0 gives "0 cells", 1 gives "1
  // cell".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string rangeText(const AddressRange& range) {
  std::string text = hex(range.first, 4);
  // A range of one address is shown as that address alone.
  if (range.last != range.first) text += ".." + hex(range.last, 4);
  // Both ends belong to the range, hence the + 1: 0x8000 to 0x8003 reads "0x8000..0x8003 differs
  // (4 bytes)".
  return text + " differs (" + counted(range.last - range.first + 1, "byte") + ")";
}

std::string rangeJson(const AddressRange& range) {
  // Gives bare members without braces, so that callers can put "kind" and "page" in front of them
  // in the same object. The addresses are decimal because JSON has no hexadecimal numbers.
  return "\"first\": " + std::to_string(range.first) + ", \"last\": " + std::to_string(range.last);
}

std::vector<std::string_view> marksOf(const CellLook& look) {
  // The views point at string literals, so they stay valid after `look` is gone. Text and JSON
  // both take their marks from here and so list them in the same order.
  std::vector<std::string_view> marks;
  if (look.tunnel) marks.push_back("tunnel");
  if (look.mist) marks.push_back("mist");
  return marks;
}

std::string lookText(const CellLook& look) {
  std::string text = look.name;
  const auto marks = marksOf(look);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // The first mark opens the bracket and later ones add a comma: a look named "plain" with both
    // marks becomes "plain [tunnel, mist]". The closing bracket is added only if there was a mark.
    text += i == 0 ? " [" : ", ";
    text += marks[i];
  }
  return marks.empty() ? text : text + "]";
}

std::string lookJson(const CellLook& look) {
  std::string json = "{\"byte\": " + std::to_string(look.byte) +
                     ", \"terrain\": " + jsonString(look.terrain) + ", \"marks\": [";
  const auto marks = marksOf(look);
  for (std::size_t i = 0; i < marks.size(); ++i)
    json += (i == 0 ? "" : ", ") + jsonString(marks[i]);
  // "name" is the plain name; the marks are not folded into it as they are in lookText.
  return json + "], \"name\": " + jsonString(look.name) + "}";
}

// "x,y" when both recorded positions agree, else "x,y/x2,y2".
std::string placeText(const CharacterPlace& place) {
  std::string text = std::to_string(place.x) + "," + std::to_string(place.y);
  if (place.x2 != place.x || place.y2 != place.y)
    text += "/" + std::to_string(place.x2) + "," + std::to_string(place.y2);
  return text;
}

std::string placeJson(const CharacterPlace& place) {
  // All four coordinates are written even when the two positions agree, so a reader of the JSON
  // finds the same members each time, unlike the shortened form of placeText.
  return "{\"x\": " + std::to_string(place.x) + ", \"y\": " + std::to_string(place.y) +
         ", \"x2\": " + std::to_string(place.x2) + ", \"y2\": " + std::to_string(place.y2) + "}";
}

std::vector<Warning> warningsOf(const SnapshotDiff& diff, const std::string& oldName,
                                const std::string& newName) {
  // The order in which warnings are added here is the order of both reports: block ranges, RAM
  // that was not compared, pages found in one file only, then differing RAM ranges. Both reports
  // also take their warning count from this list.
  std::vector<Warning> warnings;
  for (const AddressRange& range : diff.blockRanges)
    warnings.push_back(
        {"game block " + rangeText(range), "{\"kind\": \"block\", " + rangeJson(range) + "}"});
  const auto unread = [&](const std::string& reason, const char* file) {
    // An empty reason means that there is nothing to warn about for this file.
    if (reason.empty()) return;
    warnings.push_back({"RAM outside the game block not compared: " + reason,
                        "{\"kind\": \"ramNotCompared\", \"file\": \"" + std::string(file) +
                            "\", \"reason\": " + jsonString(reason) + "}"});
  };
  unread(diff.oldPagesUnread, "old");
  unread(diff.newPagesUnread, "new");
  const auto onlyIn = [&](const std::vector<int>& pages, const std::string& name,
                          const char* file) {
    // The text names the file as the user gave it, while the JSON says "old" or "new", which a
    // program can match without knowing the names.
    for (int page : pages)
      warnings.push_back({"RAM page " + std::to_string(page) + " is only in " + name,
                          "{\"kind\": \"pageOnlyIn\", \"page\": " + std::to_string(page) +
                              ", \"file\": \"" + file + "\"}"});
  };
  onlyIn(diff.pagesOnlyInOld, oldName, "old");
  onlyIn(diff.pagesOnlyInNew, newName, "new");
  for (const PageRange& range : diff.ramRanges)
    warnings.push_back({"RAM page " + std::to_string(range.page) + " " + rangeText(range.addresses),
                        "{\"kind\": \"ram\", \"page\": " + std::to_string(range.page) + ", " +
                            rangeJson(range.addresses) + "}"});
  return warnings;
}

// Appends `items` as the members of a JSON array, one a line.
void appendArray(std::string& json, const char* key, const std::vector<std::string>& items,
                 bool last = false) {
  // `key` is written without escaping, so it must be a plain literal with no quotes or
  // backslashes. The items must be finished JSON values.
  json += "  \"" + std::string(key) + "\": [";
  for (std::size_t i = 0; i < items.size(); ++i) json += (i == 0 ? "\n    " : ",\n    ") + items[i];
  // An empty list closes on the same line as "[]"; otherwise the bracket gets a line of its own.
  json += items.empty() ? "]" : "\n  ]";
  json += last ? "\n" : ",\n";
}

// The length of the UTF-8 sequence at `at`, 0 when it is none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  // Past the end this reads as 0, which is no continuation byte, so a sequence cut off by the end
  // of the text fails the range checks below without a length check of its own.
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  // The range allowed for the second byte. Some lead bytes narrow it below; the third and fourth
  // bytes always have the full range 0x80 to 0xBF.
  unsigned low = 0x80, high = 0xBF;
  std::size_t length = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    // Reached by a stray continuation byte and by leads that UTF-8 never uses, and also by ASCII,
    // which jsonString does not pass in.
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8Length(text, i);
      if (length == 0) {
        json += "\\ufffd";
        // Only one byte is skipped, so that a good character right after a broken sequence is
        // kept. The bytes E2 82 41 give two U+FFFD and then "A", as 82 is tried again as a lead
        // and refused.
        ++i;
      } else {
        json += text.substr(i, length);
        i += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      json += buffer;
    } else {
      json += static_cast<char>(c);
    }
    ++i;
  }
  return json + "\"";
}

std::string diffText(const SnapshotDiff& diff, const std::string& oldName,
                     const std::string& newName) {
  std::string text;
  for (const CellChange& cell : diff.cells)
    text += "cell " + std::to_string(cell.column) + "," + std::to_string(cell.row) + ": " +
            lookText(cell.before) + " -> " + lookText(cell.after) + " (" +
            hex(cell.before.byte, 2) + " -> " + hex(cell.after.byte, 2) + ")\n";
  for (const CharacterChange& character : diff.characters)
    text += "character " + std::to_string(character.character) + " " + character.name + ": " +
            placeText(character.before) + " -> " + placeText(character.after) + "\n";
  // Built once, since the lines and the count in the summary both need it.
  const auto warnings = warningsOf(diff, oldName, newName);
  for (const Warning& warning : warnings) text += "warning: " + warning.text + "\n";
  text += "summary: ";
  // Equal blocks can still come with warnings, because differences in other RAM are listed there:
  // "the game blocks are equal; 2 warnings".
  text += diff.blocksEqual ? "the game blocks are equal"
                           : counted(diff.cells.size(), "cell") + " and " +
                                 counted(diff.characters.size(), "character") + " changed";
  return text + "; " + counted(warnings.size(), "warning") + "\n";
}

std::string diffJson(const SnapshotDiff& diff, const std::string& oldName,
                     const std::string& newName) {
  std::string json = "{\n";
  json += "  \"old\": " + jsonString(oldName) + ",\n";
  json += "  \"new\": " + jsonString(newName) + ",\n";
  json += std::string("  \"blocksEqual\": ") + (diff.blocksEqual ? "true" : "false") + ",\n";
  // Reused for three arrays, so it must be cleared after each appendArray, or the cells would
  // appear again among the characters.
  std::vector<std::string> items;
  for (const CellChange& cell : diff.cells)
    items.push_back(
        "{\"column\": " + std::to_string(cell.column) + ", \"row\": " + std::to_string(cell.row) +
        ", \"old\": " + lookJson(cell.before) + ", \"new\": " + lookJson(cell.after) + "}");
  appendArray(json, "cells", items);
  items.clear();
  for (const CharacterChange& character : diff.characters)
    items.push_back("{\"character\": " + std::to_string(character.character) + ", \"name\": " +
                    jsonString(character.name) + ", \"old\": " + placeJson(character.before) +
                    ", \"new\": " + placeJson(character.after) + "}");
  appendArray(json, "characters", items);
  items.clear();
  const auto warnings = warningsOf(diff, oldName, newName);
  for (const Warning& warning : warnings) items.push_back(warning.json);
  appendArray(json, "warnings", items);
  // appendArray left a comma after "warnings", so a member has to follow; this one is the last and
  // ends without a comma.
  json += "  \"summary\": {\"cells\": " + std::to_string(diff.cells.size()) +
          ", \"characters\": " + std::to_string(diff.characters.size()) +
          ", \"warnings\": " + std::to_string(warnings.size()) + "}\n";
  return json + "}\n";
}

}  // namespace mapedit
