// The stored-layout reader on any bytes, and the main window built from the
// bytes when they read: every input ends in a clean Exception naming the
// layout, or in a window whose controls paint and take the focus in tab
// order. Never a crash, a hang, a leak or another kind of exception.
//
// The window is built as the program builds it, through TVarnex's own
// constructor, pointed at the bytes by the layout-source hook. It is shown
// without a screen window and painted into a fixed-size image: a layout may
// ask for a form far larger than any screen, and the window system, not the
// reader, bounds the memory such a window would take.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/exceptions.h"
#include "fuzz_support.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/layout_reader.h"
#include "platform/qt/widgets.h"
#include "ui/Brundavel.h"

namespace {

std::string g_text;

const std::string kSource = ":/ui/Brundavel.dfm";
const std::string kPrefix = "Cannot read the layout '" + kSource + "'";

// A reader error names the layout, and a line that the text has.
void CheckMessage(const quembrel::Exception& e, std::string_view text) {
  const std::string& message = e.Message();
  if (!message.starts_with(kPrefix))
    fuzz::Disagree("an exception that is not the reader's: " + fuzz::Visible(message));
  const std::string_view rest = std::string_view(message).substr(kPrefix.size());
  if (!rest.starts_with(", line ")) return;  // a field that does not fit: no line
  long line = std::strtol(rest.data() + 7, nullptr, 10);
  long lines = 1;
  for (char c : text) lines += c == '\n';
  if (line < 0 || line > lines) fuzz::Disagree("a line the text lacks: " + fuzz::Visible(message));
}

void Exercise(quembrel::TVarnex& form) {
  QWidget& window = *quembrel::Widget(&form);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  QImage image(800, 480, QImage::Format_ARGB32_Premultiplied);
  window.render(&image, QPoint(), QRegion(0, 0, image.width(), image.height()));
  // Tab and Shift+Tab once round the tab order, the arrows of the buttons too.
  const std::size_t stops = form.TabOrderList().size();
  for (std::size_t i = 0; i <= stops; ++i) form.SelectNext(form.ActiveControl(), true, true);
  for (std::size_t i = 0; i <= stops; ++i) form.SelectNext(form.ActiveControl(), false, true);
  for (std::size_t i = 0; i <= stops; ++i) form.SelectNext(form.ActiveControl(), true, false);
  window.hide();
}

}  // namespace

// fontconfig keeps its fonts behind offsets rather than pointers, so while
// the application lives, LeakSanitizer takes what Qt's font database holds
// through it for lost.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives for the whole run, as the program's does.
  new quembrel::TApplication(*argc > 0 ? (*argv)[0] : "layout_fuzzer");
  quembrel::SetLayoutSource([](const quembrel::TFormClass&) { return g_text; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  try {
    (void)quembrel::ParseLayout(text, kSource);
  } catch (const quembrel::Exception& e) {
    CheckMessage(e, text);
    return 0;
  }
  g_text.assign(text);
  try {
    quembrel::TVarnex form(quembrel::Application);
    Exercise(form);
  } catch (const quembrel::Exception& e) {
    CheckMessage(e, text);
  }
  // Whatever the window posted (deferred deletes, updates) is done before the next input.
  QCoreApplication::sendPostedEvents();
  return 0;
}
