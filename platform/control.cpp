/*
 * Keeps a control's stored values and settles which of them count: each Effective getter returns
 * the control's own value or the form's, as its parent flag says. ReadProperty takes one layout
 * property per call, and reading an own colour, font or ShowHint clears the matching flag.
 * Whatever touches the font ends in FontChanged, which updates the native control and re-measures.
 * During building the order is properties, then Loaded, then ChangeScale if the form scales.
 */
#include "platform/control.h"

#include <algorithm>
#include <limits>

#include "platform/form.h"

namespace quembrel {

TControl::TControl(TForm& form) : form_(form) {}

void TControl::ArrowKeyPressed(bool forward) { form_.SelectNext(this, forward, false); }

TColor TControl::EffectiveColor() const { return parent_color_ ? form_.Color() : color_; }

const TFont& TControl::EffectiveFont() const { return parent_font_ ? form_.Font() : font_; }

bool TControl::EffectiveShowHint() const {
  return parent_show_hint_ ? form_.ShowHint() : show_hint_;
}

bool ReadFontProperty(TFont& font, const LayoutProperty& property, std::string_view source) {
  const std::string& name = property.name;
  if (name == "Font.Name") {
    font.name = LayoutString(property, source);
  } else if (name == "Font.Height") {
    font.height = static_cast<int>(LayoutInt(property, source));
    if (font.height == 0) ThrowLayoutError(source, property.line, "Font.Height: 0 is no height");
  } else if (name == "Font.Charset") {
    font.charset = LayoutIdentName(property, source);
  } else if (name == "Font.Color") {
    const auto color = ColorFromIdent(LayoutIdentName(property, source));
    if (!color) ThrowLayoutError(source, property.line, "Font.Color: unknown colour");
    font.color = *color;
  } else if (name == "Font.Style") {
    // The set is collected apart and assigned whole, so it replaces the earlier style instead of
    // adding to it, and an unknown item throws before the font's style changes.
    TFontStyles style;
    for (const std::string& item : LayoutSetItems(property, source)) {
      if (item == "fsBold") {
        style.bold = true;
      } else if (item == "fsItalic") {
        style.italic = true;
      } else if (item == "fsUnderline") {
        style.underline = true;
      } else if (item == "fsStrikeOut") {
        style.strike_out = true;
      } else {
        ThrowLayoutError(source, property.line, "Font.Style: unknown style '" + item + "'");
      }
    }
    font.style = style;
  } else {
    return false;
  }
  return true;
}

void TControl::ReadProperty(const LayoutProperty& property, std::string_view source) {
  const std::string& name = property.name;
  auto int_value = [&] { return static_cast<int>(LayoutInt(property, source)); };
  if (name == "Left") {
    // The other three bounds are read back from the native control, so each of the four properties
    // can arrive on its own.
    SetBounds(int_value(), Top(), Width(), Height());
  } else if (name == "Top") {
    SetBounds(Left(), int_value(), Width(), Height());
  } else if (name == "Width") {
    SetBounds(Left(), Top(), int_value(), Height());
  } else if (name == "Height") {
    SetBounds(Left(), Top(), Width(), int_value());
  } else if (name == "Color") {
    const auto color = ColorFromIdent(LayoutIdentName(property, source));
    if (!color) ThrowLayoutError(source, property.line, "Color: unknown colour");
    color_ = *color;
    parent_color_ = false;
    Invalidate();
  } else if (name == "ParentColor") {
    parent_color_ = LayoutBool(property, source);
    Invalidate();
  } else if (ReadFontProperty(font_, property, source)) {
    parent_font_ = false;
    FontChanged();
  } else if (name == "ParentFont") {
    // Only the flag changes here; font_ keeps what was read into it, ready for use if the flag is
    // cleared again.
    parent_font_ = LayoutBool(property, source);
    FontChanged();
  } else if (name == "Hint") {
    hint_ = LayoutString(property, source);
  } else if (name == "ShowHint") {
    show_hint_ = LayoutBool(property, source);
    parent_show_hint_ = false;
  } else if (name == "ParentShowHint") {
    parent_show_hint_ = LayoutBool(property, source);
  } else if (name == "Cursor") {
    const auto cursor = CursorFromIdent(LayoutIdentName(property, source));
    if (!cursor) ThrowLayoutError(source, property.line, "Cursor: unknown cursor");
    cursor_ = *cursor;
    ApplyCursor();
  } else if (name == "TabOrder") {
    tab_order_ = int_value();
  } else if (name == "TabStop") {
    tab_stop_ = LayoutBool(property, source);
  } else if (name == "AutoSize") {
    auto_size_ = LayoutBool(property, source);
  } else {
    ThrowLayoutError(source, property.line, "unknown property '" + name + "'");
  }
}

// Pushes the font to the native control even when the layout names none, and lets an auto-sized
// control measure itself with all its properties in place.
void TControl::Loaded() { FontChanged(); }

// Scales the edges, not the extents, so controls that touch still touch afterwards. At 5 / 4, Left
// 8 and Width 12 give edges 10 and 25, hence a width of 15, and a neighbour starting at 20 also
// moves to 25.
void TControl::ChangeScale(int m, int d, int pixels_per_inch) {
  // Edges far out may scale to the limit of int; the extents between them
  // are taken in a wider type so they cannot overflow.
  const auto edge = [&](long long position) {
    return MulDiv(static_cast<int>(std::min<long long>(position, std::numeric_limits<int>::max())),
                  m, d);
  };
  const int left = edge(Left());
  const int top = edge(Top());
  const long long right = edge(static_cast<long long>(Left()) + Width());
  const long long bottom = edge(static_cast<long long>(Top()) + Height());
  const auto extent = [](long long length) {
    // With a far negative left edge the distance can exceed int: from -2000000000 to 2000000000 it
    // is 4000000000, which is cut to the largest int.
    return static_cast<int>(std::min<long long>(length, std::numeric_limits<int>::max()));
  };
  SetBounds(left, top, extent(right - left), extent(bottom - top));
  // An inherited font is left alone because the form scales its own. The bounds are set first, so
  // an auto-sized control adjusts from its scaled position.
  if (!parent_font_) font_.SetSize(MulDiv(font_.Size(pixels_per_inch), m, d), pixels_per_inch);
  FontChanged();
}

void TControl::ParentChanged() {
  if (parent_font_) FontChanged();
  Invalidate();
}

// The font goes in before AdjustSize, which would otherwise measure with the old one.
void TControl::FontChanged() {
  ApplyFont();
  if (auto_size_) AdjustSize();
  Invalidate();
}

}  // namespace quembrel
