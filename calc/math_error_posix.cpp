#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "calc/calc_namespace.h"
#include "calc/math_error.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

std::string ExecutableFileName() {
  // The name the program was started under, as the user sees it in a listing.
  if (program_invocation_name != nullptr && *program_invocation_name != '\0')
    return FileNameOfPath(program_invocation_name);
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return FileNameOfPath(std::string_view(path.data(), static_cast<std::size_t>(length)));
}

QUEMBREL_CALC_NAMESPACE_END
