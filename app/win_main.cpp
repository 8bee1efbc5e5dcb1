#include "app/win_main.h"

#include "platform/application.h"
#include "ui/Brundavel.h"

namespace quembrel {

int WinMain() {
  try {
    Application->Initialize();
    Application->SetHelpFile("Quembrel");
    Application->SetTitle("Quembrel");
    Application->CreateForm(Varnex);
    Application->Run();
  } catch (const Exception& E) {
    Application->ShowException(E);
  } catch (...) {
    // Anything else is shown as an Exception with an empty message.
    try {
      throw Exception("");
    } catch (const Exception& E) {
      Application->ShowException(E);
    }
  }
  return 0;
}

}  // namespace quembrel
