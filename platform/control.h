// What every control of a form holds: its stored bounds, colour, font, hint,
// cursor and tab order, read from the layout and applied to its native
// control.
//
// Each back end derives its own control from every class here (on Qt a
// widget and a TControl at once); TControl keeps the stored values (in layout
// pixels), the back end's control shows them and answers for its bounds and
// focus.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes.h"
#include "platform/graphics.h"
#include "platform/layout_reader.h"

namespace quembrel {

class TForm;

// Reads Font.Name, Font.Height, Font.Charset, Font.Color or Font.Style into
// font; false for any other property name.
bool ReadFontProperty(TFont& font, const LayoutProperty& property, std::string_view source);

class TControl : public TComponent {
 public:
  explicit TControl(TForm& form);
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TForm& Form() const { return form_; }

  // The bounds as the native control has them, in the form's client pixels.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A negative extent is taken as 0.
  virtual void SetBounds(int left, int top, int width, int height) = 0;

  TColor Color() const { return color_; }
  bool ParentColor() const { return parent_color_; }
  // The colour the control paints with: its own, or the form's.
  TColor EffectiveColor() const;

  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parent_font_; }
  // The font the control draws with: its own, or the form's.
  const TFont& EffectiveFont() const;

  const std::string& Hint() const { return hint_; }
  bool ShowHint() const { return show_hint_; }
  bool ParentShowHint() const { return parent_show_hint_; }
  // Whether resting the pointer on the control shows its hint.
  bool EffectiveShowHint() const;

  TCursor Cursor() const { return cursor_; }
  int TabOrder() const { return tab_order_; }
  bool TabStop() const { return tab_stop_; }
  bool AutoSize() const { return auto_size_; }

  // On a button or the static text, the arrows move the focus to the previous
  // (Left, Up: forward false) or next (Right, Down) control in tab order, tab
  // stops or not.
  void ArrowKeyPressed(bool forward);

  // Only windowed controls (edits, buttons, the static text) take the focus.
  virtual bool IsWindowed() const { return false; }
  // Whether it can take the focus now: shown and enabled.
  virtual bool CanFocus() const { return false; }
  enum class TFocusReason { kTab, kBacktab, kActivation };
  virtual void SetFocus(TFocusReason) {}

  // Layout reading: applies one stored property. Each class handles its own
  // and passes the rest on; an unknown name raises the reader's Exception.
  virtual void ReadProperty(const LayoutProperty& property, std::string_view source);
  // After the last property: sizes itself to its contents where it should.
  virtual void Loaded();
  // Scales bounds and an own font by m / d (form scaling).
  virtual void ChangeScale(int m, int d, int pixels_per_inch);
  // The form's font or colour changed: follows it where it inherits.
  virtual void ParentChanged();

 protected:
  // Called whenever the effective font changes: re-measure, redraw.
  virtual void FontChanged();
  virtual void AdjustSize() {}
  // The back end's part: the effective font into the native control, a
  // redraw, the cursor.
  virtual void ApplyFont() = 0;
  virtual void Invalidate() = 0;
  virtual void ApplyCursor() = 0;
  void SetAutoSizeFlag(bool auto_size) { auto_size_ = auto_size; }
  void SetTabStopFlag(bool tab_stop) { tab_stop_ = tab_stop; }
  // A class whose default colour is its own rather than the form's.
  void SetDefaultColor(TColor color) {
    color_ = color;
    parent_color_ = false;
  }

 private:
  TForm& form_;
  TColor color_ = clBtnFace;
  bool parent_color_ = true;
  TFont font_;
  bool parent_font_ = true;
  std::string hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  TCursor cursor_ = TCursor::crDefault;
  int tab_order_ = -1;
  bool tab_stop_ = false;
  bool auto_size_ = false;
};

}  // namespace quembrel
