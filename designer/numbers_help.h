// The text of Help › About the Numbers (F1): what each input is, what the
// ideal rectifier gives, how the design and its ratings are found, and how
// the Quembrel window's own line differs.
#pragma once

#include <QString>

namespace quembrel::designer {

QString NumbersHelpHtml();

}  // namespace quembrel::designer
