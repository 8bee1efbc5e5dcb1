// The chart's choices: what it shows (L1, C1 and Ff against an input, or the
// filter's gain against frequency), the input to sweep and its range. By default the range
// follows the design, from the input's value ÷ 4 to × 4 on a logarithmic
// axis, and the bounds are only shown; unticking "around the design" lets the
// user type them.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "design/model/si_design.h"
#include "design/sweep/sweep.h"
#include "designer/value_field.h"

class QCheckBox;
class QComboBox;

namespace quembrel::designer {

struct SweepChoice {
  design::Input input = design::Input::kFc;
  bool around_design = true;
  QString from, to;  // as typed; used when not around the design
  bool logarithmic = true;
  bool gain_view = false;  // the filter's gain against frequency in place of the sweep
};

class SweepControls : public QWidget {
  Q_OBJECT

 public:
  explicit SweepControls(QWidget* parent = nullptr);

  SweepChoice Choice() const;
  void SetChoice(const SweepChoice& choice);
  // The range the design session resolved: around the design, the bound
  // fields show it; none leaves them showing none.
  void ShowRange(const std::optional<design::Sweep>& sweep);
  // No design, so no range around it: the bound fields show none.
  void ShowNoRange();

  bool GainView() const;
  QComboBox* ViewBox() const { return view_; }
  QComboBox* InputBox() const { return input_; }
  ValueField* FromEdit() const { return from_; }
  ValueField* ToEdit() const { return to_; }
  QCheckBox* AroundBox() const { return around_; }
  QCheckBox* LogarithmicBox() const { return logarithmic_; }

 signals:
  void Changed();

 private:
  void UpdateEditable();

  QComboBox* view_ = nullptr;
  QComboBox* input_ = nullptr;
  QCheckBox* around_ = nullptr;
  ValueField* from_ = nullptr;
  ValueField* to_ = nullptr;
  QCheckBox* logarithmic_ = nullptr;
};

}  // namespace quembrel::designer
