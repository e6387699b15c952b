// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/json_document.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "tools/import/map_reading.h"

namespace mapedit {

namespace {

using Json = nlohmann::json;

// More values than any map has (some 40,000 in mapedit's document, fewer in Tiled's).
constexpr std::size_t ValueLimit = 1u << 20;

// Builds the document from the parser's events as nlohmann's own reader does, and stops at the
// first container nested deeper than the limit. nlohmann's reader with a callback, which could
// do the same, takes time that grows with the square of the file.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::size_t depthLimit) : depthLimit_(depthLimit) {}

  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(Json::number_integer_t value) { return put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return put(value); }
  bool string(Json::string_t& value) { return put(std::move(value)); }
  bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool key(Json::string_t& name) {
    member_ = &(*open_.back())[name];
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t at, const std::string& token, const Json::exception& error) {
    errorAt = at;
    // 406: a number beyond a double; the rest is no JSON.
    problem =
        error.id == 406 ? "the number " + token.substr(0, 24) + " is out of range" : "no JSON here";
    return false;
  }

  Json document;
  // Where the parser found no JSON, as a byte offset; nothing when the builder stopped.
  std::optional<std::size_t> errorAt;
  std::string problem;

 private:
  // Into the document, at the end of the open list, or as the member just named.
  bool put(Json&& value) {
    if (++values_ > ValueLimit) {
      problem = "more values than a map has";
      return false;
    }
    if (open_.empty()) {
      document = std::move(value);
      last_ = &document;
    } else if (Json& container = *open_.back(); container.is_array()) {
      container.push_back(std::move(value));
      last_ = &container.back();
    } else {
      *member_ = std::move(value);
      last_ = member_;
    }
    return true;
  }

  bool open(Json&& container) {
    if (open_.size() == depthLimit_) {
      problem = "nested deeper than a map is";
      return false;
    }
    if (!put(std::move(container))) return false;
    open_.push_back(last_);
    return true;
  }

  std::vector<Json*> open_;
  Json* member_ = nullptr;
  Json* last_ = nullptr;
  std::size_t values_ = 0;
  std::size_t depthLimit_;
};

}  // namespace

Json jsonDocumentOf(std::string_view text, const std::string& name, std::size_t depthLimit) {
  DocumentBuilder builder(depthLimit);
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.document);
  if (!builder.errorAt) throw MapFileTrouble{name + ": " + builder.problem};
  const std::size_t at = std::min(*builder.errorAt, text.size());
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  throw MapFileTrouble{name + ": line " + std::to_string(line) + ": " + builder.problem};
}

}  // namespace mapedit
