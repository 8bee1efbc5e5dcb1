// quembrel: the filter calculator's window.
//
// Command-line arguments change nothing, Qt's own options included: the
// application object hands Qt only the program name.
#include "app/win_main.h"
#include "platform/application.h"

int main(int argc, char* argv[]) {
  quembrel::TApplication application(argc > 0 && argv[0] != nullptr ? argv[0] : "quembrel");
  // Before any window: a Wayland compositor takes the id with the window.
  application.SetApplicationId("org.quembrel.Quembrel");
  // The main icon carries the taskbar entry.
  application.SetIcon(":/ui/quembrel.ico");
  return quembrel::WinMain();
}
