// SPDX-License-Identifier: GPL-3.0-or-later
// A patch file read event by event: a whole-map patch is six thousand small objects, which as a
// document would cost more than applying them, and anything that is no patch is refused at its
// first wrong event, however deep or long the rest.
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/patch/map_patch.h"

namespace mapedit {

namespace {

// Checks a patch while the JSON library's SAX parser walks the text, and fills a MapPatch on the
// way. A stack of frames mirrors the open objects and arrays: key() notes which member comes next,
// the value callbacks test the value against that member's table entry, and end_object() turns a
// complete frame into a cell, a place or a character. Any fault throws PatchTrouble at once, so
// the callbacks never return false and readPatch returns a patch only when the whole text has
// passed.
constexpr std::string_view FormatName = "mapedit-patch";
constexpr int FormatVersion = 1;

// Being noreturn, it lets callbacks that return bool end in a refusal without a return statement.
[[noreturn]] void refuse(const std::string& what) {
  throw PatchTrouble{what};
}

// The objects and arrays of a patch, and each object's members in the order the writer gives.
enum class Where { Top, Base, Cells, Cell, Characters, Character, Place };

// A member's position in its table is its number everywhere else: the bit in Frame::seen, the
// index into Frame::numbers and the value of Frame::member.
struct Member {
  std::string_view name;
  int low = 0;
  int high = 0;  // a number's range; low > high for a string, an object or an array
};
// The callbacks test these by position (0 format, 1 version, 2 base, 3 cells, 4 characters), so
// reordering the table means changing them too. "version" has no range here because number()
// compares it with FormatVersion before it looks at ranges.
constexpr Member TopMembers[] = {
    {"format", 1, 0}, {"version", 1, 0}, {"base", 1, 0}, {"cells", 1, 0}, {"characters", 1, 0}};
constexpr Member BaseMembers[] = {{"sha256", 1, 0}};
constexpr Member CellMembers[] = {
    {"x", 0, MapColumns - 1}, {"y", 0, MapRows - 1}, {"old", 0, 255}, {"new", 0, 255}};
constexpr Member CharacterMembers[] = {
    {"character", 1, CharacterCount}, {"old", 1, 0}, {"new", 1, 0}};
constexpr Member PlaceMembers[] = {{"x", 0, 255}, {"y", 0, 255}, {"x2", 0, 255}, {"y2", 0, 255}};

// The two arrays have no named members and get an empty span, which number() relies on to turn
// away a number standing directly in an array.
std::span<const Member> membersOf(Where where) {
  switch (where) {
    case Where::Top:
      return TopMembers;
    case Where::Base:
      return BaseMembers;
    case Where::Cell:
      return CellMembers;
    case Where::Character:
      return CharacterMembers;
    case Where::Place:
      return PlaceMembers;
    default:
      return {};
  }
}

struct Frame {
  Where where;
  std::string what;  // for messages: "cell 3", "character entry 1 \"old\""
  // Stays -1 in an array, where no key is read; in an object each key sets it before the value
  // arrives.
  int member = -1;   // the member whose value comes next
  // Bit i is set once table entry i has been named: after "x" and "y" of a cell it is 3.
  unsigned seen = 0;
  // Indexed like the member table, so four places are enough for the longest tables with numbers,
  // those of a cell and of a place.
  std::array<int, 4> numbers{};
  // Raised as each object opens, so messages count from 1.
  std::size_t items = 0;  // of an array
};

class PatchReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  MapPatch patch;
  bool formatSeen = false;

