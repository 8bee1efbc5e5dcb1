/*
 * Keeps the separator in one atomic, filled from the locale on first access, beside the rules that
 * pick a locale name and check its radix.
 */
#include "calc/decimal_separator.h"

#include <atomic>

#include "calc/calc_namespace.h"
#include "calc/internal/locale_lookup.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

// Even a first SetDecimalSeparator reads the environment before storing its own value.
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

// The view points into the lookup's storage, so copy it before the environment changes.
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

QUEMBREL_CALC_NAMESPACE_END
