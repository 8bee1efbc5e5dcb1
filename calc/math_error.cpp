/*
 * Turns a math function's failure into a return value, consulting two replaceable hooks shared by
 * the whole process. sqrt sorts its argument by bits and hands a negative one to MathErrorReport,
 * which lets the handler settle the error or else sets errno and passes a one-line text to the
 * box, or to standard error when there is none. One mutex guards both hooks and is held only while
 * they are swapped or copied, not while they run.
 */
#include "calc/math_error.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

std::mutex g_mutex;  // guards the two hooks, so they may be set from any thread
MathErrorHandler g_handler = &DefaultMathErrorHandler;
MathErrorBox g_box;

void WriteToStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

std::string_view MathErrorKindName(MathErrorKind kind) {
  static constexpr std::array<std::string_view, 6> kNames = {"DOMAIN",    "SING",  "OVERFLOW",
                                                             "UNDERFLOW", "TLOSS", "PLOSS"};
  // Kinds count from 1, so Domain maps to index 0 and PLoss to 5; a number outside the enumeration
  // gives "UNKNOWN".
  const int index = static_cast<int>(kind) - 1;
  return index >= 0 && index < 6 ? kNames[static_cast<std::size_t>(index)] : "UNKNOWN";
}

int DefaultMathErrorHandler(MathErrorRecord& record) {
  switch (record.kind) {
    case MathErrorKind::Underflow:
      record.retval = 0.0;
      return 1;
    case MathErrorKind::TLoss:
      return 1;
    default:
      return 0;
  }
}

MathErrorHandler SetMathErrorHandler(MathErrorHandler handler) {
  std::lock_guard lock(g_mutex);
  MathErrorHandler previous = g_handler;
  g_handler = handler != nullptr ? handler : &DefaultMathErrorHandler;
  return previous;
}

MathErrorBox SetMathErrorBox(MathErrorBox box) {
  std::lock_guard lock(g_mutex);
  MathErrorBox previous = std::move(g_box);
  g_box = std::move(box);
  return previous;
}

std::string FileNameOfPath(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Without a slash the whole path is the name; a trailing slash gives an empty one.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

double MathErrorReport(MathErrorKind kind, std::string_view function_name,
                       std::optional<double> arg1, std::optional<double> arg2, double retval) {
  MathErrorRecord record{kind, std::string(function_name), arg1.value_or(0.0), arg2.value_or(0.0),
                         retval};
  MathErrorHandler handler;
  MathErrorBox box;
  {
    // Copying both hooks and releasing the lock before calling them lets a handler or box use the
    // setters itself; with this non-recursive mutex still held, that would deadlock.
    std::lock_guard lock(g_mutex);
    handler = g_handler;
    box = g_box;
  }
  if (handler(record) == 0) {
    std::string text = record.name;
    text += ": ";
    text += MathErrorKindName(record.kind);
    text += " error";
    const bool range = kind == MathErrorKind::Sing || kind == MathErrorKind::Overflow ||
                       kind == MathErrorKind::Underflow;
    errno = range ? ERANGE : EDOM;
    if (box) {
      box(text, ExecutableFileName());
    } else {
      WriteToStandardError(text);
    }
  }
  return record.retval;
}

Extended sqrt(double x) {
  // Classified by bits: an SSE comparison would depend on the caller's
  // denormals-are-zero setting and could raise its flags.
  const std::uint64_t bits = DoubleBits(x);
  const std::uint64_t magnitude = bits & 0x7FFFFFFFFFFFFFFFu;
  if (magnitude > 0x7FF0000000000000u) return x;  // NaN
  if (magnitude == 0) return x;
  // NaN and both zeros have already returned, so a set sign bit means a value below zero, -inf
  // included.
  if (bits >> 63) {
    return MathErrorReport(MathErrorKind::Domain, "sqrt", x, std::nullopt,
                           DoubleFromBits(kSqrtDomainNaNBits));
  }
  return SquareRoot(Extended{x});
}

QUEMBREL_CALC_NAMESPACE_END
