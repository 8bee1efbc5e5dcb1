/*
 * Connects the main window's stored layout to its code. A table built once pairs component and
 * handler names with members of the form class, and the constructor hands it to the base form
 * before binding the fields. From then on control arrives through the two click handlers: one
 * passes the texts of the six edits to the calculation and shows the four texts it returns, the
 * other ends the application. The handlers share no state beyond the bound components, so each
 * click starts from what the edits hold at that moment.
 */
#include "ui/Brundavel.h"

#include "calc/filter_calculation.h"
#include "platform/application.h"

namespace quembrel {

// Starts null, and the constructor does not set it, so whoever creates the window has to store the
// pointer here before other code goes through it.
TVarnex* Varnex = nullptr;

namespace {

// The published part of TVarnex, in declaration order: what the layout binds by name.
const TFormClass& VarnexClass() {
  // Built on the first call and shared by every later one. The entries are pointers to members,
  // not to objects, so the table can be made before any window exists. Each string must agree with
  // the layout's spelling, and the compiler cannot check it: "Label2" paired with &TVarnex::Label3
  // would still compile, since both are TLabel pointers.
  static const TFormClass form_class{"TVarnex",
                                     ":/ui/Brundavel.dfm",
                                     {
                                         PublishedField("StaticText1", &TVarnex::StaticText1),
                                         PublishedField("Label1", &TVarnex::Label1),
                                         PublishedField("Label2", &TVarnex::Label2),
                                         PublishedField("Label3", &TVarnex::Label3),
                                         PublishedField("Label4", &TVarnex::Label4),
                                         PublishedField("Label5", &TVarnex::Label5),
                                         PublishedField("Label6", &TVarnex::Label6),
                                         PublishedField("Label7", &TVarnex::Label7),
                                         PublishedField("Label8", &TVarnex::Label8),
                                         PublishedField("Label9", &TVarnex::Label9),
                                         PublishedField("Label10", &TVarnex::Label10),
                                         PublishedField("Image1", &TVarnex::Image1),
                                         PublishedField("L", &TVarnex::L),
                                         PublishedField("L2", &TVarnex::L2),
                                         PublishedField("L3", &TVarnex::L3),
                                         PublishedField("L4", &TVarnex::L4),
                                         PublishedField("Edit1", &TVarnex::Edit1),
                                         PublishedField("Edit2", &TVarnex::Edit2),
                                         PublishedField("Edit3", &TVarnex::Edit3),
                                         PublishedField("Edit4", &TVarnex::Edit4),
                                         PublishedField("Edit5", &TVarnex::Edit5),
                                         PublishedField("Edit6", &TVarnex::Edit6),
                                         PublishedField("BitBtn1", &TVarnex::BitBtn1),
                                         PublishedField("BitBtn2", &TVarnex::BitBtn2),
                                         PublishedField("Label11", &TVarnex::Label11),
                                         PublishedField("Label12", &TVarnex::Label12),
                                         PublishedField("Label13", &TVarnex::Label13),
                                         PublishedField("Label14", &TVarnex::Label14),
                                         PublishedField("Label15", &TVarnex::Label15),
                                         PublishedField("Label16", &TVarnex::Label16),
                                         PublishedField("Label17", &TVarnex::Label17),
                                         PublishedField("Label18", &TVarnex::Label18),
                                         PublishedField("Label19", &TVarnex::Label19),
                                     },
                                     {
                                         PublishedMethod("BitBtn2Click", &TVarnex::BitBtn2Click),
                                         PublishedMethod("BitBtn1Click", &TVarnex::BitBtn1Click),
                                     },
                                     // Each input and result named by its row's caption.
                                     {
                                         {"Label1", "Edit1"},
                                         {"Label2", "Edit2"},
                                         {"Label3", "Edit3"},
                                         {"Label4", "Edit4"},
                                         {"Label5", "Edit5"},
                                         {"Label6", "Edit6"},
                                         {"Label7", "L"},
                                         {"Label8", "L2"},
                                         {"Label9", "L3"},
                                         {"Label10", "L4"},
                                     },
                                     {{"BitBtn1", "Calculate!"}, {"BitBtn2", "Close"}}};
  return form_class;
}

}  // namespace

// The base class takes the table first; the binding waits for the body, when the base is complete.
// The component pointers have no initialisers, so nothing may read them before this call.
TVarnex::TVarnex(TComponent* Owner) : TForm(Owner, VarnexClass()) { BindPublishedFields(); }

void TVarnex::BitBtn2Click(TObject*) { Application->Terminate(); }

// Works on text throughout: nothing is parsed or checked here, so an empty edit reaches Calculate
// as an empty string.
void TVarnex::BitBtn1Click(TObject*) {
  const std::string m = Edit1->Text();
  const std::string fc = Edit2->Text();
  const std::string em1 = Edit3->Text();
  const std::string eo = Edit4->Text();
  const std::string q = Edit5->Text();
  const std::string in = Edit6->Text();
  // The order of the braces is the only link between an edit and its meaning. All six are strings,
  // so swapping two would compile and give wrong results; Edit3's text, for example, must stay
  // third.
  const FilterResultTexts results = Calculate({m, fc, em1, eo, q, in});
  // The results are taken by position too: index 0 belongs to the row captioned by Label7, index 3
  // to that of Label10.
  L->SetCaption(results[0]);
  L2->SetCaption(results[1]);
  L3->SetCaption(results[2]);
  L4->SetCaption(results[3]);
}

}  // namespace quembrel
