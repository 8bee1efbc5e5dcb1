// The 80 significant bits of an Extended, whatever computes with it.
#pragma once

#include <cstdint>

namespace quembrel {

// Biased exponent with sign (bits 64..79) and the significand with its
// explicit integer bit (bits 0..63).
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

}  // namespace quembrel
