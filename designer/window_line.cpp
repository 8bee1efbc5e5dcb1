#include "designer/window_line.h"

#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/math_error.h"

namespace quembrel::designer {
namespace {

// The window shows a square root's domain error in a box; here its "NAN" says
// enough, so the box is silenced for the one call and then put back.
class SilentMathErrorBox {
 public:
  SilentMathErrorBox()
      : previous_(SetMathErrorBox([](const std::string&, const std::string&) {})) {}
  ~SilentMathErrorBox() { SetMathErrorBox(std::move(previous_)); }
  SilentMathErrorBox(const SilentMathErrorBox&) = delete;
  SilentMathErrorBox& operator=(const SilentMathErrorBox&) = delete;

 private:
  MathErrorBox previous_;
};

}  // namespace

std::string WindowLine(const std::array<std::string_view, 6>& texts) {
  const std::string prefix = "Quembrel window: ";
  try {
    SilentMathErrorBox silent;
    const FilterResultTexts r = Calculate(texts);
    return prefix + r[0] + " Om, " + r[1] + " uH, " + r[2] + " uF, " + r[3] + " kHz";
  } catch (const Exception& e) {
    return prefix + e.Message();
  }
}

}  // namespace quembrel::designer
