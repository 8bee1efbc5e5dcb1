/*
 * Reads typed numbers such as "4k7" or "300 Hz" into a double, or throws a DesignError whose
 * message starts with the number's name. Both public overloads end in Read, which walks the text
 * once with one index: sign, digits, separator, exponent, prefix, unit. Nothing is computed on the
 * way: the accepted digits are copied into a second string with '.' as the point, while the power
 * of ten is kept as an integer that a prefix adds to. ReadCNumber converts that string once at the
 * end, and the range checks look at its result.
 */
#include "design/text/design_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "calc/decimal_separator.h"
#include "design/text/c_number.h"
#include "design/text/utf8.h"

namespace quembrel::design {
namespace {

// Beyond it every nonzero number is out of double's range alike.
constexpr long long kExponentLimit = 1'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII letters change, so the bytes of a UTF-8 character pass through whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

struct Prefix {
  std::string_view text;
  int exponent;
  bool any_case;
};

// Longest first, so that "Meg" is not read as "M" then "eg".
constexpr Prefix kPrefixes[] = {
    {"meg", 6, true},  {"\xc2\xb5", -6, false}, {"\xce\xbc", -6, false},
    {"p", -12, false}, {"n", -9, false},        {"u", -6, false},
    {"m", -3, false},  {"k", 3, true},          {"G", 9, false},
};

// The first entry that matches wins, so the table's order matters. An entry longer than what is
// left of the text is skipped.
std::optional<Prefix> PrefixAt(std::string_view text, std::size_t at) {
  for (const Prefix& p : kPrefixes) {
    if (at + p.text.size() > text.size()) continue;
    const std::string_view here = text.substr(at, p.text.size());
    if (p.any_case ? SameIgnoringCase(here, p.text) : here == p.text) return p;
  }
  return std::nullopt;
}

}  // namespace

// The loop runs to the end even after the cut is known, because the message gives the full count.
// The cut is the byte where character 41 starts, so no UTF-8 sequence is split; a text of exactly
// 40 characters never sets it.
std::string QuotedShort(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::size_t characters = 0, cut = text.size();
  for (std::size_t at = 0; at < text.size(); ++characters) {
    if (characters == kShown) cut = at;
    // A byte that starts no UTF-8 sequence counts as a character of its own.
    at += std::max<std::size_t>(ValidUtf8Length(text, at), 1);
  }
  if (characters <= kShown) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, cut)) + "\u2026' (" + std::to_string(characters) +
         " characters)";
}

namespace {

double Read(std::string_view what, std::string_view unit, std::string_view text,
            std::optional<Input> input) {
  const std::string name(what);
  const char separator = DecimalSeparator();
  // Builds the error without throwing it: the call sites must write throw, or the refusal is lost.
  const auto refuse = [&](const std::string& message) -> DesignError {
    return DesignError(input, message);
  };
  const auto expected = [&]() {
    std::string message = name + ": expected a number such as 100 or 4k7, not " + QuotedShort(text);
    const char other = separator == '.' ? ',' : '.';
    if (text.find(other) != std::string_view::npos)
      message += std::string(" (the decimal separator is '") + separator + "')";
    return refuse(message);
  };

  // Blanks after the unit are as blank as those before the number.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);

  // The number is gathered as plain decimal text ("-4.7e3", whatever the
  // separator) and converted once, so that it is rounded once.
  std::size_t at = 0;
  SkipBlanks(text, at);
  std::string number;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    if (text[at] == '-') number += '-';
    ++at;
  }
  // plain holds while only digits were read. A separator or an exponent clears it, so "4k7" is
  // taken but "4.7k3" leaves the "3" over and is refused.
  bool digits = false, plain = true;
  while (at < text.size() && IsDigit(text[at])) {
    number += text[at++];
    digits = true;
  }
  if (at < text.size() && text[at] == separator) {
    plain = false;
    number += '.';
    ++at;
    while (at < text.size() && IsDigit(text[at])) {
      number += text[at++];
      digits = true;
    }
  }
  // Digits on either side of the separator will do: ".5" and "5." pass, "." does not.
  if (!digits) throw expected();
  // Held apart from the digits so that a prefix joins it.
  long long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    plain = false;
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    bool exponent_digits = false;
    while (at < text.size() && IsDigit(text[at])) {
      // Capped at each step, so a long row of exponent digits cannot overflow the integer.
      exponent = std::min<long long>(exponent * 10 + (text[at++] - '0'), kExponentLimit);
      exponent_digits = true;
    }
    if (!exponent_digits) throw expected();
    if (negative) exponent = -exponent;
  }
  SkipBlanks(text, at);
  if (at < text.size() && text[at] == 'M' &&
      !(at + 3 <= text.size() && SameIgnoringCase(text.substr(at, 3), "meg")))
    throw refuse(name + ": M is ambiguous (milli in SPICE, mega elsewhere): write m or Meg");
  // The unit is tried before the prefixes and must fill the rest of the text. With a unit of "m",
  // "5 m" would read as 5, not 0.005.
  const bool unit_here = !unit.empty() && at + unit.size() <= text.size() &&
                         SameIgnoringCase(text.substr(at, unit.size()), unit) &&
                         at + unit.size() == text.size();
  if (!unit_here) {
    if (const auto prefix = PrefixAt(text, at)) {
      // A typed exponent and a prefix add up: "1e3k" has 3 + 3 and becomes "1e6".
      exponent += prefix->exponent;
      at += prefix->text.size();
      // 4k7: the prefix stands where the decimal separator would.
      if (plain && at < text.size() && IsDigit(text[at])) {
        number += '.';
        while (at < text.size() && IsDigit(text[at])) number += text[at++];
      }
    }
  }
  SkipBlanks(text, at);
  if (at < text.size()) {
    const std::string_view rest = text.substr(at);
    if (unit.empty() || !SameIgnoringCase(rest, unit)) {
      // A letter here is taken for a wrong unit and only the rest is quoted; anything else, such
      // as the ',' left from "1,5", refuses the whole text as no number.
      const bool looks_like_unit = std::isalpha(static_cast<unsigned char>(rest.front())) != 0;
      if (!looks_like_unit) throw expected();
      if (unit.empty())
        throw refuse(name + ": expected a number without a unit, not " + QuotedShort(rest));
      throw refuse(name + ": expected " + std::string(unit) + ", not " + QuotedShort(rest));
    }
  }

  // One conversion of the whole, the prefix in its exponent: one rounding.
  number += 'e';
  number += std::to_string(exponent);
  double value = 0;
  ReadCNumber(number.data(), number.data() + number.size(), value);
  if (std::isinf(value)) throw refuse(name + " is too large");
  // A typed zero is fine, a nonzero number that became zero is not. Only digits before the 'e'
  // count: "0e5" has none from 1 to 9 there and returns 0, while "1e-400" has its 1 and is
  // refused.
  if (value == 0 && number.find_first_of("123456789") < number.find('e'))
    throw refuse(name + " is too small");
  return value;
}

}  // namespace

double ReadDesignNumber(Input input, std::string_view text) {
  return Read(InputName(input), InputUnit(input), text, input);
}

// No Input belongs to such a number, so its errors carry only the name in the message.
double ReadDesignNumber(std::string_view what, std::string_view unit, std::string_view text) {
  return Read(what, unit, text, std::nullopt);
}

}  // namespace quembrel::design
