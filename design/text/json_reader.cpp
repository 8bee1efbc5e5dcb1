/*
 * Parses a JSON text by recursive descent into a tree of JsonValue nodes, and looks up members of
 * objects by name. A Reader serves one ReadJson call and keeps a single byte index that its
 * scanning methods share, so they must run in the order of the text. Value chooses by the first
 * byte; Object and Array call it again one level deeper. The first error throws JsonError with the
 * current index, and no partial tree is returned.
 */
#include "design/text/json_reader.h"

#include <charconv>
#include <cmath>

#include "design/text/utf8.h"

namespace quembrel::design {
namespace {

// Bounds the recursion and with it the stack. The outermost value has depth 0, so a number inside
// 64 arrays is read and one inside 65 is refused.
constexpr int kMaxDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValue Document() {
    JsonValue value = Value(0);
    Blanks();
    if (at_ < text_.size()) Fail("text after the value");
    return value;
  }

 private:
  // The position reported is at_ as it stands, so a caller that has read past the culprit sets it
  // back first.
  [[noreturn]] void Fail(const std::string& what) const {
    throw JsonError(what + " at byte " + std::to_string(at_));
  }

  [[noreturn]] void Unexpected() const {
    if (at_ >= text_.size()) Fail("unexpected end");
    const char c = text_[at_];
    // Control bytes and those from 0x7F up are named by number, which keeps the message printable
    // ASCII.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      Fail("unexpected byte " + std::to_string(static_cast<unsigned char>(c)));
    Fail(std::string("unexpected '") + c + "'");
  }

  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Blanks are skipped even when c is not found, so a following Unexpected names the byte that
  // stands in its place. Not for use inside a text, where blanks count.
  bool Next(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Next(c)) Unexpected();
  }

  // What follows the word is not checked: "nullx" yields null, and the caller then stumbles over
  // the 'x'.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue Value(int depth) {
    if (depth > kMaxDepth) Fail("nesting deeper than " + std::to_string(kMaxDepth));
    Blanks();
    if (at_ >= text_.size()) Unexpected();
    const char c = text_[at_];
    if (c == '{') return {std::make_shared<const JsonObject>(Object(depth))};
    if (c == '[') return {std::make_shared<const JsonArray>(Array(depth))};
    if (c == '"') return {String()};
    if (Word("null")) return {nullptr};
    if (Word("true")) return {true};
    if (Word("false")) return {false};
    if (c == '-' || (c >= '0' && c <= '9')) return {Number()};
    Unexpected();
  }

  // Called with at_ on the '{'. Members keep the order of the text, and a repeated name is stored
  // again. After a comma the loop demands another name, so {"a":1,} is refused.
  JsonObject Object(int depth) {
    ++at_;
    JsonObject members;
    if (Next('}')) return members;
    do {
      Blanks();
      if (at_ >= text_.size() || text_[at_] != '"') Unexpected();
      std::string name = String();
      Expect(':');
      JsonValue value = Value(depth + 1);
      members.emplace_back(std::move(name), std::move(value));
    } while (Next(','));
    Expect('}');
    return members;
  }

  // The empty array is settled before the loop, since Value refuses a ']'. That also refuses the
  // trailing comma of "[1,]".
  JsonArray Array(int depth) {
    ++at_;
    JsonArray items;
    if (Next(']')) return items;
    do items.push_back(Value(depth + 1));
    while (Next(','));
    Expect(']');
    return items;
  }

  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  // JSON's grammar, stricter than from_chars': no "+", no leading zeros, no ".5".
  double Number() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    // After a leading 0 no more digits are taken: "012" reads as 0, and the '1' is then unexpected
    // to the caller.
    if (at_ < text_.size() && text_[at_] == '0')
      ++at_;
    else if (!Digits())
      Unexpected();
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!Digits()) Unexpected();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!Digits()) Unexpected();
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
    if (error != std::errc() || end != text_.data() + at_ || !std::isfinite(value)) {
      // Back to the first byte, so the message for "1e999" points at the number and not behind it.
      at_ = start;
      Fail("a number beyond doubles");
    }
    return value;
  }

  unsigned Hex4() {
    if (at_ + 4 > text_.size()) {
      at_ = text_.size();
      Unexpected();
    }
    unsigned code = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char c = text_[at_];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= static_cast<unsigned>(c - 'A' + 10);
      else
        Fail("an escape that is not \\uXXXX");
    }
    return code;
  }

  // The lead byte carries the top bits and each further byte six more: 0x20AC becomes E2 82 AC.
  // String joins or refuses surrogates beforehand, so none is encoded here.
  static void AppendUtf8(std::string& out, unsigned code) {
    const auto byte = [&out](unsigned b) { out += static_cast<char>(b); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }

  // Reads member names as well as values. Starts with at_ on the opening quote and leaves it just
  // past the closing one.
  std::string String() {
    ++at_;
    std::string out;
    while (true) {
      if (at_ >= text_.size()) Unexpected();
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character in a text");
      if (c != '\\') {
        // JSON is UTF-8, and what is read must write back as it was read.
        const std::size_t length = ValidUtf8Length(text_, at_);
        if (length == 0) Fail("a text that is not UTF-8");
        out.append(text_.substr(at_, length));
        at_ += length;
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) Unexpected();
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = Hex4();
          if (code >= 0xD800 && code < 0xDC00 && Word("\\u")) {
            const unsigned low = Hex4();
            if (low < 0xDC00 || low >= 0xE000) Fail("half a surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xD800 && code < 0xE000) {
            Fail("half a surrogate pair");
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          // Back onto the letter after the backslash, so the error names its position.
          --at_;
          Fail("an unknown escape");
      }
    }
  }

  // A view only: the text must outlive the Reader.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// A linear search with exact, case-sensitive names; of repeated names the first wins. A member
// whose value is JSON null still gives a pointer, unlike a missing one. The pointer refers into
// the tree and does not keep it alive.
const JsonValue* JsonValue::Member(std::string_view name) const {
  const JsonObject* members = Object();
  if (members == nullptr) return nullptr;
  for (const auto& [key, member] : *members)
    if (key == name) return &member;
  return nullptr;
}

JsonValue ReadJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace quembrel::design
