/*
 * Builds the writers' error from a C library error number, and a name suffix from the clock, the
 * process and a call counter.
 */
#include "design/io/file_output_shared.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace quembrel::design::file_output {

DesignError Failure(const std::string& path, int error_number) {
  return DesignError(
      DesignError::Kind::kFile,
      "cannot write '" + path + "': " + std::generic_category().message(error_number), std::nullopt,
      error_number);
}

std::string RandomSuffix(std::uint64_t process_id) {
  static std::atomic<std::uint64_t> counter{0};
  // The counter's multiplier is odd, so two calls in one process that read the same clock tick
  // still start from different numbers.
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (process_id << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kDigits[x % 36];
    x /= 36;
  }
  return suffix;
}

}  // namespace quembrel::design::file_output
