// The math-error report of the run-time library, and its square root.
//
// A math function whose argument lies outside its domain does not throw: it
// calls MathErrorReport with a proposed return value. The report asks the
// math-error handler whether it takes care of the error. If not, it formats
// "%s: %s error" (function name, kind name; no period), sets errno and shows
// the text in the math-error box, then returns the (possibly changed) value:
//
//   kind          default handler                 box   errno
//   1 DOMAIN      not handled                     yes   33 (EDOM)
//   2 SING        not handled                     yes   34 (ERANGE)
//   3 OVERFLOW    not handled                     yes   34 (ERANGE)
//   4 UNDERFLOW   handled, return value 0.0       no    unchanged
//   5 TLOSS       handled, return value kept      no    unchanged
//   6 PLOSS       not handled                     yes   33 (EDOM)
//
// The box is a hook: the window installs one that shows a modal message box;
// until then the text goes to standard error, one line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

enum class MathErrorKind : int { Domain = 1, Sing, Overflow, Underflow, TLoss, PLoss };

// "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS".
std::string_view MathErrorKindName(MathErrorKind kind);

struct MathErrorRecord {
  MathErrorKind kind;
  std::string name;   // the math function, e.g. "sqrt"
  double arg1 = 0.0;  // 0.0 when the function gives none
  double arg2 = 0.0;
  double retval = 0.0;  // what the function will return; the handler may change it
};

// Returns non-zero when it has taken care of the error.
using MathErrorHandler = int (*)(MathErrorRecord& record);
int DefaultMathErrorHandler(MathErrorRecord& record);
// Installs a handler (nullptr: the default one) and returns the previous one.
MathErrorHandler SetMathErrorHandler(MathErrorHandler handler);

// Shows the text of an unhandled math error. The hook receives the text and
// the caption, which is the executable's file name.
using MathErrorBox = std::function<void(const std::string& text, const std::string& caption)>;
// Installs the box (an empty function: standard error) and returns the previous one.
MathErrorBox SetMathErrorBox(MathErrorBox box);

// Installs a box for the lifetime of the object, then puts the previous one
// back: for a tool's run, a test or a fuzz input.
class MathErrorBoxScope {
 public:
  explicit MathErrorBoxScope(MathErrorBox box) : previous_(SetMathErrorBox(std::move(box))) {}
  ~MathErrorBoxScope() { SetMathErrorBox(std::move(previous_)); }
  MathErrorBoxScope(const MathErrorBoxScope&) = delete;
  MathErrorBoxScope& operator=(const MathErrorBoxScope&) = delete;

 private:
  MathErrorBox previous_;
};

// The caption of the math-error box: the file name the executable was started
// under (argv[0]), extension included, without its directory; on Windows the
// module's file name ("quembrel-calc.exe").
std::string ExecutableFileName();
// The last path component, after the last '/' ("a/b/quembrel" -> "quembrel").
std::string FileNameOfPath(std::string_view path);

double MathErrorReport(MathErrorKind kind, std::string_view function_name,
                       std::optional<double> arg1, std::optional<double> arg2, double retval);

// The run-time library's square root: a double in, an Extended out.
//   x > 0          the root of x rounded once to Extended (not to double)
//   x = +0 or -0   x unchanged
//   x < 0          DOMAIN report with the quiet NaN 7FF8002000000000 as proposed value
//   NaN            returned unchanged, +inf gives +inf
Extended sqrt(double x);

inline constexpr std::uint64_t kSqrtDomainNaNBits = 0x7FF8002000000000;

QUEMBREL_CALC_NAMESPACE_END
