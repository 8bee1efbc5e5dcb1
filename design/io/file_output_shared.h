// What the POSIX and the Windows whole-file writers share: the failure as
// callers see it, and the temporary file's name beside the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "design/model/design_error.h"

namespace quembrel::design::file_output {

// Leaves room in a 255-character file name for the dots and the random suffix.
inline constexpr std::size_t kMaxNameInTemporary = 200;
// Kernels write at most about 2 GiB at once, and WriteFile takes a 32-bit
// count; smaller pieces keep the loop honest.
inline constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// "cannot write '<path>': <the C library's words for error_number>", of kind kFile.
DesignError Failure(const std::string& path, int error_number);

// Eight characters of [a-z0-9], different for each call in a process and
// between processes (process_id goes into it).
std::string RandomSuffix(std::uint64_t process_id);

}  // namespace quembrel::design::file_output
