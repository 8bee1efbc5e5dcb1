/*
 * Shows a chart or the reason there is none, and keeps the accessible description in step with it.
 * New data or a resize leads to Relayout, which lays out the scene, words the summary and asks for
 * a repaint; painting then draws the stored scene without laying it out again. Whether data_ holds
 * a value decides between chart and reason throughout. The summary takes the decimal separator in
 * force at the last layout.
 */
#include "designer/chart_widget.h"

#include <QPainter>

#include "calc/decimal_separator.h"
#include "design/text/engineering_notation.h"
#include "designer/chart_painter.h"
#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

// A value for the summary: up to 4 significant digits, trailing zeros
// dropped ("25 Hz", "6.632 mH", "16.41 dB").
std::string Figure(double value, const std::string& unit, bool prefixed_unit, char separator) {
  std::string text = prefixed_unit && !unit.empty()
                         ? design::FormatEngineering(value, unit, 4, separator)
                         : design::FormatSignificant(value, 4, separator);
  if (!prefixed_unit && !unit.empty()) text += " " + unit;
  // The number ends at its exponent or at the space before the unit, and zeros are cut only
  // between the separator and there. "25.00 Hz" ends at 5; the cut moves back to 3, then drops the
  // bare separator too, giving "25 Hz". Without a separator the zeros count, so "100 Hz" stays.
  const std::size_t end = std::min(text.find_first_of("e "), text.size());
  const std::size_t point = text.find(separator);
  if (point == std::string::npos || point > end) return text;
  std::size_t cut = end;
  while (cut > point + 1 && text[cut - 1] == '0') --cut;
  if (cut == point + 1) --cut;
  return text.substr(0, cut) + text.substr(end);
}

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Chart of the design"));
  // The scene fills every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::SetData(design::ChartData data, std::vector<design::ChartGuide> guides,
                          const QString& mark_what) {
  data_ = std::move(data);
  guides_ = std::move(guides);
  reason_.clear();
  mark_what_ = mark_what;
  Relayout();
}

// The guides stay stored but have no effect, since SceneAt returns an empty scene without data.
void ChartWidget::Clear(const QString& reason) {
  data_.reset();
  reason_ = reason;
  scene_ = {};
  setAccessibleDescription(NoChartText());
  update();
}

QString ChartWidget::NoChartText() const {
  return reason_.isEmpty() ? tr("No chart") : tr("No chart: %1").arg(reason_);
}

// Reads the axis kind from scene_, so the scene for this data must be laid out first.
QString ChartWidget::SummaryOf(const design::ChartData& data) const {
  const char separator = DecimalSeparator();
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  QString summary =
      tr("%1, from %2 to %3, %4.")
          .arg(text(data.title),
               text(Figure(data.x.empty() ? 0 : data.x.front(), data.x_unit, true, separator)),
               text(Figure(data.x.empty() ? 0 : data.x.back(), data.x_unit, true, separator)),
               scene_.x.logarithmic ? tr("logarithmic") : tr("linear"));
  // Indexes the curves unchecked; both loops below leave out marks whose curve does not exist.
  const auto value_of = [&](const design::ChartMark& mark) {
    const design::ChartCurve& curve = data.curves[mark.curve];
    return tr("%1 = %2").arg(text(curve.name),
                             text(Figure(mark.y, curve.unit, curve.prefixed_unit, separator)));
  };
  const auto where = [&](double x) {
    return tr("%1 = %2").arg(text(data.x_name), text(Figure(x, data.x_unit, true, separator)));
  };
  QStringList values;
  bool one_x = true;
  for (const design::ChartMark& mark : data.marks) {
    if (mark.curve >= data.curves.size()) continue;
    // Compared exactly: marks share one "at" only when their x is the very same number.
    one_x = one_x && mark.x == data.marks.front().x;
    values << value_of(mark);
  }
  if (!values.isEmpty() && one_x) {
    summary += QLatin1Char(' ') +
               tr("%1 at %2: %3.")
                   .arg(mark_what_, where(data.marks.front().x), values.join(QStringLiteral(", ")));
  } else if (!values.isEmpty()) {
    // Marks at different places (each curve's own peak): each with its own.
    QStringList each;
    for (const design::ChartMark& mark : data.marks)
      if (mark.curve < data.curves.size())
        each << tr("%1 at %2").arg(value_of(mark), where(mark.x));
    summary += QLatin1Char(' ') + tr("%1: %2.").arg(mark_what_, each.join(QStringLiteral(", ")));
  }
  return EngineerUnits(summary, font());
}

// Leaves scene_ alone, so an export at another size does not disturb the screen.
design::ChartScene ChartWidget::SceneAt(double width, double height) const {
  if (!data_) return {};
  design::ChartScene scene = design::LayoutChart(*data_, width, height);
  design::AddGuides(scene, guides_);
  return scene;
}

void ChartWidget::Relayout() {
  // The scene comes before the summary, which reads it.
  scene_ = SceneAt(width(), height());
  const QString summary = data_ ? SummaryOf(*data_) : NoChartText();
  if (summary != accessibleDescription()) setAccessibleDescription(summary);
  update();
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The reason needs no layout; it is wrapped to the widget's size when painted.
  if (data_) Relayout();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (data_) {
    PaintChartScene(painter, scene_, font().family());
    return;
  }
  // Qt does not clear an opaque widget, so this branch has to fill the background itself.
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                   NoChartText());
}

}  // namespace quembrel::designer
