// The Win32 back end's application: the message loop, the boxes and the hints.
#include "platform/win32/windows_api.h"

#include <objbase.h>

#include "platform/application.h"
#include "platform/application_backend.h"
#include "platform/message_box.h"
#include "platform/win32/win32_form_window.h"

namespace quembrel {

int ShowMessageBox(std::string_view text, std::string_view caption, int flags) {
  return MessageBoxW(GetActiveWindow(), Wide(text).c_str(), Wide(caption).c_str(),
                     static_cast<UINT>(flags));
}

namespace {

class Win32ApplicationBackend : public TApplicationBackend {
 public:
  Win32ApplicationBackend() {
    // The form scales itself by its font from the resolution Windows gives; a
    // program that is not aware of it would be given 96 and be stretched.
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The controls' accessible objects reach screen readers through COM,
    // served from this thread's message loop.
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~Win32ApplicationBackend() override {
    if (com_) CoUninitialize();
  }

  void SetApplicationId(const std::string&) override {}

  void SetIcon(const std::string&) override {
    // The icon resource the linker puts first is the program's own; the form
    // shows the one its layout stores.
  }

  void Run(TForm& main_form) override {
    main_form.Window().Show();
    auto& window = static_cast<Win32FormWindow&>(main_form.Window());
    MSG message;
    while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (window.PreTranslateKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void PostQuit() override {
    // The handler that called it returns first; only the loop of Run acts
    // on it, at once if it has not begun.
    quit_ = true;
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }

  void CancelModes() override {
    ReleaseCapture();
    hints_.CancelHint();
  }

  int MessageBox(std::string_view text, std::string_view caption, int flags) override {
    const HWND focus = GetFocus();
    hints_.CancelHint();
    const int answer = ShowMessageBox(text, caption, flags);
    if (focus != nullptr && IsWindow(focus)) {
      SetActiveWindow(GetAncestor(focus, GA_ROOT));
      SetFocus(focus);
    }
    return answer;
  }

  THintController& Hints() override { return hints_; }
  void ReleaseHints() override {}

 private:
  THintController hints_;
  bool quit_ = false;
  bool com_ = false;
};

}  // namespace

std::unique_ptr<TApplicationBackend> CreateApplicationBackend(const std::string&) {
  return std::make_unique<Win32ApplicationBackend>();
}

}  // namespace quembrel
