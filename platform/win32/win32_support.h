// What the Win32 back end shares: text in both encodings, the program's
// resources by the names the layout gives them, the layout's colours and
// fonts as GDI objects.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/layout_reader.h"

namespace quembrel {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The resource name a layout's picture or layout name stands for: ":/ui/close.bmp"
// is UI_CLOSE_BMP (the leading ":/" dropped, letters upper case, the rest "_"),
// as ui/ui.rc names it.
std::wstring ResourceName(std::string_view resource);

// System colours are the system's own (GetSysColor).
COLORREF ToColorRef(TColor color);

// The GDI font of a stored font: its height in pixels (negative: the em
// without internal leading), its face and charset as stored.
HFONT CreateLayoutFont(const TFont& font);

// A bitmap resource that the layout names, raising the reader's Exception when
// the program has none of that name.
HBITMAP LoadLayoutBitmap(const LayoutProperty& property, std::string_view source);

// The extent of one line of text in the font, tabs expanded.
SIZE MeasureText(HFONT font, std::wstring_view text);

// A font handle that deletes itself.
class FontHandle {
 public:
  FontHandle() = default;
  ~FontHandle() { Reset(nullptr); }
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  HFONT Get() const { return font_; }
  void Reset(HFONT font) {
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
  }

 private:
  HFONT font_ = nullptr;
};

}  // namespace quembrel
