/*
 * A top-level Qt widget serves as the form's window: calls from the form become widget calls,
 * while Tab, close and activation events are handed back to the form to decide. Adopt puts each
 * control's widget inside the window, and Built then settles the stacking order, locks the size
 * and names the controls. The form is held by reference, so it must outlive the events delivered
 * here.
 */
#include "platform/qt/form_widget.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>

#include "calc/exceptions.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/qt_startup.h"
#include "platform/qt/widgets.h"

namespace quembrel {

std::unique_ptr<TFormWindow> CreateFormWindow(TForm& form) {
  return std::make_unique<FormWidget>(form);
}

std::string ReadLayoutResource(const std::string& resource, const std::string& class_name) {
  QFile file(QString::fromStdString(resource));
  if (!file.open(QIODevice::ReadOnly)) {
    throw Exception("Cannot read the layout '" + resource + "' of " + class_name + ": " +
                    file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

FormWidget::FormWidget(TForm& form) : QWidget(nullptr), form_(form) {
  // A dialog frame: caption bar with system menu and close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
}

void FormWidget::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

// Built and FixSize lock the size by setting minimum and maximum alike, and resize() is clamped to
// those limits. They are lifted first, and the window stays resizable until one of the two runs
// again.
void FormWidget::SetClientSize(int width, int height) {
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(width, height);
}

void FormWidget::SetColor(TColor color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
}

void FormWidget::SetFont(const TFont& font) { setFont(ToQFont(font)); }

void FormWidget::ReadIcon(const LayoutProperty& property, std::string_view source) {
  icon_ = QIcon(QPixmap::fromImage(LoadLayoutPicture(property, source)));
}

void FormWidget::Adopt(TControl& control) {
  QWidget& widget = WidgetOf(control);
  widget.setParent(this);
  widget.setObjectName(QString::fromStdString(control.Name()));
}

// Each raise() puts a widget on top, so windowed controls keep their order in Controls() among
// themselves.
void FormWidget::Built() {
  // Windowed controls always lie above the ones drawn on the form itself.
  for (TControl* control : form_.Controls())
    if (control->IsWindowed()) WidgetOf(*control).raise();
  setFixedSize(size());
  NameControls(form_);
}

TControl* FormWidget::FocusedControl() const {
  QWidget* focus = focusWidget();
  for (TControl* control : form_.Controls())
    if (&WidgetOf(*control) == focus) return control;
  return nullptr;
}

// The namespace must be spelled out, here and in TextHeight: the bare name finds the member, which
// would call itself endlessly.
int FormWidget::ScreenPixelsPerInch() const { return quembrel::ScreenPixelsPerInch(); }

int FormWidget::TextHeight(const TFont& font) const { return quembrel::TextHeight(font); }

// Qt calls this for Tab and Backtab. Returning true even when the focus stays put keeps Qt's own
// tab chain out of it.
bool FormWidget::focusNextPrevChild(bool next) {
  form_.SelectNext(form_.ActiveControl(), next, true);
  return true;
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 is the window manager's, where there is one; without one the
  // form answers it the same way.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    close();
    return;
  }
  event->ignore();
}

void FormWidget::closeEvent(QCloseEvent* event) {
  if (form_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange arrives on losing activation too, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_.Activated();
}

}  // namespace quembrel
