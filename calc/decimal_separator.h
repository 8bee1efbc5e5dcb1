// The decimal separator: one 8-bit character shared by both number
// conversions, read anew at every conversion, so a change shows at the next
// Calculate. Neither conversion uses a thousands separator.
//
// It starts out as the decimal point of the user's numeric locale, found as
// the C library does: the first set and non-empty of LC_ALL, LC_NUMERIC, LANG.
// It is "." when no locale is named, the locale is not installed, or its
// decimal point is not exactly one byte (the Arabic "٫", say, is two in UTF-8).
#pragma once

#include <string_view>

namespace quembrel {

char DecimalSeparator() noexcept;
void SetDecimalSeparator(char separator) noexcept;
// Reads the locale again and makes its separator the current one.
void RefreshDecimalSeparator();

// The pieces of the lookup, exposed so that each can be tested on its own.
using EnvironmentLookup = const char* (*)(const char* name);
// The locale name that governs numbers, or "" when none is set.
std::string_view NumericLocaleName(EnvironmentLookup lookup);
// The separator for a locale's decimal point text ("." for a missing or longer one).
char SeparatorFromRadix(const char* radix) noexcept;
// The separator of the named locale, "." when it cannot be loaded.
char SeparatorOfLocale(const char* locale_name);
// The separator of the user's locale, from the process environment.
char SeparatorFromEnvironment();

}  // namespace quembrel
