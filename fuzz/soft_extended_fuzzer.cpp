// The same input through the x87 path and the software Extended path; any
// difference in a bit, a text or a failure is a disagreement. The first byte
// picks what the rest is:
//   'c'  six texts, cut at newlines, for the Calculate command
//   's'  a text for StrToFloat
//   'f'  precision, digits, then ten bytes of an Extended for FloatToStrF
//   anything else: an operation byte and two Extendeds of ten bytes each
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "paths/arithmetic_path.h"

namespace {

const paths::Path kNative = paths::Native();
const paths::Path kSoft = paths::Soft();

// Ten bytes as an Extended, made canonical (the integer bit follows the
// exponent): the x87 treats the other encodings as invalid operands, which
// the calculation never produces.
paths::Bits ExtendedAt(const std::uint8_t* p) {
  paths::Bits b{};
  std::memcpy(&b.significand, p, 8);
  std::memcpy(&b.sign_exponent, p + 8, 2);
  const std::uint64_t integer_bit = std::uint64_t{1} << 63;
  if ((b.sign_exponent & 0x7FFF) == 0)
    b.significand &= ~integer_bit;
  else
    b.significand |= integer_bit;
  return b;
}

std::string Hex(paths::Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char mode = static_cast<char>(data[0]);
  std::string_view rest = fuzz::Bytes(data + 1, size - 1);
  if (mode == 'c') {
    std::array<std::string, 6> texts;
    for (auto& text : texts) {
      const std::size_t end = rest.find('\n');
      text = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (kNative.calculate(texts, '.') != kSoft.calculate(texts, '.')) {
      std::string description;
      for (const auto& t : texts) description += fuzz::Visible(t) + "; ";
      fuzz::Disagree("Calculate: " + description);
    }
  } else if (mode == 's') {
    if (kNative.str_to_float(rest, '.') != kSoft.str_to_float(rest, '.'))
      fuzz::Disagree("StrToFloat: " + fuzz::Visible(rest));
  } else if (mode == 'f') {
    if (size < 13) return 0;
    const int precision = 1 + data[1] % 18, digits = data[2] % 19;
    const paths::Bits value = ExtendedAt(data + 3);
    if (kNative.float_to_str(value, precision, digits, '.') !=
        kSoft.float_to_str(value, precision, digits, '.'))
      fuzz::Disagree("FloatToStrF: " + Hex(value));
  } else {
    if (size < 22) return 0;
    const paths::Bits a = ExtendedAt(data + 2), b = ExtendedAt(data + 12);
    const int which = data[1] % 8;
    bool same = true;
    if (which < 4) {
      const auto operation = static_cast<paths::Operation>(which);
      same = kNative.arithmetic(operation, a, b) == kSoft.arithmetic(operation, a, b);
    } else if (which == 4) {
      same = kNative.square_root(a) == kSoft.square_root(a);
    } else if (which == 5) {
      same = kNative.to_single(a) == kSoft.to_single(a);
    } else if (which == 6) {
      same = kNative.to_double(a) == kSoft.to_double(a);
    } else {
      same = kNative.from_double(a.significand) == kSoft.from_double(a.significand);
    }
    if (!same)
      fuzz::Disagree("operation " + std::to_string(which) + " on " + Hex(a) + ", " + Hex(b));
  }
  return 0;
}
