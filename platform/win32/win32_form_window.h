// The Win32 form window: a top-level window with a dialog frame, its window
// class named after the form's class ("TVarnex"), the parent of the controls.
#pragma once

#include "platform/win32/windows_api.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/form_window.h"
#include "platform/win32/win32_support.h"

namespace quembrel {

class Win32FormWindow : public TFormWindow {
 public:
  explicit Win32FormWindow(TForm& form);
  ~Win32FormWindow() override;

  HWND Handle() const { return handle_; }
  TForm& Form() const { return form_; }

  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int ClientWidth() const override { return client_width_; }
  int ClientHeight() const override { return client_height_; }
  void Move(int left, int top) override;
  void SetClientSize(int width, int height) override;
  void FixSize() override {}
  void SetColor(TColor color) override;
  void SetFont(const TFont&) override {}
  void ReadIcon(const LayoutProperty& property, std::string_view source) override;
  void Adopt(TControl& control) override;
  void Built() override;
  void Show() override;
  TControl* FocusedControl() const override;
  int ScreenPixelsPerInch() const override;
  int TextHeight(const TFont& font) const override;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The arrows, Tab and Enter, which no dialog manager handles here; true
  // when the key was taken.
  bool PreTranslateKey(const MSG& message);

 private:
  void PlaceFrame();
  void AddHints();

  TForm& form_;
  HWND handle_ = nullptr;
  HWND tooltip_ = nullptr;
  std::vector<std::unique_ptr<TControl>> owned_;
  std::vector<std::wstring> hint_texts_;
  int left_ = 0;
  int top_ = 0;
  int client_width_ = 0;
  int client_height_ = 0;
  COLORREF color_ = 0;
  HBRUSH brush_ = nullptr;
  HICON icon_ = nullptr;
  HWND saved_focus_ = nullptr;
};

// The tooltips of every form, so that a box or a click can hide them.
class THintController {
 public:
  void Add(HWND tooltip) { tooltips_.push_back(tooltip); }
  void Remove(HWND tooltip);
  void CancelHint();

 private:
  std::vector<HWND> tooltips_;
};

}  // namespace quembrel
