// The pieces of the decimal separator's locale lookup, each testable on its
// own. Internal to calc/: its sources and tests include this, nothing else.
#pragma once

#include <string_view>
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

using EnvironmentLookup = const char* (*)(const char* name);
// The locale name that governs numbers: the first of LC_ALL, LC_NUMERIC and
// LANG that is set and not empty, or "" when there is none.
std::string_view NumericLocaleName(EnvironmentLookup lookup);
// The separator for a locale's decimal point text ("." for a missing or longer one).
char SeparatorFromRadix(const char* radix) noexcept;
// The separator of the named locale, "." when it cannot be loaded: a POSIX
// name (de_DE.UTF-8), or on Windows a locale name (de-DE).
char SeparatorOfLocale(const char* locale_name);
// The separator of the user's locale: from the process environment, or on
// Windows from the user's regional settings.
char SeparatorFromEnvironment();

QUEMBREL_CALC_NAMESPACE_END
