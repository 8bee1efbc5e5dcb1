// One line of text that takes the width it is given and never asks for more:
// a text too long for it ends in "…" on screen, while a screen reader and
// the tooltip have it whole.
#pragma once

#include <QLabel>

namespace quembrel::designer {

class ElidedLine : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLine(QWidget* parent = nullptr);

  // tooltip says what the line is; when the text is cut short, the tooltip
  // starts with it whole.
  void SetText(const QString& text, const QString& tooltip = QString());
  const QString& FullText() const { return full_; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString full_;
  QString tooltip_;
};

}  // namespace quembrel::designer
