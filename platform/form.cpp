// What a built form does while it runs: tab order and focus, keys, closing
// and its first activation. Building it from its layout is in form_building.cpp.
#include "platform/form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/application.h"
#include "platform/edit.h"

namespace quembrel {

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
