// A push button that draws a glyph on the button face and no text.
//
// - The glyph's bottom-left pixel gives its transparent colour: glyph pixels
//   of that colour are not drawn and the face shows through.
// - The glyph is centred on the face: (face width - glyph width + 1) / 2 from
//   the face's left, likewise from its top; the face is the button less its
//   1-pixel frame. While pressed it moves 1 pixel right and 1 down and the face
//   is drawn flat with a shadow-coloured outline.
// - Focused: a 1-pixel frame in the window-frame colour and a dotted focus
//   rectangle 4 pixels inside the edge.
// - Space (on release) and Enter (at once) press it; the arrows move the focus
//   to the previous or next control in tab order.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "platform/control.h"

namespace quembrel {

class TBitBtn : public QAbstractButton, public TControl {
  Q_OBJECT

 public:
  explicit TBitBtn(TForm& form);

  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  bool HasOnClick() const { return static_cast<bool>(on_click_); }
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QImage& image);
  // Where the glyph's top-left pixel lands when not pressed.
  QPoint GlyphOrigin() const;

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked();

  QPixmap glyph_;
  TNotifyEvent on_click_;
};

}  // namespace quembrel
