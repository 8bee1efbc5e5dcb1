// Floating-point to text for a standard library without floating-point
// std::to_chars (the libc++ that Debian's emscripten ships). Each function
// gives exactly what std::to_chars gives for the same arguments:
//
//   FixedChars(f, l, 2.675, 2)        -> "2.67"   (2.675 is 2.67499999... in binary)
//   ScientificChars(f, l, 9.9995, 3)  -> "9.999e+00"
//   ShortestChars(f, l, 0.1)          -> "0.1"
//   ShortestChars(f, l, 1e22)         -> "1e+22"
//   ShortestChars(f, l, 123456.0)     -> "123456"
//
// Fixed and scientific round the exact binary value correctly, as the C
// library's printf does. Shortest takes the fewest significant digits that
// read back as the same double; among those digits printf's correctly rounded
// ones, or when those do not read back (the wide gap below a power of two) a
// neighbour one unit away; then the shorter of the fixed and the scientific
// form, fixed on a tie. Each returns the end of the text, or nullptr when
// [first, last) is too small (nothing useful is written then).
//
// ReadChars reads as std::from_chars does, decimal or (hex) hexadecimal
// without "0x": no leading blank, no '+'. It returns the end of the number,
// or nullptr when none starts at first; out_of_range is set, and value left
// alone, when the number is beyond a double's range.
#pragma once

namespace quembrel::compat {

char* FixedChars(char* first, char* last, double value, int precision);
char* ScientificChars(char* first, char* last, double value, int precision);
char* ShortestChars(char* first, char* last, double value);
const char* ReadChars(const char* first, const char* last, double& value, bool hex,
                      bool& out_of_range);

}  // namespace quembrel::compat
