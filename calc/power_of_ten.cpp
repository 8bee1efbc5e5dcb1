#include "calc/internal/power_of_ten.h"

#include <array>
#include <cassert>
#include <cstdlib>

namespace quembrel {
namespace {

// GCC converts decimal literals with correct rounding, so each literal below is
// the Extended nearest to its power of ten; the tests check every entry against
// an independent multi-precision computation.
constexpr std::array<Extended, 32> kSmall = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};

constexpr std::array<Extended, 16> kMiddle = {
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L};

constexpr std::array<Extended, 10> kLarge = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                             1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int n) {
  assert(std::abs(n) <= kLargestScale);
  const auto m = static_cast<std::size_t>(n < 0 ? -n : n);
  const std::size_t small = m % 32;
  const std::size_t middle = (m / 32) % 16;
  const std::size_t large = m / 512;
  if (n > 0) {
    if (small != 0) x *= kSmall[small];
    if (middle != 0) x *= kMiddle[middle];
    if (large != 0) x *= kLarge[large];
  } else if (n < 0) {
    if (small != 0) x /= kSmall[small];
    if (middle != 0) x /= kMiddle[middle];
    if (large != 0) x /= kLarge[large];
  }
  return x;
}

Extended SmallPowerOfTen(int k) { return kSmall.at(static_cast<std::size_t>(k)); }
Extended MiddlePowerOfTen(int k) { return kMiddle.at(static_cast<std::size_t>(k)); }
Extended LargePowerOfTen(int k) { return kLarge.at(static_cast<std::size_t>(k)); }

}  // namespace quembrel
