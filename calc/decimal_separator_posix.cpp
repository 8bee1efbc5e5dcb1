// The locale's decimal point as the C library knows it: the locale named by
// the environment, loaded on its own so that the process locale stays as it is.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "calc/calc_namespace.h"
#include "calc/internal/locale_lookup.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

char SeparatorOfLocale(const char* locale_name) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, locale_name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return '.';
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
