// A small form class for testing the library itself, built from layouts the
// test supplies: a label, two buttons, an edit, and a field with no control.
#pragma once

#include <functional>
#include <string>

#include "platform/bit_btn.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/label.h"

namespace quembrel::testing {

class TProbe : public TForm {
 public:
  TLabel* Label1;
  TBitBtn* Button1;
  TBitBtn* Button2;
  TEdit* Edit1;
  TLabel* Missing;
  void Button1Click(TObject* Sender);

  explicit TProbe(TComponent* Owner);

  // What Button1Click does; the sender it got last.
  static std::function<void()> on_click;
  static TObject* last_sender;
};

// A layout of TProbe with its controls; extra is added inside the form block.
std::string ProbeLayout(const std::string& extra = {});

// Points TProbe at the given layout text for the lifetime of the object.
class ProbeLayoutScope {
 public:
  explicit ProbeLayoutScope(std::string text);
  ~ProbeLayoutScope();
};

}  // namespace quembrel::testing
