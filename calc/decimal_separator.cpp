/*
 * Keeps one process-wide separator character, which the setter replaces and a refresh derives
 * again from the environment. Deriving it runs from the variables to a locale name, from there to
 * the locale's radix string, and then to a single byte, with '.' as the answer wherever a step
 * yields nothing usable.
 */
#include "calc/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "calc/calc_namespace.h"
#include "calc/internal/locale_lookup.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

// Set up on first use, so the environment is read then, and it is ready even for callers running
// during static initialisation.
std::atomic<char>& Current() {
  static std::atomic<char> separator{SeparatorFromEnvironment()};
  return separator;
}

}  // namespace

char DecimalSeparator() noexcept { return Current().load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) noexcept {
  Current().store(separator, std::memory_order_relaxed);
}

void RefreshDecimalSeparator() { SetDecimalSeparator(SeparatorFromEnvironment()); }

// The view points into the string lookup returned and lasts only as long as that does.
std::string_view NumericLocaleName(EnvironmentLookup lookup) {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = lookup(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

char SeparatorFromRadix(const char* radix) noexcept {
  if (radix == nullptr || radix[0] == '\0' || radix[1] != '\0') return '.';
  return radix[0];
}

char SeparatorOfLocale(const char* locale_name) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, locale_name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return '.';
  // The byte is copied out before freelocale, which may release the radix string.
  const char separator = SeparatorFromRadix(nl_langinfo_l(RADIXCHAR, locale));
  freelocale(locale);
  return separator;
}

char SeparatorFromEnvironment() {
  const std::string name(
      NumericLocaleName([](const char* variable) -> const char* { return std::getenv(variable); }));
  return name.empty() ? '.' : SeparatorOfLocale(name.c_str());
}

QUEMBREL_CALC_NAMESPACE_END
