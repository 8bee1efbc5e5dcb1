// The decimal separator: one 8-bit character shared by both number
// conversions, read anew at every conversion, so a change shows at the next
// Calculate. Neither conversion uses a thousands separator.
//
// It starts out as the decimal point of the user's numeric locale, found as
// the C library does: the first set and non-empty of LC_ALL, LC_NUMERIC, LANG.
// It is "." when no locale is named, the locale is not installed, or its
// decimal point is not exactly one byte (the Arabic "٫", say, is two in UTF-8).
// On Windows it is the decimal symbol of the user's regional settings
// (GetLocaleInfoEx), under the same one-byte rule; the environment has no say.
#pragma once

#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

char DecimalSeparator() noexcept;
void SetDecimalSeparator(char separator) noexcept;
// Reads the locale again and makes its separator the current one.
void RefreshDecimalSeparator();

// Makes `separator` the current one for the lifetime of the object, then
// puts back the one before: for a tool's option, a test or a fuzz input.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(char separator) noexcept : previous_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~DecimalSeparatorScope() { SetDecimalSeparator(previous_); }
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

 private:
  char previous_;
};

QUEMBREL_CALC_NAMESPACE_END
