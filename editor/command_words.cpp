// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/command_words.h"

namespace mapedit {

namespace {

// Splits a line in one pass, gathering characters in a word that is pushed at an unquoted blank or
// at the end of the line. A flag, not the word's length, tells whether a word has begun, so a pair
// of quotes with nothing inside still gives an empty word. Quoted and plain parts that touch join
// up: a'b c'd gives the single word ab cd. An open quote or a backslash at the very end gives
// nullopt, and the words found so far are dropped.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters a backslash keeps their own meaning from inside double quotes.
bool escapesInDoubleQuotes(char c) {
  return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

std::optional<std::vector<std::string>> splitCommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (isBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (++i == line.size()) return std::nullopt;
      if (line[i] != '\n') word += line[i];
    } else if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      word.append(line.substr(i + 1, end - i - 1));
      // Stops on the closing quote; the loop's own step then passes it.
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') break;
        // Stepping onto the escaped character here keeps an escaped quote from ending the string.
        // Before other characters the backslash is kept as text.
        if (line[i] == '\\' && i + 1 < line.size() && escapesInDoubleQuotes(line[i + 1])) {
          // A backslash before a newline joins the lines.
          if (line[++i] == '\n') continue;
        }
        word += line[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace mapedit
