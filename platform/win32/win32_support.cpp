/*
 * Converts what the layout and the program hold in portable form into what Win32 calls take:
 * UTF-16 text, resource names, COLORREF values, fonts and bitmaps. Fonts and bitmaps made here
 * belong to the caller, who must delete them.
 */
#include "platform/win32/win32_support.h"

#include <cctype>

namespace quembrel {

// The first call only measures, the second converts. With an explicit length no terminator is
// counted; empty text returns early because the API treats a length of 0 as an error.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring ResourceName(std::string_view resource) {
  if (resource.starts_with(":/")) resource.remove_prefix(2);
  std::wstring name;
  for (const char c : resource) {
    // The character functions are undefined for negative values, which a plain char above 127 may
    // have.
    const auto u = static_cast<unsigned char>(c);
    // Different names can meet in one: "a-b.bmp" and "a_b.bmp" both give A_B_BMP.
    name += std::isalnum(u) ? static_cast<wchar_t>(std::toupper(u)) : L'_';
  }
  return name;
}

// System colours are read at the time of the call, so a stored result does not follow a later
// change of theme.
COLORREF ToColorRef(TColor color) {
  switch (color) {
    case clWindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case clWindow:
      return GetSysColor(COLOR_WINDOW);
    case clBtnFace:
      return GetSysColor(COLOR_BTNFACE);
    case clInfoBk:
      return GetSysColor(COLOR_INFOBK);
    default:
      // Plain colours are already 0x00BBGGRR.
      return static_cast<COLORREF>(color & 0xFFFFFF);
  }
}

namespace {

// A name not listed, the empty one included, falls back to DEFAULT_CHARSET.
BYTE CharsetOf(const std::string& name) {
  if (name == "ANSI_CHARSET") return ANSI_CHARSET;
  if (name == "RUSSIAN_CHARSET") return RUSSIAN_CHARSET;
  if (name == "EASTEUROPE_CHARSET") return EASTEUROPE_CHARSET;
  if (name == "SYMBOL_CHARSET") return SYMBOL_CHARSET;
  if (name == "OEM_CHARSET") return OEM_CHARSET;
  return DEFAULT_CHARSET;
}

}  // namespace

HFONT CreateLayoutFont(const TFont& font) {
  return CreateFontW(font.height, 0, 0, 0, font.style.bold ? FW_BOLD : FW_NORMAL, font.style.italic,
                     font.style.underline, font.style.strike_out, CharsetOf(font.charset),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, Wide(font.name).c_str());
}

HBITMAP LoadLayoutBitmap(const LayoutProperty& property, std::string_view source) {
  const std::string& name = LayoutString(property, source);
  if (!name.starts_with(":/"))
    ThrowLayoutError(
        source, property.line,
        property.name + ": the picture '" + name + "' is not a resource of the program");
  // LR_CREATEDIBSECTION keeps the bitmap's own colour format instead of converting it to the
  // screen's.
  auto* bitmap =
      static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), ResourceName(name).c_str(),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr)
    ThrowLayoutError(source, property.line,
                     property.name + ": cannot read the picture '" + name + "'");
  return bitmap;
}

// The width comes from the text, the height from the font's metrics, so empty text still measures
// one line high. DT_NOPREFIX counts an ampersand as an ordinary character.
SIZE MeasureText(HFONT font, std::wstring_view text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The font must be out of the device context before its owner can delete it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, metrics.tmHeight};
}

}  // namespace quembrel
