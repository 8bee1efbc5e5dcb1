// What the seeded random comparisons share: the case count and seed from the
// environment, a few draws, and a report that shows the first mismatches in
// full and counts the rest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace random_cases {

inline long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}
// QUEMBREL_DIFFERENTIAL_SEED changes the seed of every comparison.
inline std::uint64_t Seed() {
  return static_cast<std::uint64_t>(EnvironmentNumber("QUEMBREL_DIFFERENTIAL_SEED", 20261214));
}

using Rng = std::mt19937_64;

inline int Uniform(Rng& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}
inline bool Chance(Rng& rng, int percent) { return Uniform(rng, 1, 100) <= percent; }

class Mismatches {
 public:
  explicit Mismatches(const char* what) : what_(what) {}
  Mismatches(const Mismatches&) = delete;
  Mismatches& operator=(const Mismatches&) = delete;
  void Add(const std::string& description) {
    if (++count_ <= 10) ADD_FAILURE() << what_ << ": " << description;
  }
  ~Mismatches() { EXPECT_EQ(count_, 0) << what_ << " mismatches in all (seed " << Seed() << ")"; }

 private:
  const char* what_;
  long count_ = 0;
};

}  // namespace random_cases
