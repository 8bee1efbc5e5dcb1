// A form: a top-level window built from its stored layout.
//
// Building (in the constructor): the layout text is read, the form's own
// properties applied, the controls created in stored order with their
// properties, click handlers bound by name through the form class's published
// methods; then every control sizes itself, and the form scales when the
// window font measures otherwise than at the layout's 96 pixels per inch (see
// ScaleControls). A layout that cannot be read raises an Exception. The
// classes a layout may name are the rows of control_classes.cpp's table.
// Building lives in form_building.cpp, running in form.cpp.
//
// Published fields are filled by BindPublishedFields, which the derived
// constructor calls: the fields belong to the derived object and exist only
// once its own construction has begun.
//
// Behaviour of the window: a dialog frame (no resizing, no minimise or
// maximise button) at its stored position; Tab and Shift+Tab run through the
// tab stops in tab order, wrapping; on first activation the first tab stop
// takes the focus with its text selected; Esc, Enter and F1 do nothing of
// their own; closing the main form terminates the application.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/layout_reader.h"

namespace quembrel {

class TForm;
class TFormWindow;

struct TPublishedField {
  std::string name;
  // Stores the control (null: none of that name) into the field; false when
  // its class does not fit.
  std::function<bool(TForm& form, TControl* control)> assign;
};

struct TPublishedMethod {
  std::string name;
  std::function<void(TForm& form, TObject* sender)> call;
};

// For screen readers (see accessibility.h): the caption that names a control
// without one, as a label names the edit of its row.
struct TAccessibleCaption {
  std::string caption;
  std::string control;
};

// The text a button's glyph shows, which names the button.
struct TGlyphText {
  std::string control;
  std::string text;
};

// What the library knows of a form class: its name, its layout, its
// published fields and methods in declaration order, and what names its
// controls for screen readers.
struct TFormClass {
  std::string class_name;
  // The program resource that holds the layout, e.g. ":/ui/Brundavel.dfm".
  std::string layout_resource;
  std::vector<TPublishedField> fields;
  std::vector<TPublishedMethod> methods;
  std::vector<TAccessibleCaption> captions = {};
  std::vector<TGlyphText> glyph_texts = {};
};

template <class Form, class Control>
TPublishedField PublishedField(std::string name, Control* Form::*field) {
  return {std::move(name), [field](TForm& form, TControl* control) {
            auto* typed = dynamic_cast<Control*>(control);
            if (control != nullptr && typed == nullptr) return false;
            static_cast<Form&>(form).*field = typed;
            return true;
          }};
}

template <class Form>
TPublishedMethod PublishedMethod(std::string name, void (Form::*method)(TObject*)) {
  return {std::move(name),
          [method](TForm& form, TObject* sender) { (static_cast<Form&>(form).*method)(sender); }};
}

// Where a form's layout text comes from: by default the program resource its
// class names. Tests may point it elsewhere; the source may throw.
using TLayoutSource = std::function<std::string(const TFormClass& form_class)>;
// Installs a source (an empty function: the default) and returns the previous one.
TLayoutSource SetLayoutSource(TLayoutSource source);

class TForm : public TComponent {
 public:
  TForm(TComponent* owner, const TFormClass& form_class);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const TFormClass& FormClass() const { return form_class_; }
  TComponent* Owner() const { return owner_; }
  // The back end's top-level window.
  TFormWindow& Window() const { return *window_; }

  std::string Caption() const;
  TColor Color() const { return color_; }
  const TFont& Font() const { return font_; }
  bool ShowHint() const { return show_hint_; }
  int ClientWidth() const;
  int ClientHeight() const;
  int StoredPixelsPerInch() const { return pixels_per_inch_; }
  int StoredTextHeight() const { return text_height_; }

  // Controls in creation (stored) order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  TControl* FindControl(std::string_view name) const;
  // The windowed controls in tab order.
  std::vector<TControl*> TabOrderList() const;
  // The control that has (or will get on activation) the focus.
  TControl* ActiveControl() const;

  // Moves the focus from current to the next (or previous) control in tab
  // order, wrapping; with check_tab_stop only tab stops are considered.
  void SelectNext(TControl* current, bool forward, bool check_tab_stop);

  // Scales the client size and every control's edges and own font by m / d.
  void ScaleControls(int m, int d);
  // The m / d that building applied; 1 / 1 when nothing was scaled.
  int ScaleNumerator() const { return scale_m_; }
  int ScaleDenominator() const { return scale_d_; }

  // From the back end's window: it was activated, or asked to close (false:
  // it stays, the application ends instead).
  void Activated();
  bool CloseRequested();

 protected:
  // Fills the published fields of the derived class by control name.
  void BindPublishedFields();

 private:
  void ReadLayout();
  void ReadFormProperty(const LayoutProperty& property);
  void CreateControl(const LayoutObject& object);
  void BindEvent(TControl& control, const LayoutProperty& property);
  void ScaleToScreen();
  void FocusFirstControl();

  const TFormClass& form_class_;
  TComponent* owner_;
  std::unique_ptr<TFormWindow> window_;
  std::string source_;
  std::vector<TControl*> controls_;
  TColor color_ = clBtnFace;
  TFont font_;
  bool show_hint_ = false;
  int pixels_per_inch_ = 96;
  int text_height_ = 13;
  int scale_m_ = 1;
  int scale_d_ = 1;
  bool activated_once_ = false;
};

}  // namespace quembrel
