// JSON text (RFC 8259) read into a tree, for the few files design/ reads
// back. Numbers are read with std::from_chars, so no locale changes them;
// strings come out as UTF-8 (\u escapes and surrogate pairs decoded, other
// bytes as they are). Nesting deeper than 64 is refused rather than
// followed, so a hostile file cannot exhaust the stack.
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

struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  const std::string* String() const { return std::get_if<std::string>(&value); }
  const double* Number() const { return std::get_if<double>(&value); }
  const JsonObject* Object() const { return std::get_if<JsonObject>(&value); }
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
