// The decimal symbol of the user's regional settings, as Windows keeps it:
// the user's own choice where they changed it, else their locale's. Windows
// programs do not read LC_ALL, LC_NUMERIC or LANG, so neither does this.
#include <windows.h>

#include <array>
#include <string>

#include "calc/calc_namespace.h"
#include "calc/internal/locale_lookup.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

// The locale's decimal symbol in UTF-8, "" when it cannot be read; so that
// the one-byte rule is the same as the C library's.
std::string DecimalSymbol(const wchar_t* locale_name) {
  std::array<wchar_t, 16> symbol{};
  const int length =
      GetLocaleInfoEx(locale_name, LOCALE_SDECIMAL, symbol.data(), static_cast<int>(symbol.size()));
  if (length <= 1) return {};
  std::array<char, 64> utf8{};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, symbol.data(), -1, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, nullptr);
  return bytes > 0 ? std::string(utf8.data()) : std::string();
}

}  // namespace

char SeparatorOfLocale(const char* locale_name) {
  std::array<wchar_t, LOCALE_NAME_MAX_LENGTH> name{};
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, locale_name, -1, name.data(),
                          static_cast<int>(name.size())) == 0)
    return '.';
  const std::string symbol = DecimalSymbol(name.data());
  return SeparatorFromRadix(symbol.c_str());
}

char SeparatorFromEnvironment() {
  const std::string symbol = DecimalSymbol(LOCALE_NAME_USER_DEFAULT);
  return SeparatorFromRadix(symbol.c_str());
}

QUEMBREL_CALC_NAMESPACE_END
