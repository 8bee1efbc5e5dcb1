/*
 * Finds the running module's file name, without its directory, and returns it as UTF-8 for the
 * caption of the math-error box, or an empty string when the lookup fails.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "calc/calc_namespace.h"
#include "calc/math_error.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

std::string ExecutableFileName() {
  // The module's own file, as Explorer lists it; argv[0] on Windows is
  // whatever the starting program wrote, often without the ".exe".
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated path reports the full buffer size, so only a smaller length is complete;
    // otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name(path.begin(), path.end());
  const auto separator = name.find_last_of(L"\\/");
  if (separator != std::wstring::npos) name.erase(0, separator + 1);
  // This first call only measures the bytes needed.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(), bytes,
                        nullptr, nullptr);
  return utf8;
}

QUEMBREL_CALC_NAMESPACE_END
