// What a screen reader learns of a form (through Qt's accessibility bridge,
// AT-SPI on Linux): every control's role, name and description.
//
//   edits, result labels   named by the caption the form class pairs with
//                          them (TFormClass::captions: "Label1" names "Edit1")
//   buttons without text   named by the text their glyph shows
//                          (TFormClass::glyph_texts)
//   labels, static text    named by their own caption; a label also exposes
//                          its text, which follows every change of caption
//   pictures               named by their hint
//   blank labels           that nothing names are decoration: separators
//
// Every control's hint is its description.
#pragma once

namespace quembrel {

class TForm;

// Installs the interfaces of the library's own controls; once per program.
void InstallAccessibleControls();

// Names and describes the form's controls from its layout and its class.
void NameControls(TForm& form);

}  // namespace quembrel
