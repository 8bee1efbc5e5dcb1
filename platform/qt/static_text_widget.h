// The Qt static text (see platform/static_text.h for what it does).
#pragma once

#include <QRect>
#include <QWidget>

#include "platform/qt/qt_control.h"
#include "platform/static_text.h"

namespace quembrel {

class StaticTextWidget : public QtControl<QWidget, TStaticText> {
  Q_OBJECT

 public:
  explicit StaticTextWidget(TForm& form);

  Qt::Alignment Alignment() const;
  // The area inside border and bevel, where the caption is drawn.
  QRect InnerRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quembrel
