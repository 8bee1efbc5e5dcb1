// The Qt glyph button (see platform/bit_btn.h for what it does).
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "platform/bit_btn.h"
#include "platform/qt/qt_control.h"

namespace quembrel {

class BitBtnWidget : public QtControl<QAbstractButton, TBitBtn> {
  Q_OBJECT

 public:
  explicit BitBtnWidget(TForm& form);

  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QImage& image);
  // Where the glyph's top-left pixel lands when not pressed.
  QPoint GlyphOrigin() const;

 protected:
  void ReadGlyph(const LayoutProperty& property, std::string_view source) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap glyph_;
};

}  // namespace quembrel
