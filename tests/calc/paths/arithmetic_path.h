// One build of calc/ behind plain types, so that a program can hold the x87
// path and the software path side by side and compare them bit for bit.
// arithmetic_path.cpp is compiled once against each library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace paths {

struct Bits {  // an Extended: biased exponent with sign, significand
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const Bits&, const Bits&) = default;
};

enum class Operation { Add, Subtract, Multiply, Divide };

struct Conversion {
  bool accepted;
  Bits value;  // when accepted
  friend bool operator==(const Conversion&, const Conversion&) = default;
};

struct Command {
  std::string failure;                 // the exception's class and message, empty when computed
  std::array<std::uint32_t, 10> bits;  // m fc Em1 Eo q In Rn L1 C1 Ff
  std::array<std::string, 4> texts;    // the four captions
  int reports;                         // math-error reports on the way
  friend bool operator==(const Command&, const Command&) = default;
};

struct Path {
  const char* name;
  Bits (*arithmetic)(Operation operation, Bits a, Bits b);
  Bits (*square_root)(Bits a);
  std::uint32_t (*to_single)(Bits a);
  std::uint64_t (*to_double)(Bits a);
  Bits (*from_double)(std::uint64_t double_bits);
  Conversion (*str_to_float)(std::string_view text, char separator);
  std::string (*float_to_str)(Bits value, int precision, int digits, char separator);
  Command (*calculate)(const std::array<std::string, 6>& texts, char separator);
};

Path Native();  // the x87
Path Soft();    // the software Extended

}  // namespace paths
