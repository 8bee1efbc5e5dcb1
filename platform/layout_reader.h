// Reads a stored layout: the text form of a form and its controls.
//
//   object Varnex: TVarnex           one block per object, children in
//     Left = 11                      creation order, closed by "end"
//     Caption = 'Quembrel'           strings in single quotes, '' for a quote,
//     Hint = 'Tab'#9'stop'           #nnn for a character code (UTF-8 encoded)
//     Font.Style = [fsBold]          sets in brackets
//     Color = clBlack                identifiers (True, False, clBlack, ...)
//     Glyph.Data = ':/ui/close.bmp'  picture data: the Qt resource holding it
//     object Label1: TLabel
//       ...
//     end
//   end
//
// Any text it cannot read raises an Exception naming the source and line,
// e.g. "Cannot read the layout ':/ui/Brundavel.dfm', line 7: '=' expected".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quembrel {

struct LayoutIdent {
  std::string name;
  bool operator==(const LayoutIdent&) const = default;
};
using LayoutSet = std::vector<std::string>;
using LayoutValue = std::variant<std::int64_t, std::string, LayoutIdent, LayoutSet>;

struct LayoutProperty {
  std::string name;  // dotted, e.g. "Font.Height"
  LayoutValue value;
  int line = 0;
};

struct LayoutObject {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// source names the layout in error messages.
LayoutObject ParseLayout(std::string_view text, std::string_view source);

// Raises the reader's Exception for a value that does not fit its property.
[[noreturn]] void ThrowLayoutError(std::string_view source, int line, std::string_view what);

// Typed access for property setters; each raises the reader's Exception when
// the value has another type.
std::int64_t LayoutInt(const LayoutProperty& property, std::string_view source);
bool LayoutBool(const LayoutProperty& property, std::string_view source);
const std::string& LayoutString(const LayoutProperty& property, std::string_view source);
const std::string& LayoutIdentName(const LayoutProperty& property, std::string_view source);
const LayoutSet& LayoutSetItems(const LayoutProperty& property, std::string_view source);

}  // namespace quembrel
