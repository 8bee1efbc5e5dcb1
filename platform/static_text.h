// A static text with a window of its own: from the outside in, an optional
// 1-pixel border, an optional 2-pixel soft bevel, and the inner area filled
// with its colour, the caption on one line at the top, aligned as stored.
// It is no tab stop, but the arrow keys on a neighbour can give it the focus,
// which it does not show.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

namespace quembrel {

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

class TStaticText : public TControl {
 public:
  explicit TStaticText(TForm& form) : TControl(form) {}

  const std::string& Caption() const { return caption_; }
  TAlignment TextAlignment() const { return alignment_; }
  bool HasBorder() const { return single_border_; }
  bool HasSoftRaisedBevel() const { return bevel_; }
  // Pixels from each edge to the area inside border and bevel.
  int Inset() const { return (single_border_ ? 1 : 0) + (bevel_ ? 2 : 0); }

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 private:
  std::string caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool single_border_ = false;
  bool bevel_ = false;
  std::string bevel_kind_ = "bkNone";
};

}  // namespace quembrel
