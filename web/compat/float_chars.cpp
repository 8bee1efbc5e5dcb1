#include "web/compat/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quembrel::compat {
namespace {

char* Put(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

std::string Printf(const char* format, int precision, double value) {
  char buffer[400];  // %.17f of DBL_MAX is 327 characters
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, precision, value);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// What std::to_chars writes for the special values: "inf", "-inf", "nan".
bool IsSpecial(double value, std::string& text) {
  if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
    return true;
  }
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
    return true;
  }
  return false;
}

// Significant digits (no point, no sign) and the decimal exponent of the
// first: value = d.ddd · 10^exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits FromScientific(const std::string& text) {
  Digits d;
  std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.' && text[i] != '-') d.digits += text[i];
  d.exponent = std::atoi(text.c_str() + e + 1);
  return d;
}

double Read(const Digits& d) {
  const std::string text =
      d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  return std::strtod(text.c_str(), nullptr);
}

// d one unit in its last digit up or down, keeping its digit count.
bool Step(Digits& d, int direction) {
  std::string& s = d.digits;
  if (direction > 0) {
    int i = static_cast<int>(s.size()) - 1;
    while (i >= 0 && s[static_cast<std::size_t>(i)] == '9') s[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
    } else {
      ++s[static_cast<std::size_t>(i)];
    }
    return true;
  }
  int i = static_cast<int>(s.size()) - 1;
  while (i >= 0 && s[static_cast<std::size_t>(i)] == '0') s[static_cast<std::size_t>(i--)] = '9';
  if (i < 0) return false;
  --s[static_cast<std::size_t>(i)];
  if (s[0] == '0') {
    if (s.size() == 1) return false;
    s.erase(s.begin());
    s.push_back('9');
    --d.exponent;
  }
  return true;
}

Digits ShortestDigits(double magnitude) {
  for (int precision = 1; precision <= 17; ++precision) {
    Digits nearest = FromScientific(Printf("%.*e", precision - 1, magnitude));
    if (Read(nearest) == magnitude) return nearest;
    for (int direction : {-1, 1}) {
      Digits neighbour = nearest;
      if (Step(neighbour, direction) && Read(neighbour) == magnitude) return neighbour;
    }
  }
  return FromScientific(Printf("%.*e", 16, magnitude));
}

std::string ScientificForm(const Digits& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += '.' + d.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                std::abs(d.exponent));
  return text + exponent;
}

// Only for values with a fraction; whole numbers are printed exactly.
std::string FixedForm(const Digits& d) {
  if (d.exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + '.' +
         d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

}  // namespace

char* FixedChars(char* first, char* last, double value, int precision) {
  std::string text;
  if (!IsSpecial(value, text)) text = Printf("%.*f", precision, value);
  return Put(first, last, text);
}

char* ScientificChars(char* first, char* last, double value, int precision) {
  std::string text;
  if (!IsSpecial(value, text)) text = Printf("%.*e", precision, value);
  return Put(first, last, text);
}

char* ShortestChars(char* first, char* last, double value) {
  std::string text;
  if (!IsSpecial(value, text)) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) {
      text = sign + "0";
    } else {
      const Digits d = ShortestDigits(std::fabs(value));
      // A whole number in fixed form is written exactly, as the standard
      // library does, not as its shortest digits padded with zeros.
      const std::string fixed = d.exponent >= static_cast<int>(d.digits.size()) - 1
                                    ? Printf("%.*f", 0, std::fabs(value))
                                    : FixedForm(d);
      const std::string scientific = ScientificForm(d);
      text = sign + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
  }
  return Put(first, last, text);
}

}  // namespace quembrel::compat
