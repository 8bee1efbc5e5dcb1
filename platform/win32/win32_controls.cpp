#include "platform/win32/win32_controls.h"

#include <algorithm>
#include <iterator>

#include "platform/control_classes.h"
#include "platform/form.h"

namespace quembrel {

Win32Native* NativeOf(HWND window) {
  return window == nullptr
             ? nullptr
             : reinterpret_cast<Win32Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Edit

std::string Win32Edit::Text() const {
  if (Handle() == nullptr) return text_;
  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(Handle(), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Utf8(text);
}

void Win32Edit::SetText(std::string_view text) {
  text_ = std::string(text);
  if (Handle() != nullptr) SetWindowTextW(Handle(), Wide(text).c_str());
}

void Win32Edit::SelectAll() {
  if (Handle() != nullptr) SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void Win32Edit::SetFocus(TFocusReason reason) {
  Win32Control::SetFocus(reason);
  // Entered from the keyboard, the whole text is selected, as a dialog does.
  if (reason == TFocusReason::kTab || reason == TFocusReason::kBacktab) SelectAll();
}

void Win32Edit::AdjustSize() {
  // The sunken edge and the text margins: 8 border heights in all.
  const SIZE extent = MeasureText(NativeFont(), L"0");
  SetBounds(Left(), Top(), Width(), extent.cy + 8 * GetSystemMetrics(SM_CYBORDER));
}

// Label

void Win32Label::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  if (AutoSize()) AdjustSize();
  if (Handle() != nullptr) SetWindowTextW(Handle(), Wide(caption_).c_str());
  Invalidate();
}

void Win32Label::AdjustSize() {
  const std::wstring text = caption_.empty() ? std::wstring(L" ") : Wide(caption_);
  const SIZE extent = MeasureText(NativeFont(), text);
  SetBounds(Left(), Top(), extent.cx, extent.cy);
}

// Glyph button

Win32BitBtn::~Win32BitBtn() {
  if (glyph_ != nullptr) DeleteObject(glyph_);
}

void Win32BitBtn::ReadGlyph(const LayoutProperty& property, std::string_view source) {
  if (glyph_ != nullptr) DeleteObject(glyph_);
  glyph_ = LoadLayoutBitmap(property, source);
  BITMAP info{};
  GetObjectW(glyph_, sizeof info, &info);
  glyph_size_ = SIZE{info.bmWidth, info.bmHeight};
  // The bottom-left pixel is the glyph's transparent colour.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, glyph_);
  transparent_ = GetPixel(dc, 0, info.bmHeight - 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  Invalidate();
}

void Win32BitBtn::Command(WORD code) {
  if (code == BN_CLICKED) Clicked();
}

void Win32BitBtn::Press() {
  if (Handle() != nullptr) SendMessageW(Handle(), BM_CLICK, 0, 0);
}

void Win32BitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (focused) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pressed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
  if (glyph_ != nullptr) {
    // Centred on the face, the button less its 1-pixel frame.
    const RECT& whole = item.rcItem;
    const int face_width = whole.right - whole.left - 2;
    const int face_height = whole.bottom - whole.top - 2;
    const int x = whole.left + 1 + (face_width - glyph_size_.cx + 1) / 2 + (pressed ? 1 : 0);
    const int y = whole.top + 1 + (face_height - glyph_size_.cy + 1) / 2 + (pressed ? 1 : 0);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, glyph_);
    TransparentBlt(dc, x, y, glyph_size_.cx, glyph_size_.cy, memory, 0, 0, glyph_size_.cx,
                   glyph_size_.cy, transparent_);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (focused) {
    RECT focus = item.rcItem;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

// Picture

Win32Image::~Win32Image() {
  if (picture_ != nullptr) DeleteObject(picture_);
}

void Win32Image::ReadPicture(const LayoutProperty& property, std::string_view source) {
  if (picture_ != nullptr) DeleteObject(picture_);
  picture_ = LoadLayoutBitmap(property, source);
  Invalidate();
}

void Win32Image::DrawItem(const DRAWITEMSTRUCT& item) {
  // Beyond the picture the form shows through.
  HBRUSH beneath = CreateSolidBrush(ToColorRef(Form().Color()));
  FillRect(item.hDC, &item.rcItem, beneath);
  DeleteObject(beneath);
  if (picture_ == nullptr) return;
  BITMAP info{};
  GetObjectW(picture_, sizeof info, &info);
  HDC memory = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(memory, picture_);
  BitBlt(item.hDC, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Static text

void Win32StaticText::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  if (HasBorder()) {
    HBRUSH frame = CreateSolidBrush(ToColorRef(clWindowText));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    InflateRect(&r, -1, -1);
  }
  if (HasSoftRaisedBevel()) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
    InflateRect(&r, -2, -2);
  }
  HBRUSH fill = CreateSolidBrush(ToColorRef(EffectiveColor()));
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  UINT align = DT_LEFT;
  if (TextAlignment() == TAlignment::taCenter) align = DT_CENTER;
  if (TextAlignment() == TAlignment::taRightJustify) align = DT_RIGHT;
  HGDIOBJ old = SelectObject(dc, NativeFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(EffectiveFont().color));
  const std::wstring text = Wide(Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// The class table

std::span<const TControlClass> ControlClasses() {
  return kControlClassesOf<Win32Label, Win32Edit, Win32BitBtn, Win32Image, Win32StaticText>;
}

}  // namespace quembrel
