// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/headless/input_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "display/graphics.h"
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

// Turns the text of an events script into a flat list of input events, one line at a time. Each
// line's events go straight onto the caller's list, and the first bad line ends the work with its
// number and a reason. Lines that carry free text are told by their first five characters before
// any splitting, because their spaces count. The others are split into words, and the first word
// picks the form. The helpers for single words give nothing for a word they do not know, and the
// line's reader turns that into the reason.
struct KeyName {
  std::string_view name;
  std::string_view bytes;
};
// The arrows begin with a zero byte, so their views need an explicit length: made from the bare
// literal they would stop at the zero and be empty.
constexpr std::array<KeyName, 8> KeyNames = {{
    {"esc", "\x1b"},
    {"enter", "\r"},
    {"tab", "\t"},
    {"backspace", "\b"},
    {"up", std::string_view("\0H", 2)},
    {"down", std::string_view("\0P", 2)},
    {"left", std::string_view("\0K", 2)},
    {"right", std::string_view("\0M", 2)},
}};

// The words are views into `line`, good only as long as its text is.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    std::size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    // Spaces at the end of a line leave `end` equal to `at`, and no empty word is added.
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Gives 0 up to `limit` - 1. "0x1F" loses its prefix and is read in base 16 as 31; a bare "0x" is
// too short for that and fails as a decimal at the x.
std::optional<int> numberIn(std::string_view word, int limit) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // The whole word must be used up: "12a" stops at the a and is refused. A value too large for an
  // int comes back as a failure.
  if (failure != std::errc{} || end != word.data() + word.size() || value < 0 || value >= limit)
    return std::nullopt;
  return value;
}

std::optional<InputEvent::Button> buttonNamed(std::string_view word) {
  using Button = InputEvent::Button;
  if (word == "left") return Button::Left;
  if (word == "middle") return Button::Middle;
  if (word == "right") return Button::Right;
  return std::nullopt;
}

std::optional<std::uint8_t> modifierNamed(std::string_view word) {
  if (word == "shift") return InputEvent::Shift;
  if (word == "ctrl") return InputEvent::Ctrl;
  if (word == "alt") return InputEvent::Alt;
  return std::nullopt;
}

// Appends the bytes a `key` word stands for; false when it stands for none.
bool addKeyWord(std::string_view word, std::vector<InputEvent>& events) {
  // Only letters are taken here. A lone digit goes on to the numbers below, so "7" is the byte 7
  // and not the character.
  if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
    events.push_back(InputEvent::key(static_cast<std::uint8_t>(word[0])));
    return true;
  }
  // Names in any case; a single letter above keeps its own.
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The view now points into `lower`, which lives until the return.
  word = lower;
  for (const KeyName& key : KeyNames)
    if (word == key.name) {
      for (char c : key.bytes) events.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
      return true;
    }
  // Redo as other editors spell it; the byte Ctrl+Y gives.
  if (word == "ctrl+shift+z") {
    events.push_back(InputEvent::key(EditScreen::RedoKey));
    return true;
  }
  if (word.size() == 6 && word.starts_with("ctrl+") &&
      std::isalpha(static_cast<unsigned char>(word[5]))) {
    // Control bytes count from the letter A: "ctrl+c" gives 67 - 65 + 1 = 3, and z gives 26. The
    // word was lowered above, so the letter has to be raised again first.
    const auto letter = Graphics::toUpper(static_cast<std::uint8_t>(word[5]));
    events.push_back(InputEvent::key(static_cast<std::uint8_t>(letter - 'A' + 1)));
    return true;
  }
  // Tried last, after every name has failed; 255 is the largest byte and 256 is refused.
  if (const auto value = numberIn(word, 256)) {
    events.push_back(InputEvent::key(static_cast<std::uint8_t>(*value)));
    return true;
  }
  return false;
}

