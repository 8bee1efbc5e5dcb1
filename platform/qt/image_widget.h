// The Qt picture control (see platform/image.h for what it does).
#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/image.h"
#include "platform/qt/qt_control.h"

namespace quembrel {

class ImageWidget : public QtControl<QWidget, TImage> {
  Q_OBJECT

 public:
  explicit ImageWidget(TForm& form) : QtControl(form) {}

  const QPixmap& Picture() const { return picture_; }

 protected:
  void ReadPicture(const LayoutProperty& property, std::string_view source) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace quembrel
