/*
 * Supplies a form whose layout is a text chosen by the test. ProbeClass ties the names used in a
 * layout to TProbe's fields and its click handler, ProbeLayout writes a matching text, and
 * ProbeLayoutScope makes that text the layout source until it is destroyed. The scope must
 * therefore enclose the form's construction. The click handler leaves its traces in static members
 * shared by all TProbe objects.
 */
#include "probe_form.h"

namespace quembrel::testing {

std::function<void()> TProbe::on_click;
TObject* TProbe::last_sender = nullptr;

namespace {
const TFormClass& ProbeClass() {
  // Built on the first call and kept, so the reference stays valid for later forms.
  static const TFormClass form_class{
      "TProbe",
      ":/probe/none.dfm",
      {PublishedField("Label1", &TProbe::Label1), PublishedField("Button1", &TProbe::Button1),
       PublishedField("Button2", &TProbe::Button2), PublishedField("Edit1", &TProbe::Edit1),
       PublishedField("Missing", &TProbe::Missing)},
      {PublishedMethod("Button1Click", &TProbe::Button1Click)}};
  return form_class;
}
}  // namespace

// Binding waits for the constructor's body, when the base form is built and TProbe's own fields
// exist.
TProbe::TProbe(TComponent* Owner) : TForm(Owner, ProbeClass()) { BindPublishedFields(); }

void TProbe::Button1Click(TObject* Sender) {
  last_sender = Sender;
  // Calling an empty std::function would throw, and on_click is empty until a test sets it.
  if (on_click) on_click();
}

std::string ProbeLayout(const std::string& extra) {
  return "object Probe: TProbe\n"
         "  Left = 20\n"
         "  Top = 30\n"
         "  ClientWidth = 300\n"
         "  ClientHeight = 120\n"
         "  Caption = 'Probe'\n"
         "  Color = clBlack\n"
         "  object Label1: TLabel\n"
         "    Left = 4\n"
         "    Top = 4\n"
         "    Color = clYellow\n"
         "    ParentColor = False\n"
         "  end\n"
         "  object Button2: TBitBtn\n"
         "    Left = 150\n"
         "    Top = 40\n"
         "    Width = 60\n"
         "    Height = 30\n"
         "    TabOrder = 2\n"
         "  end\n"
         "  object Button1: TBitBtn\n"
         "    Left = 80\n"
         "    Top = 40\n"
         "    Width = 60\n"
         "    Height = 30\n"
         "    TabOrder = 1\n"
         "    OnClick = Button1Click\n"
         "  end\n"
         "  object Edit1: TEdit\n"
         "    Left = 4\n"
         "    Top = 40\n"
         "    Width = 60\n"
         "    TabOrder = 0\n"
         "    Text = 'abc'\n"
         "  end\n" +
         extra + "end\n";
}

ProbeLayoutScope::ProbeLayoutScope(std::string text) {
  // The lambda owns the text, so the caller's string may go away.
  SetLayoutSource([text = std::move(text)](const TFormClass&) { return text; });
}

// Restores an empty source, not the previous one, so scopes cannot be nested.
ProbeLayoutScope::~ProbeLayoutScope() { SetLayoutSource({}); }

}  // namespace quembrel::testing
