// The Win32 side of every control: a child window of the form, made when the
// form has been built (so that the windows lie in the order that screen
// readers and the tab order expect), holding the stored bounds until then.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

#include "platform/control.h"
#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_support.h"

namespace quembrel {

// What the form's window procedure asks of a child, found through the
// child's GWLP_USERDATA.
class Win32Native {
 public:
  virtual ~Win32Native() = default;
  virtual TControl& Control() = 0;
  virtual HWND Handle() const = 0;
  // id: the control's place in the stored layout, from 1, as its control ID.
  virtual void CreateHandle(HWND parent, int id) = 0;
  // WM_CTLCOLORSTATIC and WM_CTLCOLOREDIT: colours set into dc, the brush to fill with.
  virtual HBRUSH ColorBrush(HDC dc) = 0;
  virtual void DrawItem(const DRAWITEMSTRUCT&) {}
  virtual void Command(WORD) {}
};

Win32Native* NativeOf(HWND window);

template <class Base>
class Win32Control : public Base, public Win32Native {
 public:
  explicit Win32Control(TForm& form) : Base(form) {}
  ~Win32Control() override {
    if (brush_ != nullptr) DeleteObject(brush_);
  }

  TControl& Control() override { return *this; }
  HWND Handle() const override { return handle_; }

  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetBounds(int left, int top, int width, int height) override {
    left_ = left;
    top_ = top;
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    if (handle_ != nullptr) MoveWindow(handle_, left_, top_, width_, height_, TRUE);
  }
  bool CanFocus() const override {
    return handle_ != nullptr && IsWindowVisible(handle_) && IsWindowEnabled(handle_);
  }
  void SetFocus(TControl::TFocusReason) override {
    if (handle_ != nullptr) ::SetFocus(handle_);
  }

  void CreateHandle(HWND parent, int id) override {
    handle_ = CreateWindowExW(ExStyle(), ClassName(), Wide(InitialText()).c_str(),
                              WS_CHILD | WS_VISIBLE | Style(), left_, top_, width_, height_, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(handle_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<Win32Native*>(this)));
    if (font_.Get() != nullptr) SendMessageW(handle_, WM_SETFONT, WPARAM(font_.Get()), FALSE);
    DescribeByHint(handle_, *this);
  }

  HBRUSH ColorBrush(HDC dc) override {
    const COLORREF back = ToColorRef(this->EffectiveColor());
    if (brush_ == nullptr || brush_color_ != back) {
      if (brush_ != nullptr) DeleteObject(brush_);
      brush_ = CreateSolidBrush(back);
      brush_color_ = back;
    }
    SetBkColor(dc, back);
    SetTextColor(dc, ToColorRef(this->EffectiveFont().color));
    return brush_;
  }

  HFONT NativeFont() const { return font_.Get(); }

 protected:
  virtual const wchar_t* ClassName() const = 0;
  virtual DWORD Style() const = 0;
  virtual DWORD ExStyle() const { return 0; }
  virtual std::string InitialText() const { return {}; }

  void ApplyFont() override {
    font_.Reset(CreateLayoutFont(this->EffectiveFont()));
    if (handle_ != nullptr) SendMessageW(handle_, WM_SETFONT, WPARAM(font_.Get()), TRUE);
  }
  void Invalidate() override {
    if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
  }
  // The form's WM_SETCURSOR reads the stored cursor.
  void ApplyCursor() override {}

 private:
  HWND handle_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  FontHandle font_;
  HBRUSH brush_ = nullptr;
  COLORREF brush_color_ = 0;
};

}  // namespace quembrel
