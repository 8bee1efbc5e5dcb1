/*
 * Turns layout text into a tree of objects with typed property values, then gives property setters
 * checked access to those values. ParseLayout runs a recursive-descent Parser over one line at a
 * time: NextLine loads a line, and the other methods move a shared position along it. Objects nest
 * by recursion, while a property must fit on its line. The line number stored with each property
 * lets the Layout... accessors report a wrong type or range long after parsing, through the same
 * ThrowLayoutError the parser uses.
 */
#include "platform/layout_reader.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "calc/exceptions.h"

namespace quembrel {

void ThrowLayoutError(std::string_view source, int line, std::string_view what) {
  std::string message = "Cannot read the layout '";
  message += source;
  message += "', line ";
  message += std::to_string(line);
  message += ": ";
  message += what;
  throw Exception(std::move(message));
}

namespace {

// Encodes one code point as one to four bytes, six payload bits in each byte after the first. Code
// 233 (0xE9) takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads one line at a time; every error names the line.
class Parser {
 public:
  Parser(std::string_view text, std::string_view source) : text_(text), source_(source) {}

  LayoutObject ParseFile() {
    if (!NextLine()) Fail("the layout is empty");
    LayoutObject root = ParseObject();
    while (NextLine()) Fail("text after the last 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const { ThrowLayoutError(source_, line_no_, what); }

  // Moves to the next line that holds anything; false at the end of the text.
  bool NextLine() {
    const int last_content_line = line_no_;
    // After the last line next_ is size() + 1, which ends the loop. The test is <= because a text
    // ending in a newline still has an empty line at size(), skipped like other blank lines.
    while (next_ <= text_.size()) {
      const std::size_t end = text_.find('\n', next_);
      const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
      line_ = text_.substr(next_, stop - next_);
      // Drops the carriage return of a CRLF line ending, which ExpectEnd would otherwise reject as
      // unexpected text.
      if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
      next_ = stop + 1;
      ++line_no_;
      pos_ = 0;
      SkipBlanks();
      if (pos_ < line_.size()) return true;
    }
    line_no_ = last_content_line;  // errors at the end name the last line read
    return false;
  }

  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() const { return pos_ >= line_.size(); }
  void ExpectEnd() {
    SkipBlanks();
    if (!AtEnd()) Fail("unexpected text '" + std::string(line_.substr(pos_)) + "'");
  }

  std::string Ident(std::string_view what) {
    SkipBlanks();
    if (AtEnd() || !IsIdentStart(line_[pos_])) Fail(std::string(what) + " expected");
    const std::size_t start = pos_;
    while (pos_ < line_.size() && IsIdentChar(line_[pos_])) ++pos_;
    return std::string(line_.substr(start, pos_ - start));
  }

  void Expect(char c) {
    SkipBlanks();
    if (AtEnd() || line_[pos_] != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }

  // At the "object" line.
  LayoutObject ParseObject() {
    LayoutObject object;
    // Taken before NextLine moves on, so the object carries the line of its header.
    object.line = line_no_;
    if (Ident("'object'") != "object") Fail("'object' expected");
    object.name = Ident("an object name");
    Expect(':');
    object.class_name = Ident("a class name");
    ExpectEnd();
    for (;;) {
      if (!NextLine()) Fail("'end' missing for object '" + object.name + "'");
      const std::size_t start = pos_;
      const std::string word = Ident("a property name, 'object' or 'end'");
      SkipBlanks();
      // "end" closes the object only when it stands alone; "end = 1" falls through and is read as
      // a property.
      if (word == "end" && AtEnd()) return object;
      // "object" followed by '.' or '=' is a property name. Otherwise the position goes back to
      // the start of the word, because the nested ParseObject expects to read "object" itself.
      if (word == "object" && !AtEnd() && line_[pos_] != '.' && line_[pos_] != '=') {
        pos_ = start;
        object.children.push_back(ParseObject());
        continue;
      }
      object.properties.push_back(ParseProperty(word));
    }
  }

  LayoutProperty ParseProperty(std::string name) {
    LayoutProperty property;
    property.line = line_no_;
    // Joins dotted parts into one name, dropping blanks around the dots: "Font . Style" is stored
    // as "Font.Style".
    while (!AtEnd() && line_[pos_] == '.') {
      ++pos_;
      name += '.';
      name += Ident("a property name");
      SkipBlanks();
    }
    property.name = std::move(name);
    Expect('=');
    property.value = ParseValue();
    ExpectEnd();
    return property;
  }

  LayoutValue ParseValue() {
    SkipBlanks();
    if (AtEnd()) Fail("a value expected");
    const char c = line_[pos_];
    // The first character alone decides the value's type, so setters never see a number where the
    // layout has a quoted string.
    if (c == '\'' || c == '#') return ParseString();
    if (c == '[') return ParseSet();
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return ParseInt();
    if (IsIdentStart(c)) return LayoutIdent{Ident("a value")};
    Fail("a value expected");
  }

  std::int64_t ParseInt() {
    std::int64_t value = 0;
    const char* first = line_.data() + pos_;
    const char* last = line_.data() + line_.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // A number running into a letter, such as "12ab", is refused here, as is one that overflows 64
    // bits. "1.5" stops at the dot with value 1, and ExpectEnd then rejects ".5".
    if (ec != std::errc() || (ptr < last && IsIdentChar(*ptr))) Fail("a number expected");
    pos_ += static_cast<std::size_t>(ptr - first);
    return value;
  }

  // Joins adjacent quoted runs and character codes until another character follows. For
  // 'Tab'#9'stop' it appends Tab, a tab character and stop; a blank between the pieces would end
  // the string and make ExpectEnd fail.
  std::string ParseString() {
    std::string out;
    for (;;) {
      if (AtEnd()) break;
      if (line_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd()) Fail("unterminated string");
          if (line_[pos_] == '\'') {
            // Two quotes in a row stand for one quote inside the string, so 'it''s' yields it's; a
            // single one closes the run.
            if (pos_ + 1 < line_.size() && line_[pos_ + 1] == '\'') {
              out += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += line_[pos_++];
        }
      } else if (line_[pos_] == '#') {
        ++pos_;
        const std::size_t start = pos_;
        std::uint32_t code = 0;
        while (pos_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[pos_]))) {
          code = code * 10 + static_cast<std::uint32_t>(line_[pos_] - '0');
          // Checked after every digit, so code never exceeds 0x10FFFF before the next
          // multiplication by ten and cannot wrap around in 32 bits.
          if (code > 0x10FFFF) Fail("character code out of range");
          ++pos_;
        }
        if (pos_ == start) Fail("character code expected after '#'");
        AppendUtf8(out, code);
      } else {
        break;
      }
    }
    return out;
  }

  LayoutSet ParseSet() {
    LayoutSet items;
    Expect('[');
    SkipBlanks();
    // An empty set is handled before the loop, since the loop demands an identifier first; for the
    // same reason "[fsBold,]" is an error.
    if (!AtEnd() && line_[pos_] == ']') {
      ++pos_;
      return items;
    }
    for (;;) {
      items.push_back(Ident("a set element"));
      SkipBlanks();
      if (!AtEnd() && line_[pos_] == ',') {
        ++pos_;
        continue;
      }
      Expect(']');
      return items;
    }
  }

  // Views into the caller's buffers, which must outlive the parser; line_ is a slice of text_. The
  // returned tree holds its own strings.
  std::string_view text_;
  std::string_view source_;
  std::string_view line_;
  std::size_t next_ = 0;
  std::size_t pos_ = 0;
  int line_no_ = 0;
};

// Returns a reference into the property's own value, so it is valid only while that property
// exists and keeps its value.
template <class T>
const T& Get(const LayoutProperty& property, std::string_view source, std::string_view kind) {
  if (const T* value = std::get_if<T>(&property.value)) return *value;
  ThrowLayoutError(source, property.line, property.name + ": " + std::string(kind) + " expected");
}

}  // namespace

LayoutObject ParseLayout(std::string_view text, std::string_view source) {
  return Parser(text, source).ParseFile();
}

std::int64_t LayoutInt(const LayoutProperty& property, std::string_view source) {
  const std::int64_t value = Get<std::int64_t>(property, source, "a number");
  // Limits values to a quarter of the int range, -536870912 to 536870911 with 32-bit ints, so a
  // result fits an int and can be quadrupled without overflow.
  if (value < std::numeric_limits<int>::min() / 4 || value > std::numeric_limits<int>::max() / 4)
    ThrowLayoutError(source, property.line, property.name + ": number out of range");
  return value;
}

bool LayoutBool(const LayoutProperty& property, std::string_view source) {
  // The parser stores True and False as plain identifiers; the comparison is case-sensitive, so
  // "true" raises an error.
  const std::string& name = Get<LayoutIdent>(property, source, "True or False").name;
  if (name == "True") return true;
  if (name == "False") return false;
  ThrowLayoutError(source, property.line, property.name + ": True or False expected");
}

const std::string& LayoutString(const LayoutProperty& property, std::string_view source) {
  return Get<std::string>(property, source, "a string");
}

const std::string& LayoutIdentName(const LayoutProperty& property, std::string_view source) {
  return Get<LayoutIdent>(property, source, "an identifier").name;
}

const LayoutSet& LayoutSetItems(const LayoutProperty& property, std::string_view source) {
  return Get<LayoutSet>(property, source, "a set");
}

}  // namespace quembrel
