// Building a form from its stored layout: reading the layout text, the form's
// own properties, the controls and their handlers, and scaling to the screen.
// What the built window does when it runs is in form.cpp.
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <algorithm>
#include <mutex>

#include "calc/exceptions.h"
#include "platform/accessibility.h"
#include "platform/bit_btn.h"
#include "platform/control_classes.h"
#include "platform/form.h"

namespace quembrel {
namespace {

// Guards g_layout_source, which is read in LayoutText and replaced in SetLayoutSource.
std::mutex g_source_mutex;
TLayoutSource g_layout_source;

std::string ReadLayoutResource(const TFormClass& form_class) {
  QFile file(form_class.layout_resource);
  if (!file.open(QIODevice::ReadOnly)) {
    throw Exception("Cannot read the layout '" + form_class.layout_resource.toStdString() +
                    "' of " + form_class.class_name + ": " + file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string LayoutText(const TFormClass& form_class) {
  TLayoutSource source;
  {
    // The source is copied under the lock but called after its release, so a source that is slow,
    // throws or calls SetLayoutSource itself cannot block or deadlock on the mutex.
    std::lock_guard lock(g_source_mutex);
    source = g_layout_source;
  }
  return source ? source(form_class) : ReadLayoutResource(form_class);
}

}  // namespace

TLayoutSource SetLayoutSource(TLayoutSource source) {
  std::lock_guard lock(g_source_mutex);
  // A moved-from function has an unspecified state, so the new source is assigned before the lock
  // is released.
  TLayoutSource previous = std::move(g_layout_source);
  g_layout_source = std::move(source);
  return previous;
}

TForm::TForm(TComponent* owner, const TFormClass& form_class)
    : QWidget(nullptr), form_class_(form_class), owner_(owner) {
  // A dialog frame: caption bar with system menu and close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  // Applies the default clBtnFace first, because a layout without a Color property would not reach
  // ApplyColor again.
  ApplyColor();
  ReadLayout();
}

TForm::~TForm() = default;

// The order matters. The form's properties come first, since ScaleToScreen needs the stored font
// and resolution; the controls must exist before it too, because it scales them. An exception at
// any step leaves the constructor, and the QWidget base then deletes the controls already parented
// to the form.
void TForm::ReadLayout() {
  source_ = form_class_.layout_resource.toStdString();
  const std::string text = LayoutText(form_class_);
  const LayoutObject root = ParseLayout(text, source_);
  // Checked before anything is applied, because handler names in the layout are looked up among
  // the methods of form_class_.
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
  // Windowed controls always lie above the ones drawn on the form itself.
  for (TControl* control : controls_)
    if (control->IsWindowed()) control->Widget().raise();
  // Fixes the size in every case; ScaleControls does so only when it really scales.
  setFixedSize(size());
  NameControls(*this);
}

void TForm::ReadFormProperty(const LayoutProperty& property) {
  const std::string& name = property.name;
  auto int_value = [&] { return static_cast<int>(LayoutInt(property, source_)); };
  if (name == "Left") {
    // Each of the four geometry properties changes one value and keeps the other as it stands, so
    // they may come in any order.
    move(int_value(), y());
  } else if (name == "Top") {
    move(x(), int_value());
  } else if (name == "ClientWidth") {
    resize(int_value(), height());
  } else if (name == "ClientHeight") {
    resize(width(), int_value());
  } else if (name == "Caption") {
    setWindowTitle(QString::fromStdString(LayoutString(property, source_)));
  } else if (name == "BorderStyle") {
    if (LayoutIdentName(property, source_) != "bsDialog")
      ThrowLayoutError(source_, property.line, "BorderStyle: only bsDialog is supported");
  } else if (name == "Color") {
    const auto color = ColorFromIdent(LayoutIdentName(property, source_));
    if (!color) ThrowLayoutError(source_, property.line, "Color: unknown colour");
    color_ = *color;
    ApplyColor();
  } else if (name.starts_with("Font.")) {
    // Works on a copy, so font_ changes only once the property has been accepted.
    TFont font = font_;
    if (!ReadFontProperty(font, property, source_))
      ThrowLayoutError(source_, property.line, "unknown property '" + name + "'");
    font_ = font;
    setFont(ToQFont(font_));
  } else if (name == "Icon.Data") {
    icon_ = QIcon(QPixmap::fromImage(LoadLayoutPicture(property, source_)));
  } else if (name == "ShowHint") {
    show_hint_ = LayoutBool(property, source_);
  } else if (name == "OldCreateOrder") {
    LayoutBool(property, source_);  // the form handles no creation events either way
  } else if (name == "PixelsPerInch") {
    pixels_per_inch_ = int_value();
    // ScaleToScreen divides by this value, and MulDiv requires a divisor other than zero.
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
  // FindControl returns the first match, so a second control of the same name could never be
  // reached by name or bound to a field.
  if (FindControl(object.name) != nullptr)
    ThrowLayoutError(source_, object.line, "a second control named " + object.name);
  TControl* control = CreateControlOfClass(object.class_name, *this);
  if (control == nullptr)
    ThrowLayoutError(source_, object.line, "unknown class " + object.class_name);
  control->Widget().setParent(this);  // the form owns it from here on
  control->SetName(object.name);
  control->Widget().setObjectName(QString::fromStdString(object.name));
  controls_.push_back(control);
  // The control already belongs to the form here, so an exception from one of its properties does
  // not leak it. Names that begin with "On" are taken as events and never reach ReadProperty.
  for (const LayoutProperty& property : object.properties) {
    if (property.name.starts_with("On")) {
      BindEvent(*control, property);
    } else {
      control->ReadProperty(property, source_);
    }
  }
}

// The method is looked up before the event is checked, so a line that is wrong in both reports the
// missing method. Only OnClick of a TBitBtn is accepted.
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
  // The handler holds its own copy of the call and a plain pointer to the form, which stays valid
  // because the button is the form's child and goes away with it.
  button->SetOnClick([this, call = method->call](TObject* sender) { call(*this, sender); });
}

void TForm::BindPublishedFields() {
  for (const TPublishedField& field : form_class_.fields) {
    // A field without a control of its name stays null.
    if (!field.assign(*this, FindControl(field.name))) {
      throw Exception("Cannot read the layout '" + source_ + "': control " + field.name +
                      " does not fit the class of its field in " + form_class_.class_name);
    }
  }
}

// Two steps: the font is converted to the screen's resolution, then the layout follows by the
// ratio of measured text heights, not by the ratio of resolutions. A height of -11 stored at 96
// becomes -17 at 144, since 16.5 rounds away from zero.
void TForm::ScaleToScreen() {
  const int screen_ppi = ScreenPixelsPerInch();
  // Kept before font_ is overwritten, because the base height below is measured from it.
  const TFont stored = font_;
  if (screen_ppi != pixels_per_inch_) {
    font_.height = MulDiv(font_.height, screen_ppi, pixels_per_inch_);
    setFont(ToQFont(font_));
    for (TControl* control : controls_) control->ParentChanged();
  }
  // The base is what the substitute face measures at the stored height, so a
  // machine at the design resolution keeps the stored size exactly.
  const int measured = TextHeight(font_);
  const int base = TextHeight(stored);
  // With heights of 16 and 13, for example, a client width of 300 becomes MulDiv(300, 16, 13) =
  // 369.
  if (measured != base) ScaleControls(measured, base);
}

void TForm::ScaleControls(int m, int d) {
  // Equal values would change nothing, and a zero divisor must not reach MulDiv.
  if (m == d || d == 0) return;
  const int ppi = ScreenPixelsPerInch();
  for (TControl* control : controls_) control->ChangeScale(m, d, ppi);
  // An earlier setFixedSize made the minimum and maximum equal, and resize is held within them, so
  // both limits are lifted first and set again afterwards.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(MulDiv(width(), m, d), MulDiv(height(), m, d));
  setFixedSize(size());
  // Record the overall factor across repeated scaling.
  scale_m_ *= m;
  scale_d_ *= d;
}

}  // namespace quembrel
