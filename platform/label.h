// A label: fills its rectangle with its colour and draws its caption on one
// line at the top left. With AutoSize (the default) it takes the size of its
// caption in its own font, an empty caption measuring as one blank; a label
// without AutoSize keeps its stored size, so a 2-pixel one shows only colour.
#pragma once

#include <QWidget>
#include <string>

#include "platform/control.h"

namespace quembrel {

class TLabel : public QWidget, public TControl {
  Q_OBJECT

 public:
  explicit TLabel(TForm& form);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  QString CaptionText() const { return caption_; }

  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  void AdjustSize() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace quembrel