  bool null() override { return scalar("null"); }
  bool boolean(bool) override { return scalar("a truth value"); }
  bool number_integer(number_integer_t value) override { return number(value); }
  // The library sends integers without a minus sign here. One above 1000000 is marked bad instead
  // of being cast, as a value beyond the signed 64-bit range would change in the cast.
  bool number_unsigned(number_unsigned_t value) override {
    return number(value > 1000000 ? -1 : static_cast<std::int64_t>(value), value > 1000000);
  }
  // Marked bad even when the value is whole, so 3.0 is refused where 3 is accepted.
  bool number_float(number_float_t, const string_t&) override { return number(0, true); }
  bool string(string_t& value) override {
    Frame& frame = placeOfValue("a string");
    if (frame.where == Where::Top && frame.member == 0) {
      if (value != FormatName) refuse("\"format\" is not \"" + std::string(FormatName) + "\"");
      return true;
    }
    if (frame.where == Where::Base) {
      if (value.size() != 64 || value.find_first_not_of("0123456789abcdef") != std::string::npos)
        refuse("\"base\": \"sha256\" is not 64 lower-case hexadecimal digits");
      // Two digits make one byte: i = 1 reads digits 2 and 3, and "1f" becomes 31. The check above
      // leaves only hexadecimal digits, so stoi finds a number each time.
      for (std::size_t i = 0; i < patch.base.size(); ++i)
        patch.base[i] = static_cast<std::uint8_t>(std::stoi(value.substr(2 * i, 2), nullptr, 16));
      return true;
    }
    wrongType(frame);
  }
  bool binary(binary_t&) override { return scalar("binary"); }

