// Formats every one of the 2^32 Single bit patterns with FloatToStrF (ffFixed,
// 9, 2), both by its exact integer path and by the 18-digit algorithm, and with
// WriteFixed92, which the Calculate command uses; compares each text with the
// MPFR model, and below 10^18 also with the exact decimal value rounded half
// away from zero.
//
//   exhaustive_float_to_str [--paths-only] [threads] [first-bits] [last-bits]
//
// With --paths-only the model is left out and the two native paths are compared
// with each other only: about 15 times faster, so all 2^32 patterns take
// minutes instead of hours.
//
// Prints progress and the number of disagreements; exits 1 if there are any.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "mpfr_model.h"

namespace {

bool g_paths_only = false;
std::atomic<std::uint64_t> g_done{0};
std::atomic<std::uint64_t> g_disagreements{0};
std::mutex g_print;

void Check(std::uint64_t first, std::uint64_t last) {  // inclusive
  quembrel::ExtendedPrecisionScope scope;              // the digit algorithm runs under it
  for (std::uint64_t pattern = first; pattern <= last; ++pattern) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    const float value = quembrel::SingleFromBits(bits);
    const std::string got = quembrel::FloatToStrF(value, quembrel::TFloatFormat::ffFixed, 9, 2);
    const std::string by_digits = quembrel::FloatToStrFByDigitString(value, 9, 2, '.');
    char buffer[quembrel::kFixed92Capacity];
    const std::string_view written(buffer, quembrel::WriteFixed92(buffer, value, '.'));
    const std::string modelled = g_paths_only ? by_digits : model::FloatToStrF92(bits, '.');
    const bool exact_applies = !g_paths_only && value > -1e18f && value < 1e18f;
    const std::string exact = exact_applies ? model::ExactFixed92(bits, '.') : got;
    if (got != modelled || got != exact || by_digits != modelled || written != got) {
      if (g_disagreements++ < 20) {
        std::lock_guard lock(g_print);
        std::printf("%08X: FloatToStrF %s, by digits %s, written %.*s, model %s, exact %s\n", bits,
                    got.c_str(), by_digits.c_str(), static_cast<int>(written.size()),
                    written.data(), modelled.c_str(), exact_applies ? exact.c_str() : "-");
      }
    }
    if ((pattern & 0xFFFF) == 0xFFFF) g_done += 0x10000;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--paths-only") {
    g_paths_only = true;
    --argc;
    ++argv;
  }
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t first = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const std::uint64_t last = argc > 3 ? std::strtoull(argv[3], nullptr, 16) : 0xFFFFFFFFu;
  const std::uint64_t total = last - first + 1;
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::thread> workers;
  // Interleaved slices keep the threads equally busy across cheap and costly ranges.
  const std::uint64_t slice = 1 << 20;
  std::atomic<std::uint64_t> next{first};
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(slice);
        if (begin > last) return;
        Check(begin, std::min(last, begin + slice - 1));
      }
    });
  }
  std::thread progress([&] {
    while (g_done.load() < total && next.load() <= last + slice * threads) {
      std::this_thread::sleep_for(std::chrono::seconds(60));
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::lock_guard lock(g_print);
      std::printf("%.1f%% after %.0f s\n",
                  100.0 * static_cast<double>(g_done.load()) / static_cast<double>(total), seconds);
      std::fflush(stdout);
      if (next.load() > last) break;
    }
  });
  for (auto& worker : workers) worker.join();
  progress.detach();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu patterns from %08llX to %08llX in %.0f s with %u threads: %llu disagreements\n",
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last), seconds, threads,
              static_cast<unsigned long long>(g_disagreements.load()));
  return g_disagreements.load() == 0 ? 0 : 1;
}
