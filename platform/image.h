// A picture control: draws its picture at natural size from its top-left
// corner, neither stretched nor centred; the rest of its rectangle is not
// painted and shows what lies beneath.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/control.h"

namespace quembrel {

class TImage : public QWidget, public TControl {
  Q_OBJECT

 public:
  explicit TImage(TForm& form);

  const QPixmap& Picture() const { return picture_; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace quembrel