  bool start_object(std::size_t) override {
    if (frames_.empty()) {
      frames_.push_back({Where::Top, "the patch"});
      return true;
    }
    Frame& frame = placeOfValue("an object");
    if (frame.where == Where::Top && frame.member == 2) return push(Where::Base, "\"base\"");
    if (frame.where == Where::Cells)
      return push(Where::Cell, "cell " + std::to_string(++frame.items));
    if (frame.where == Where::Characters)
      return push(Where::Character, "character entry " + std::to_string(++frame.items));
    // Member 0 is the character's number, so an object there falls through to wrongType; 1 and 2
    // are the old and new places.
    if (frame.where == Where::Character && frame.member > 0)
      return push(Where::Place, frame.what + (frame.member == 1 ? " \"old\"" : " \"new\""));
    wrongType(frame);
  }
  // Members may come in any order but only once each. The index found here is how the next value
  // event knows what it is for.
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    const auto members = membersOf(frame.where);
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i].name == name) {
        if (frame.seen & (1u << i)) refuse(frame.what + " has \"" + name + "\" twice");
        frame.seen |= 1u << i;
        frame.member = static_cast<int>(i);
        return true;
      }
    refuse(frame.what + " has a member \"" + name + "\" that no patch has");
  }
  bool end_object() override {
    // A copy, because the frame is popped below and its numbers are needed after that.
    const Frame frame = frames_.back();
    const auto members = membersOf(frame.where);
    for (std::size_t i = 0; i < members.size(); ++i)
      if (!(frame.seen & (1u << i)))
        refuse(frame.what + " has no \"" + std::string(members[i].name) + "\"");
    frames_.pop_back();
    if (frame.where == Where::Cell) addCell(frame);
    if (frame.where == Where::Character) addCharacter(frame);
    // The pop has brought the character's frame back to the top, and its member still says whether
    // this place was "old" (1) or "new" (2).
    if (frame.where == Where::Place) {
      MapPatch::Character& character = character_;
      (frames_.back().member == 1 ? character.before : character.after) = {
          frame.numbers[0], frame.numbers[1], frame.numbers[2], frame.numbers[3]};
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (frames_.empty()) refuse("the patch is no object");
    Frame& frame = placeOfValue("an array");
    if (frame.where == Where::Top && frame.member == 3) return push(Where::Cells, "\"cells\"");
    if (frame.where == Where::Top && frame.member == 4)
      return push(Where::Characters, "\"characters\"");
    wrongType(frame);
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // "at line 3, column 7: syntax error while parsing ...", the library's own words.
    const std::string what = error.what();
    const auto at = what.find("at line");
    refuse("not JSON: " + (at == std::string::npos ? what : what.substr(at)));
  }

 private:
  // The frame a value belongs to; a value outside any object is no patch.
  Frame& placeOfValue(const char* kind) {
    if (frames_.empty()) refuse(std::string("the patch is ") + kind + ", not an object");
    return frames_.back();
  }
  // `what` is taken by value: callers build it from the parent frame, which push_back may move in
  // memory.
  bool push(Where where, std::string what) {
    frames_.push_back({where, std::move(what)});
    return true;
  }
  bool scalar(const char* kind) { wrongType(placeOfValue(kind)); }
  bool number(std::int64_t value, bool bad = false) {
    Frame& frame = placeOfValue("a number");
    if (frame.where == Where::Top && frame.member == 1) {
      if (bad || value != FormatVersion)
        refuse("version " + (bad ? std::string("given") : std::to_string(value)) +
               " is not one this program reads (" + std::to_string(FormatVersion) + ")");
      return true;
    }
    const auto members = membersOf(frame.where);
    // An array's frame has member -1 and no table, so both are tested before the table is indexed.
    // A range with low above high marks a member that takes no number.
    if (frame.member < 0 || members.empty() ||
        members[frame.member].low > members[frame.member].high)
      wrongType(frame);
    const Member& member = members[frame.member];
    if (bad || value < member.low || value > member.high)
      refuse(frame.what + ": \"" + std::string(member.name) + "\" is not a whole number " +
             std::to_string(member.low) + ".." + std::to_string(member.high));
    frame.numbers[frame.member] = static_cast<int>(value);
    return true;
  }
  // A value of the wrong kind where `frame` expects its next one.
  [[noreturn]] void wrongType(const Frame& frame) {
    // Arrays come first, as they have no current member to look up below. `items` counts the
    // objects already opened, so a string after two cells is reported as member 3.
    if (frame.where == Where::Cells || frame.where == Where::Characters)
      refuse(frame.what + ": member " + std::to_string(frame.items + 1) + " is no object");
    const auto members = membersOf(frame.where);
    const Member& member = members[frame.member];
    const std::string name = "\"" + std::string(member.name) + "\"";
    if (member.low <= member.high)
      refuse(frame.what + ": " + name + " is not a whole number " + std::to_string(member.low) +
             ".." + std::to_string(member.high));
    if (frame.where == Where::Top && frame.member == 0)
      refuse("\"format\" is not \"" + std::string(FormatName) + "\"");
    if (frame.where == Where::Top && frame.member == 1)
      refuse("version is not one this program reads (" + std::to_string(FormatVersion) + ")");
    if (frame.where == Where::Base)
      refuse("\"base\": \"sha256\" is not 64 lower-case hexadecimal digits");
    // What remains wants an array ("cells" and "characters", top members 3 and 4) or an object
    // ("base", "old" and "new").
    refuse(frame.what + ": " + name +
           (frame.where == Where::Top && frame.member > 2 ? " is no array" : " is no object"));
  }
  void addCell(const Frame& frame) {
    const MapPatch::Cell cell{frame.numbers[0], frame.numbers[1],
                              static_cast<std::uint8_t>(frame.numbers[2]),
                              static_cast<std::uint8_t>(frame.numbers[3])};
    const std::string at = std::to_string(cell.x) + "," + std::to_string(cell.y);
    // Cells are numbered row by row. number() has kept x and y in range, so the highest index is
    // MapColumns * MapRows - 1, the last entry of cellSeen_.
    const std::size_t index = static_cast<std::size_t>(cell.y * MapColumns + cell.x);
    if (cellSeen_[index]) refuse(frame.what + ": cell " + at + " is named twice");
    cellSeen_[index] = true;
    if (cell.before == cell.after) refuse(frame.what + ": cell " + at + " does not change");
    patch.cells.push_back(cell);
  }
  void addCharacter(const Frame& frame) {
    // The places are already in character_, while the number waited in the frame, so "character"
    // may stand before or after "old" and "new".
    MapPatch::Character character = character_;
    character.character = frame.numbers[0];
    if (characterSeen_[character.character])
      refuse(frame.what + ": character " + std::to_string(character.character) + " is named twice");
    characterSeen_[character.character] = true;
    patch.characters.push_back(character);
    // Emptied so that the next entry starts without this one's places.
    character_ = {};
  }

  std::vector<Frame> frames_;
  // The entry being read; each place is stored here as its object ends.
  MapPatch::Character character_;
  std::vector<bool> cellSeen_ = std::vector<bool>(MapColumns * MapRows);
  // Characters are numbered from 1, hence one entry more than CharacterCount, with index 0 unused.
  std::vector<bool> characterSeen_ = std::vector<bool>(CharacterCount + 1);
};

}  // namespace

MapPatch readPatch(std::string_view text) {
  PatchReader reader;
  // The result needs no check: the callbacks return true or throw, and a syntax error, including
  // text after the closing brace, throws from parse_error.
  nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  return std::move(reader.patch);
}

}  // namespace mapedit
