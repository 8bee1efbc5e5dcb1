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

#include <string_view>

#include "platform/control.h"

namespace quembrel {

class TBitBtn : public TControl {
 public:
  explicit TBitBtn(TForm& form);

  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  bool HasOnClick() const { return static_cast<bool>(on_click_); }

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  // Runs the bound handler through Dispatch: nothing it throws goes further.
  void Clicked();
  // Loads Glyph.Data, the picture resource the layout names.
  virtual void ReadGlyph(const LayoutProperty& property, std::string_view source) = 0;

 private:
  TNotifyEvent on_click_;
};

}  // namespace quembrel
