// The main window: six input edits, Calculate and Close, four result labels
// and the circuit picture, all built from the stored layout Brundavel.dfm.
#pragma once

#include "platform/bit_btn.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/static_text.h"

namespace quembrel {

class TVarnex : public TForm {
 public:  // published
  TStaticText* StaticText1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label7;
  TLabel* Label8;
  TLabel* Label9;
  TLabel* Label10;
  TImage* Image1;
  TLabel* L;
  TLabel* L2;
  TLabel* L3;
  TLabel* L4;
  TEdit* Edit1;
  TEdit* Edit2;
  TEdit* Edit3;
  TEdit* Edit4;
  TEdit* Edit5;
  TEdit* Edit6;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TLabel* Label11;
  TLabel* Label12;
  TLabel* Label13;
  TLabel* Label14;
  TLabel* Label15;
  TLabel* Label16;
  TLabel* Label17;
  TLabel* Label18;
  TLabel* Label19;
  void BitBtn2Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);

 public:
  explicit TVarnex(TComponent* Owner);
};

extern TVarnex* Varnex;

}  // namespace quembrel
