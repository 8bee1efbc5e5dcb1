/*
 * Pins down which exception class and message each numeric code gives, how the classes derive from
 * one another, and that a conversion error keeps its text byte for byte. The codes run through
 * RaiseExternalException() as a table, one test per row.
 */
#include "calc/exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace quembrel {
namespace {

// The expected class is held as a pointer because a std::type_info cannot be copied; the objects
// last as long as the program.
struct MappedCode {
  std::uint32_t code;
  const std::type_info* type;
  const char* message;
};

class ExceptionMap : public ::testing::TestWithParam<MappedCode> {};

TEST_P(ExceptionMap, TurnsTheCodeIntoItsClassAndMessage) {
  const MappedCode& c = GetParam();
  try {
    RaiseExternalException(c.code);
    FAIL() << "nothing thrown";
  } catch (const EExternal& e) {
    // The handler takes any EExternal, but typeid on the reference gives the class really thrown,
    // so a base or sibling class does not pass.
    EXPECT_EQ(typeid(e), *c.type);
    EXPECT_EQ(e.Message(), c.message);
    EXPECT_EQ(e.ExceptionCode(), c.code);
  }
}

// Codes without a class of their own become EExternalException, with the code in upper-case
// hexadecimal and no leading zeros: 0x0000001F reads "1F".
INSTANTIATE_TEST_SUITE_P(
    Codes, ExceptionMap,
    ::testing::Values(
        MappedCode{0xC000008F, &typeid(EInvalidOp), "Invalid floating point operation"},
        MappedCode{0xC0000090, &typeid(EInvalidOp), "Invalid floating point operation"},
        MappedCode{0xC0000092, &typeid(EInvalidOp), "Invalid floating point operation"},
        MappedCode{0xC000008E, &typeid(EZeroDivide), "Floating point division by zero"},
        MappedCode{0xC0000091, &typeid(EOverflow), "Floating point overflow"},
        MappedCode{0xC000008D, &typeid(EUnderflow), "Floating point underflow"},
        MappedCode{0xC0000093, &typeid(EUnderflow), "Floating point underflow"},
        MappedCode{0xC0000005, &typeid(EExternalException), "External exception C0000005"},
        MappedCode{0x0000001F, &typeid(EExternalException), "External exception 1F"}));

TEST(ExceptionHierarchy, MathErrorsAreExternalExceptions) {
  // EXPECT_THROW accepts a derived class too, so each line holds just if the thrown class derives
  // from, or is, the one named.
  EXPECT_THROW(throw EOverflow(), EMathError);
  EXPECT_THROW(throw EZeroDivide(), EExternal);
  EXPECT_THROW(throw EUnderflow(), Exception);
  EXPECT_THROW(throw EExternalException(1), EExternal);
  EXPECT_THROW(throw EConvertError("x"), Exception);
  EXPECT_THROW(throw EAbort(), Exception);
}

TEST(ConvertError, KeepsTheWholeTextEvenWithNulBytes) {
  // The length is given because the text would otherwise end at the NUL after "a"; the five bytes
  // are a, NUL, b, FF and the quote.
  const std::string text("a\0b\xFF'", 5);
  const EConvertError e = EConvertError::InvalidFloat(text);
  EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
}

}  // namespace
}  // namespace quembrel
