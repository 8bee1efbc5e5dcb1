// The Qt label (see platform/label.h for what it does).
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "platform/label.h"
#include "platform/qt/qt_control.h"

namespace quembrel {

class LabelWidget : public QtControl<QWidget, TLabel> {
  Q_OBJECT

 public:
  explicit LabelWidget(TForm& form) : QtControl(form) {}

  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;
  QString CaptionText() const { return caption_; }

 protected:
  // Measures with the widget's current font, so a new font must be applied before this runs.
  void AdjustSize() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Change it through SetCaption: a direct write would skip the resize, repaint and accessibility
  // event.
  QString caption_;
};

}  // namespace quembrel
