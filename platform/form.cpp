// What a built form does while it runs: tab order and focus, closing and its
// first activation. Building it from its layout is in form_building.cpp; the
// window that shows it is the back end's.
#include "platform/form.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/edit.h"
#include "platform/form_window.h"

namespace quembrel {

std::string TForm::Caption() const { return window_->Caption(); }

int TForm::ClientWidth() const { return window_->ClientWidth(); }

int TForm::ClientHeight() const { return window_->ClientHeight(); }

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

TControl* TForm::ActiveControl() const { return window_->FocusedControl(); }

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
    if (!candidate->CanFocus()) continue;
    candidate->SetFocus(forward ? TControl::TFocusReason::kTab : TControl::TFocusReason::kBacktab);
    return;
  }
}

bool TForm::CloseRequested() {
  if (Application != nullptr && Application->MainForm() == this) {
    // The main form stays on screen until the loop has ended.
    Application->Terminate();
    return false;
  }
  return true;
}

void TForm::Activated() {
  if (activated_once_) return;
  activated_once_ = true;
  FocusFirstControl();
}

void TForm::FocusFirstControl() {
  for (TControl* control : TabOrderList()) {
    if (!control->TabStop() || !control->CanFocus()) continue;
    if (auto* edit = dynamic_cast<TEdit*>(control)) edit->SelectAll();
    control->SetFocus(TControl::TFocusReason::kActivation);
    return;
  }
}

}  // namespace quembrel
