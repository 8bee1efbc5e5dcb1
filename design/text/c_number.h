// Reading a number as the C library's strtod reads it in the "C" locale,
// whatever locale the process runs in: a program with a Qt window has the
// user's locale set, where strtod stops at the '.' of "1.2345e+01" (de_DE
// wants "1,2345e+01"), yet ngspice and every file Quembrel reads write '.'.
//
//   ReadCNumber("  -1.5e3 V")  -> -1500, the end just after "e3"
//   ReadCNumber("+2")          -> 2
//   ReadCNumber("1e999")       -> inf      ReadCNumber("1e-999") -> 0
//   ReadCNumber("0x1p4")       -> 16       ReadCNumber("nan")    -> nan
//   ReadCNumber("1,5")         -> 1, the end at the ','
#pragma once

namespace quembrel::design {

// Leading blanks, a sign, then a decimal or hexadecimal number, "inf",
// "infinity" or "nan"; beyond a double's range ±inf or ±0, as strtod. The end
// of what was read, or first (value untouched) when no number starts there.
const char* ReadCNumber(const char* first, const char* last, double& value);

}  // namespace quembrel::design
