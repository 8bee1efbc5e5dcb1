#include "platform/form.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "calc/exceptions.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/bit_btn.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/static_text.h"

namespace quembrel {
namespace {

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
    std::lock_guard lock(g_source_mutex);
    source = g_layout_source;
  }
  return source ? source(form_class) : ReadLayoutResource(form_class);
}

TControl* MakeControl(const std::string& class_name, TForm& form) {
  if (class_name == "TLabel") return new TLabel(form);
  if (class_name == "TEdit") return new TEdit(form);
  if (class_name == "TBitBtn") return new TBitBtn(form);
  if (class_name == "TImage") return new TImage(form);
  if (class_name == "TStaticText") return new TStaticText(form);
  return nullptr;
}

}  // namespace

TLayoutSource SetLayoutSource(TLayoutSource source) {
  std::lock_guard lock(g_source_mutex);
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
  ApplyColor();
  ReadLayout();
}

TForm::~TForm() = default;

void TForm::ReadLayout() {
  source_ = form_class_.layout_resource.toStdString();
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
  // Windowed controls always lie above the ones drawn on the form itself.
  for (TControl* control : controls_)
    if (control->IsWindowed()) control->Widget().raise();
  setFixedSize(size());
  NameControls(*this);
}

void TForm::ReadFormProperty(const LayoutProperty& property) {
  const std::string& name = property.name;
  auto int_value = [&] { return static_cast<int>(LayoutInt(property, source_)); };
  if (name == "Left") {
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
  if (FindControl(object.name) != nullptr)
    ThrowLayoutError(source_, object.line, "a second control named " + object.name);
  TControl* control = MakeControl(object.class_name, *this);
  if (control == nullptr)
    ThrowLayoutError(source_, object.line, "unknown class " + object.class_name);
  control->Widget().setParent(this);  // the form owns it from here on
  control->SetName(object.name);
  control->Widget().setObjectName(QString::fromStdString(object.name));
  controls_.push_back(control);
  for (const LayoutProperty& property : object.properties) {
    if (property.name.starts_with("On")) {
      BindEvent(*control, property);
    } else {
      control->ReadProperty(property, source_);
    }
  }
}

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

void TForm::ScaleToScreen() {
  const int screen_ppi = ScreenPixelsPerInch();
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
  if (measured != base) ScaleControls(measured, base);
}

void TForm::ScaleControls(int m, int d) {
  if (m == d || d == 0) return;
  const int ppi = ScreenPixelsPerInch();
  for (TControl* control : controls_) control->ChangeScale(m, d, ppi);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(MulDiv(width(), m, d), MulDiv(height(), m, d));
  setFixedSize(size());
  // Record the overall factor across repeated scaling.
  scale_m_ *= m;
  scale_d_ *= d;
}

void TForm::ApplyColor() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color_));
  setPalette(pal);
}

TControl* TForm::FindControl(std::string_view name) const {
  for (TControl* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

std::vector<TControl*> TForm::TabOrderList() const {
  std::vector<TControl*> list;
  for (TControl* control : controls_)
    if (control->IsWindowed()) list.push_back(control);
  std::stable_sort(list.begin(), list.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return list;
}

TControl* TForm::ActiveControl() const {
  QWidget* focus = focusWidget();
  for (TControl* control : controls_)
    if (&control->Widget() == focus) return control;
  return nullptr;
}

void TForm::SelectNext(TControl* current, bool forward, bool check_tab_stop) {
  const std::vector<TControl*> list = TabOrderList();
  if (list.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  const auto found = std::find(list.begin(), list.end(), current);
  std::ptrdiff_t index = found == list.end() ? (forward ? -1 : n) : found - list.begin();
  for (std::ptrdiff_t step = 0; step < n; ++step) {
    index = ((forward ? index + 1 : index - 1) % n + n) % n;
    TControl* candidate = list[static_cast<std::size_t>(index)];
    if (candidate == current) return;
    if (check_tab_stop && !candidate->TabStop()) continue;
    if (!candidate->Widget().isVisible() || !candidate->Widget().isEnabled()) continue;
    candidate->Widget().setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return;
  }
}

bool TForm::focusNextPrevChild(bool next) {
  SelectNext(ActiveControl(), next, true);
  return true;
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 is the window manager's, where there is one; without one the
  // form answers it the same way.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    close();
    return;
  }
  event->ignore();
}

void TForm::closeEvent(QCloseEvent* event) {
  if (Application != nullptr && Application->MainForm() == this) {
    // The main form stays on screen until the loop has ended.
    event->ignore();
    Application->Terminate();
    return;
  }
  event->accept();
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_once_) {
    activated_once_ = true;
    FocusFirstControl();
  }
}

void TForm::FocusFirstControl() {
  for (TControl* control : TabOrderList()) {
    if (!control->TabStop() || !control->Widget().isVisible() || !control->Widget().isEnabled())
      continue;
    if (auto* edit = dynamic_cast<TEdit*>(control)) edit->selectAll();
    control->Widget().setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
}

}  // namespace quembrel