// The reason a line is wrong, or nothing when its events were added.
std::optional<std::string> parseLine(std::string_view line, std::vector<InputEvent>& events,
                                     int width) {
  // Tested on the raw line, so the word must stand at the very start. Spaces and "#" after it are
  // typed as they are, and "text " alone adds nothing.
  if (line.starts_with("text ")) {
    for (char c : line.substr(5)) events.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
    return std::nullopt;
  }
  if (line.starts_with("open ")) {
    // Five characters are the prefix alone. Otherwise the name is the whole rest, spaces included.
    if (line.size() == 5) return "open needs a file name";
    events.push_back(InputEvent::openFile(std::string(line.substr(5))));
    return std::nullopt;
  }
  const std::vector<std::string_view> words = wordsOf(line);
  // The first word is tested, so a "#" may be indented.
  if (words.empty() || words[0].starts_with('#')) return std::nullopt;
  const std::string_view command = words[0];
  if (command == "close") {
    if (words.size() != 1) return "close takes nothing more";
    events.push_back(InputEvent::close());
    return std::nullopt;
  }
  if (command == "key") {
    if (words.size() < 2) return "key needs at least one key";
    // Each key is added as it is read, so a wrong word leaves the events of those before it in the
    // list.
    for (std::size_t i = 1; i < words.size(); ++i)
      if (!addKeyWord(words[i], events)) return "no such key: " + std::string(words[i]);
    return std::nullopt;
  }
  using Kind = InputEvent::Kind;
  using Button = InputEvent::Button;
  const bool pressOrRelease = command == "press" || command == "release" || command == "click";
  if (pressOrRelease || command == "move" || command == "wheel") {
    // The words before the position: a button, a direction or none.
    std::size_t at = 1;
    Button button = Button::None;
    Kind kind = Kind::Move;
    if (pressOrRelease) {
      const auto named = at < words.size() ? buttonNamed(words[at]) : std::nullopt;
      if (!named) return std::string(command) + " takes left, middle or right and x y";
      button = *named;
      // A click starts out as a press; its release is added at the end.
      kind = command == "release" ? Kind::Release : Kind::Press;
      ++at;
    } else if (command == "wheel") {
      if (at >= words.size() || (words[at] != "up" && words[at] != "down"))
        return "wheel takes up or down and x y";
      kind = words[at] == "up" ? Kind::WheelUp : Kind::WheelDown;
      ++at;
    }
    // Two more words must follow `at`. In "wheel up 100 100" it is 2 by now, and the four words
    // are just enough.
    if (words.size() < at + 2) return std::string(command) + " needs a screen position x y";
    // The limits are exclusive: with a width of 640 the last column is 639.
    const auto x = numberIn(words[at], width);
    const auto y = numberIn(words[at + 1], ScreenHeight);
    if (!x || !y)
      return width == ScreenWidth ? "the position must lie on the 640 x 480 screen"
                                  : "the position must lie on the screen or the panel beside it";
    std::uint8_t modifiers = 0;
    // All words after the position must be modifiers; one named twice sets the same bit again.
    for (std::size_t i = at + 2; i < words.size(); ++i) {
      const auto modifier = modifierNamed(words[i]);
      if (!modifier) return "no such modifier: " + std::string(words[i]) + " (shift, ctrl, alt)";
      modifiers |= *modifier;
    }
    // For a move or the wheel the button stays None.
    InputEvent event = InputEvent::pointer(kind, *x, *y, modifiers);
    event.button = button;
    events.push_back(event);
    if (command == "click") {
      // The same event with only its kind changed, so that both halves share position, button and
      // modifiers.
      event.kind = Kind::Release;
      events.push_back(event);
    }
    return std::nullopt;
  }
  return "unknown event: " + std::string(command);
}

}  // namespace

// The list is not cleared first, and after a failure it still holds what was read before the wrong
// word or line.
bool parseInputScript(std::string_view text, std::vector<InputEvent>& events, std::string& error,
                      int width) {
  int number = 0;
  while (!text.empty()) {
    // Blank lines and comments are counted too, so that the number matches the line in the script.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A newline at the very end leaves nothing, so no further line is read.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A script with CR LF endings would otherwise type a carriage return after each "text" line
    // and end file names with one.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const auto reason = parseLine(line, events, width)) {
      error = "line " + std::to_string(number) + ": " + *reason;
      return false;
    }
  }
  return true;
}

}  // namespace mapedit
