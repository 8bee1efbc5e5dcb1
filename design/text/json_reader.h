// JSON text (RFC 8259) read into a tree, for the few files design/ reads
// back. Numbers are read with std::from_chars, so no locale changes them;
// strings come out as UTF-8 (\u escapes and surrogate pairs decoded); a
// string that is not valid UTF-8 is refused, as RFC 8259 has it. Nesting deeper than 64 is refused
// rather than followed, so a hostile file cannot exhaust the stack.
//
//   ReadJson(R"({"a": [1, "x"]})")   -> an object with a = [1, "x"]
//   ReadJson("{\"a\": ")              -> throws: "unexpected end at byte 6"
//   ReadJson("[1] 2")                 -> throws: "text after the value at byte 4"
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quembrel::design {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// Members in the file's order; a name given twice keeps both.
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

// Arrays and objects behind a pointer: a variant of containers of the type
// being defined is not complete enough for every standard library.
struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<const JsonArray>,
               std::shared_ptr<const JsonObject>>
      value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  const std::string* String() const { return std::get_if<std::string>(&value); }
  const double* Number() const { return std::get_if<double>(&value); }
  const JsonObject* Object() const {
    const auto* object = std::get_if<std::shared_ptr<const JsonObject>>(&value);
    return object != nullptr ? object->get() : nullptr;
  }
  // The first member named name, or null.
  const JsonValue* Member(std::string_view name) const;
};

// Why a text is not JSON; what() says where, counting bytes from 0.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

JsonValue ReadJson(std::string_view text);

}  // namespace quembrel::design
