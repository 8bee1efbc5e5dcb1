// The Win32 controls: EDIT and STATIC windows of the system's own classes,
// owner-drawn BUTTON and STATIC windows for the glyph buttons, the picture
// and the static text.
#pragma once

#include <string>

#include "platform/bit_btn.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/static_text.h"
#include "platform/win32/win32_control.h"

namespace quembrel {

// A system EDIT: Windows' own selection, caret, clipboard and context menu.
class Win32Edit : public Win32Control<TEdit> {
 public:
  explicit Win32Edit(TForm& form) : Win32Control(form) {}

  std::string Text() const override;
  void SetText(std::string_view text) override;
  void SelectAll() override;
  void SetFocus(TFocusReason reason) override;

 protected:
  const wchar_t* ClassName() const override { return L"EDIT"; }
  DWORD Style() const override { return WS_TABSTOP | ES_AUTOHSCROLL; }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  std::string InitialText() const override { return text_; }
  void AdjustSize() override;

 private:
  std::string text_;  // until the window exists
};

// A system STATIC that shows its caption on one line.
class Win32Label : public Win32Control<TLabel> {
 public:
  explicit Win32Label(TForm& form) : Win32Control(form) {}

  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;

 protected:
  const wchar_t* ClassName() const override { return L"STATIC"; }
  // SS_NOTIFY: the pointer reaches the label, and with it its hint.
  DWORD Style() const override { return SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY; }
  std::string InitialText() const override { return caption_; }
  void AdjustSize() override;

 private:
  std::string caption_;
};

class Win32BitBtn : public Win32Control<TBitBtn> {
 public:
  explicit Win32BitBtn(TForm& form) : Win32Control(form) {}
  ~Win32BitBtn() override;

  void DrawItem(const DRAWITEMSTRUCT& item) override;
  void Command(WORD code) override;
  // Enter presses it at once, as Space does on release.
  void Press();

 protected:
  const wchar_t* ClassName() const override { return L"BUTTON"; }
  DWORD Style() const override { return WS_TABSTOP | BS_OWNERDRAW; }
  void ReadGlyph(const LayoutProperty& property, std::string_view source) override;

 private:
  HBITMAP glyph_ = nullptr;
  SIZE glyph_size_{0, 0};
  COLORREF transparent_ = 0;
};

class Win32Image : public Win32Control<TImage> {
 public:
  explicit Win32Image(TForm& form) : Win32Control(form) {}
  ~Win32Image() override;

  void DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  const wchar_t* ClassName() const override { return L"STATIC"; }
  DWORD Style() const override { return SS_OWNERDRAW | SS_NOTIFY; }
  void ReadPicture(const LayoutProperty& property, std::string_view source) override;

 private:
  HBITMAP picture_ = nullptr;
};

class Win32StaticText : public Win32Control<TStaticText> {
 public:
  explicit Win32StaticText(TForm& form) : Win32Control(form) {}

  void DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  const wchar_t* ClassName() const override { return L"STATIC"; }
  DWORD Style() const override { return SS_OWNERDRAW | SS_NOTIFY; }
  std::string InitialText() const override { return Caption(); }
};

}  // namespace quembrel
