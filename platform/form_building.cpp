// Building a form from its stored layout: reading the layout text, the form's
// own properties, the controls and their handlers, and scaling to the screen.
// What the built window does when it runs is in form.cpp.
#include <algorithm>
#include <mutex>

#include "calc/exceptions.h"
#include "platform/bit_btn.h"
#include "platform/control_classes.h"
#include "platform/form.h"
#include "platform/form_window.h"

namespace quembrel {
namespace {

std::mutex g_source_mutex;
TLayoutSource g_layout_source;

std::string LayoutText(const TFormClass& form_class) {
  TLayoutSource source;
  {
    // The source is copied under the lock but called after its release, so a source may itself
    // call SetLayoutSource without deadlock.
    std::lock_guard lock(g_source_mutex);
    source = g_layout_source;
  }
  return source ? source(form_class)
                : ReadLayoutResource(form_class.layout_resource, form_class.class_name);
}

}  // namespace

TLayoutSource SetLayoutSource(TLayoutSource source) {
  std::lock_guard lock(g_source_mutex);
  TLayoutSource previous = std::move(g_layout_source);
  g_layout_source = std::move(source);
  return previous;
}

// The window is created while the members declared after window_, colour and font among them, are
// not yet initialised. The colour is therefore handed over in the body, once it has its default.
TForm::TForm(TComponent* owner, const TFormClass& form_class)
    : form_class_(form_class), owner_(owner), window_(CreateFormWindow(*this)) {
  window_->SetColor(color_);
  ReadLayout();
}

// Members are destroyed in reverse order of declaration, so without the reset controls_ and font_
// would be gone before the window.
TForm::~TForm() {
  // The native controls go with the window, while the form is still whole.
  window_.reset();
}

// The order matters: source_ comes first because the error messages quote it, and the form's own
// properties precede the controls, which may inherit its font and colour. Loaded waits until all
// controls exist, and scaling follows it because it works on the sizes the controls have settled
// on.
void TForm::ReadLayout() {
  source_ = form_class_.layout_resource;
  const std::string text = LayoutText(form_class_);
  const LayoutObject root = ParseLayout(text, source_);
  if (root.class_name != form_class_.class_name) {
    ThrowLayoutError(
        source_, root.line,
        "the layout is of class " + root.class_name + ", not " + form_class_.class_name);
  }
  SetName(root.name);
  for (const LayoutProperty& property : root.properties) ReadFormProperty(property);
  for (const LayoutObject& child : root.children) CreateControl(child);
  for (TControl* control : controls_) control->Loaded();
  ScaleToScreen();
  window_->Built();
}

void TForm::ReadFormProperty(const LayoutProperty& property) {
  const std::string& name = property.name;
  auto int_value = [&] { return static_cast<int>(LayoutInt(property, source_)); };
  if (name == "Left") {
    window_->Move(int_value(), window_->Top());
  } else if (name == "Top") {
    window_->Move(window_->Left(), int_value());
  } else if (name == "ClientWidth") {
    window_->SetClientSize(int_value(), window_->ClientHeight());
  } else if (name == "ClientHeight") {
    window_->SetClientSize(window_->ClientWidth(), int_value());
  } else if (name == "Caption") {
    window_->SetCaption(LayoutString(property, source_));
  } else if (name == "BorderStyle") {
    if (LayoutIdentName(property, source_) != "bsDialog")
      ThrowLayoutError(source_, property.line, "BorderStyle: only bsDialog is supported");
  } else if (name == "Color") {
    const auto color = ColorFromIdent(LayoutIdentName(property, source_));
    if (!color) ThrowLayoutError(source_, property.line, "Color: unknown colour");
    color_ = *color;
    window_->SetColor(color_);
  } else if (name.starts_with("Font.")) {
    // Read into a copy, so a property that is unknown or fails to parse leaves the form's font as
    // it was.
    TFont font = font_;
    if (!ReadFontProperty(font, property, source_))
      ThrowLayoutError(source_, property.line, "unknown property '" + name + "'");
    font_ = font;
    window_->SetFont(font_);
  } else if (name == "Icon.Data") {
    window_->ReadIcon(property, source_);
  } else if (name == "ShowHint") {
    show_hint_ = LayoutBool(property, source_);
  } else if (name == "OldCreateOrder") {
    LayoutBool(property, source_);  // the form handles no creation events either way
  } else if (name == "PixelsPerInch") {
    pixels_per_inch_ = int_value();
    // ScaleToScreen divides by this value, so zero must not get through.
    if (pixels_per_inch_ <= 0)
      ThrowLayoutError(source_, property.line, "PixelsPerInch: must be positive");
  } else if (name == "TextHeight") {
    text_height_ = int_value();
  } else {
    ThrowLayoutError(source_, property.line, "unknown property '" + name + "'");
  }
}

void TForm::CreateControl(const LayoutObject& object) {
  if (!object.children.empty())
    ThrowLayoutError(source_, object.children.front().line,
                     object.class_name + " cannot hold other controls");
  // Names must be unique because FindControl returns the first match; BindPublishedFields could
  // not reach a second control of the same name.
  if (FindControl(object.name) != nullptr)
    ThrowLayoutError(source_, object.line, "a second control named " + object.name);
  TControl* control = CreateControlOfClass(object.class_name, *this);
  if (control == nullptr)
    ThrowLayoutError(source_, object.line, "unknown class " + object.class_name);
  control->SetName(object.name);
  // Adopted before its properties are read, so a property that throws does not leave the control
  // without an owner.
  window_->Adopt(*control);  // the form owns it from here on
  controls_.push_back(control);
  for (const LayoutProperty& property : object.properties) {
    // The prefix alone decides: a name starting with "On" goes to BindEvent and never reaches the
    // control's ReadProperty.
    if (property.name.starts_with("On")) {
      BindEvent(*control, property);
    } else {
      control->ReadProperty(property, source_);
    }
  }
}

// Looks the method up by exact name in the form class's table, then accepts only OnClick on a
// TBitBtn. A missing method is reported before an unsuitable event.
void TForm::BindEvent(TControl& control, const LayoutProperty& property) {
  const std::string& method_name = LayoutIdentName(property, source_);
  const auto method =
      std::find_if(form_class_.methods.begin(), form_class_.methods.end(),
                   [&](const TPublishedMethod& m) { return m.name == method_name; });
  if (method == form_class_.methods.end())
    ThrowLayoutError(
        source_, property.line,
        property.name + ": " + form_class_.class_name + " has no method " + method_name);
  auto* button = dynamic_cast<TBitBtn*>(&control);
  if (property.name != "OnClick" || button == nullptr)
    ThrowLayoutError(source_, property.line, "unknown event '" + property.name + "'");
  // The callable is copied into the handler, while the form is captured by pointer. That holds
  // because the destructor drops the window, and the buttons with it, before the rest of the form.
  button->SetOnClick([this, call = method->call](TObject* sender) { call(*this, sender); });
}

// Uses the names set in CreateControl, so it must run after the layout has been read. Only a
// control of the wrong class makes assign return false.
void TForm::BindPublishedFields() {
  for (const TPublishedField& field : form_class_.fields) {
    // A field without a control of its name stays null.
    if (!field.assign(*this, FindControl(field.name))) {
      throw Exception("Cannot read the layout '" + source_ + "': control " + field.name +
                      " does not fit the class of its field in " + form_class_.class_name);
    }
  }
}

// Adapts the form in two steps: the font height follows the resolution, then the controls follow
// the measured text. From 96 to 120 pixels per inch a height of -12 becomes -15; if the text then
// measures 16 where the stored font measures 13, everything scales by 16 / 13, not by 120 / 96.
void TForm::ScaleToScreen() {
  const int screen_ppi = window_->ScreenPixelsPerInch();
  const TFont stored = font_;
  if (screen_ppi != pixels_per_inch_) {
    font_.height = MulDiv(font_.height, screen_ppi, pixels_per_inch_);
    window_->SetFont(font_);
    // Controls that inherit the font must take the new one here, as ScaleControls may not run at
    // all.
    for (TControl* control : controls_) control->ParentChanged();
  }
  // The base is what the substitute face measures at the stored height, so a
  // machine at the design resolution keeps the stored size exactly.
  const int measured = window_->TextHeight(font_);
  const int base = window_->TextHeight(stored);
  if (measured != base) ScaleControls(measured, base);
}

void TForm::ScaleControls(int m, int d) {
  // Equal values would change nothing, and a zero d would be a division by zero.
  if (m == d || d == 0) return;
  const int ppi = window_->ScreenPixelsPerInch();
  for (TControl* control : controls_) control->ChangeScale(m, d, ppi);
  window_->SetClientSize(MulDiv(window_->ClientWidth(), m, d),
                         MulDiv(window_->ClientHeight(), m, d));
  window_->FixSize();
  // Record the overall factor across repeated scaling.
  scale_m_ *= m;
  // The factors are multiplied without being reduced: scaling by 5 / 4 twice records 25 / 16.
  scale_d_ *= d;
}

}  // namespace quembrel
