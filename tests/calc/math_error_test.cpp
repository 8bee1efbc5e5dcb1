/*
 * Drives the math-error report directly and through sqrt, and checks the three things it leaves
 * behind: the message shown, errno and the returned value. A fixture swaps the box for a recorder
 * and resets the handler after each test, since both are settings shared by the whole program. The
 * two tests outside the fixture cover the output without a box and the file name used as caption.
 */
#include "calc/math_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

namespace quembrel {
namespace {

struct Shown {
  std::string text;
  std::string caption;
};

// Installs a box that records instead of showing, and restores the handler.
class MathErrorReportTest : public ::testing::Test {
 protected:
  // A handler set by one test would otherwise answer the errors of the next.
  void TearDown() override { SetMathErrorHandler(nullptr); }
  std::vector<Shown> shown_;

 private:
  // The callback appends through this, so shown_ is declared first: it exists before the box is
  // installed and outlives it.
  MathErrorBoxScope box_{[this](const std::string& text, const std::string& caption) {
    shown_.push_back({text, caption});
  }};
};

struct KindCase {
  MathErrorKind kind;
  const char* text;  // nullptr: handled, nothing shown
  int errno_after;   // -1: unchanged
  double returned;
};

// Joins the recording fixture with a parameter table; WithParamInterface adds the parameter
// without a second Test base.
class DefaultHandler : public MathErrorReportTest,
                       public ::testing::WithParamInterface<KindCase> {};

TEST_P(DefaultHandler, ShowsSetsErrnoAndReturnsAsItsTableSays) {
  const KindCase& c = GetParam();
  // A value no report sets, so the kinds that leave errno alone can be told from those that store
  // 33 or 34.
  errno = -1;
  // 7.25 is the proposed result. It comes back for every kind in the table except Underflow, which
  // returns 0.
  const double got = MathErrorReport(c.kind, "exp", 1.5, std::nullopt, 7.25);
  EXPECT_EQ(got, c.returned);
  EXPECT_EQ(errno, c.errno_after);
  if (c.text == nullptr) {
    EXPECT_TRUE(shown_.empty());
  } else {
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.text);
    EXPECT_EQ(shown_[0].caption, ExecutableFileName());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultHandler,
    ::testing::Values(KindCase{MathErrorKind::Domain, "exp: DOMAIN error", 33, 7.25},
                      KindCase{MathErrorKind::Sing, "exp: SING error", 34, 7.25},
                      KindCase{MathErrorKind::Overflow, "exp: OVERFLOW error", 34, 7.25},
                      KindCase{MathErrorKind::Underflow, nullptr, -1, 0.0},
                      KindCase{MathErrorKind::TLoss, nullptr, -1, 7.25},
                      KindCase{MathErrorKind::PLoss, "exp: PLOSS error", 33, 7.25}));

TEST_F(MathErrorReportTest, AHandlerSeesTheRecordAndMayTakeCareOfTheError) {
  // Static, so the lambda can use it without a capture.
  static MathErrorRecord seen;
  SetMathErrorHandler([](MathErrorRecord& record) {
    // Copied before retval is changed, so the record still shows the proposed 1.0 while the caller
    // receives 42.
    seen = record;
    record.retval = 42.0;
    // Nonzero means the error is taken care of, so no box appears.
    return 1;
  });
  EXPECT_EQ(MathErrorReport(MathErrorKind::Domain, "log", -2.0, std::nullopt, 1.0), 42.0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(seen.kind, MathErrorKind::Domain);
  EXPECT_EQ(seen.name, "log");
  EXPECT_EQ(seen.arg1, -2.0);
  EXPECT_EQ(seen.arg2, 0.0);  // absent arguments are 0.0
  EXPECT_EQ(seen.retval, 1.0);
}

TEST_F(MathErrorReportTest, SqrtOfANegativeNumberReportsADomainErrorAndReturnsItsNaN) {
  errno = 0;
  const Extended root = sqrt(-4.0);
  EXPECT_TRUE(IsNaN(root));
  EXPECT_EQ(DoubleBits(static_cast<double>(root)), kSqrtDomainNaNBits);
  EXPECT_EQ(errno, 33);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "sqrt: DOMAIN error");
  // This second call reports too, which is why the number of shown boxes is checked before it.
  EXPECT_EQ(BitsOf(sqrt(-std::numeric_limits<double>::infinity())), BitsOf(root));
}

TEST_F(MathErrorReportTest, SqrtOfZeroAndPositiveNumbersReportsNothing) {
  // Compared by bits because -0.0 == 0.0 would hide a lost sign.
  EXPECT_EQ(BitsOf(sqrt(-0.0)), (ExtendedBits{0x8000, 0}));
  EXPECT_EQ(BitsOf(sqrt(0.0)), (ExtendedBits{0x0000, 0}));
  EXPECT_EQ(sqrt(2.25), Extended{1.5});
  // The Extended nearest the root of 2, not the double nearest it.
  EXPECT_EQ(BitsOf(sqrt(2.0)), (ExtendedBits{0x3FFF, 0xB504F333F9DE6484}));
  // The double root, widened, has zeros in the low bits, so equality would mean the root was only
  // computed in double precision.
  EXPECT_NE(sqrt(2.0), static_cast<Extended>(std::sqrt(2.0)));
  EXPECT_TRUE(shown_.empty());
}

// Stands outside the fixture on purpose: its box would swallow the output that is captured here.
TEST(MathErrorBox, WritesToStandardErrorUntilABoxIsInstalled) {
  testing::internal::CaptureStderr();
  sqrt(-1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sqrt: DOMAIN error\n");
}

TEST(MathErrorBox, CaptionIsTheFileNameWithoutItsDirectory) {
  EXPECT_EQ(FileNameOfPath("/usr/bin/quembrel"), "quembrel");
  EXPECT_EQ(FileNameOfPath("quembrel.exe"), "quembrel.exe");
  EXPECT_EQ(FileNameOfPath("./build/app/quembrel"), "quembrel");
  EXPECT_EQ(ExecutableFileName(),
            QUEMBREL_TEST_PROGRAM);  // the name this test program was built under
}

}  // namespace
}  // namespace quembrel
