#include "web/compat/float_chars.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quembrel::compat {
namespace {

// printf and strtod follow the calling thread's locale, which a program with
// a window sets from the user's ("1,5" under de_DE): each conversion here
// runs in the C locale instead, and gives the thread its own back after.
class InCLocale {
 public:
  InCLocale() : previous_(uselocale(C())) {}
  ~InCLocale() { uselocale(previous_); }
  InCLocale(const InCLocale&) = delete;
  InCLocale& operator=(const InCLocale&) = delete;

 private:
  static locale_t C() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
  }
  locale_t previous_;
};

char* Put(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

std::string Printf(const char* format, int precision, double value) {
  const InCLocale c;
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
  const InCLocale c;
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

__extension__ typedef unsigned __int128 u128;

// |value|·10^precision rounded to a whole number, to nearest with ties to
// even on the exact binary value, as printf rounds; false where 128 bits do
// not hold it (large values or precisions), which printf then writes. The
// page's chart writes hundreds of coordinates with two decimals, and
// Emscripten's printf works those out in software 128-bit floating point.
bool ScaledWhole(double value, int precision, u128& whole) {
  if (precision > 22) return false;  // 10^22 < 2^74, so significand·10^p < 2^127
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  // |value| = significand·2^shift, the significand a whole number below 2^53.
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;
  u128 scaled = significand;
  for (int i = 0; i < precision; ++i) scaled *= 10;
  if (shift >= 0) {
    if (scaled != 0 && shift > __builtin_clzll(static_cast<std::uint64_t>(scaled >> 64) | 1) - 1)
      return false;
    whole = scaled << shift;
    return true;
  }
  if (shift <= -128) {  // scaled < 2^127, so below half of one unit
    whole = 0;
    return true;
  }
  const u128 rest = scaled & ((u128{1} << -shift) - 1);
  const u128 half = u128{1} << (-shift - 1);
  whole = scaled >> -shift;
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return true;
}

}  // namespace

char* FixedChars(char* first, char* last, double value, int precision) {
  u128 whole = 0;
  if (std::isfinite(value) && precision >= 0 && ScaledWhole(value, precision, whole)) {
    char digits[48];  // 2^128 has 39 digits; the fraction's zeros make at most 23 more
    char* end = digits + sizeof digits;
    char* p = end;
    for (int written = 0; whole != 0 || written <= precision; ++written) {
      if (written == precision && precision > 0) *--p = '.';
      if ((whole >> 64) == 0) {  // 64-bit division where it is enough: far cheaper
        const auto narrow = static_cast<std::uint64_t>(whole);
        *--p = static_cast<char>('0' + narrow % 10);
        whole = narrow / 10;
      } else {
        *--p = static_cast<char>('0' + static_cast<int>(whole % 10));
        whole /= 10;
      }
    }
    if (std::signbit(value)) *--p = '-';
    const auto size = static_cast<std::size_t>(end - p);
    if (size > static_cast<std::size_t>(last - first)) return nullptr;
    std::memcpy(first, p, size);
    return first + size;
  }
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

const char* ReadChars(const char* first, const char* last, double& value, bool hex,
                      bool& out_of_range) {
  out_of_range = false;
  const bool negative = first != last && *first == '-';
  const char* body = first + (negative ? 1 : 0);
  if (body == last || *body == '+' || *body == '-' || *body == ' ' ||
      (*body >= '\t' && *body <= '\r'))
    return nullptr;
  // strtod would read "0x1p4" as hexadecimal; from_chars stops at the 'x'.
  if (!hex && last - body > 1 && body[0] == '0' && (body[1] | 32) == 'x') {
    value = negative ? -0.0 : 0.0;
    return body + 1;
  }
  const std::string prefix = std::string(negative ? "-" : "") + (hex ? "0x" : "");
  const std::string text = prefix + std::string(body, last);
  char* end = nullptr;
  errno = 0;
  const InCLocale c;
  const double read = std::strtod(text.c_str(), &end);
  const std::size_t used = static_cast<std::size_t>(end - text.c_str());
  if (used <= prefix.size()) return nullptr;
  if (errno == ERANGE && (read == 0 || std::isinf(read)))
    out_of_range = true;
  else
    value = read;
  return body + (used - prefix.size());
}

}  // namespace quembrel::compat
