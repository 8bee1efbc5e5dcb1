#include "design/session/window_line.h"

#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/math_error.h"

namespace quembrel::design {

std::string WindowLine(const std::array<std::string_view, 6>& texts) {
  const std::string prefix = "Quembrel window: ";
  try {
    // The window shows a square root's domain error in a box; here its "NAN"
    // says enough.
    MathErrorBoxScope silent([](const std::string&, const std::string&) {});
    const FilterResultTexts r = Calculate(texts);
    std::string line = prefix;
    for (std::size_t i = 0; i < r.size(); ++i)
      line.append(i > 0 ? ", " : "").append(r[i]).append(" ").append(kResultUnits[i]);
    return line;
  } catch (const Exception& e) {
    return prefix + e.Message();
  }
}

}  // namespace quembrel::design
