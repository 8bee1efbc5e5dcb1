// The application object: one per program, in the global Application.
//
// It owns the back end's application (on Qt the Qt application, which it
// hands only the program name, so no command-line argument changes anything),
// the forms made by CreateForm, the hints, and the reporting of exceptions:
//
//   HandleException  ends any mouse capture; an EAbort shows nothing, any
//                    other exception goes to ShowException (something that is
//                    no Exception is shown with an empty text)
//   ShowException    the error box: ErrorBoxText(message), captioned Title,
//                    stop icon, OK
//   MessageBox       a box modal to the whole program; afterwards the window
//                    that was active is active again and the focus where it was
//
// While it exists, the math-error box of the square root is a MessageBox with
// the stop icon, brought to the front.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/exceptions.h"
#include "platform/classes.h"
#include "platform/form.h"
#include "platform/message_box.h"

namespace quembrel {

class TApplicationBackend;
class THintController;

class TApplication : public TComponent {
 public:
  // program_name becomes argv[0] of the Qt application, the only argument.
  explicit TApplication(std::string program_name);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Runs the initialisation hook; none is installed, so it does nothing.
  void Initialize() {}

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& HelpFile() const { return help_file_; }
  // The desktop's name for the program (its desktop entry without
  // ".desktop"): the Wayland application id, which matches entry and icon.
  void SetApplicationId(const std::string& id);
  void SetHelpFile(std::string help_file) { help_file_ = std::move(help_file); }
  // The program's icon (a picture resource, ":/ui/quembrel.ico"), which
  // carries the taskbar entry.
  void SetIcon(const std::string& resource);

  // Creates a form owned by the application; the first becomes MainForm. If
  // construction throws, reference is null and the exception propagates.
  template <class Form>
  void CreateForm(Form*& reference) {
    reference = nullptr;
    auto form = std::make_unique<Form>(this);
    Form* created = form.get();
    AddForm(std::move(form));
    reference = created;
  }

  TForm* MainForm() const { return main_form_; }

  // Shows the main form and runs the event loop until Terminate.
  void Run();
  // Ends the event loop once control is back in it; no prompt, nothing hidden.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // To be called from a catch block: reports the exception being handled.
  void HandleException(TObject* Sender) noexcept;
  void ShowException(const Exception& E);
  int MessageBox(std::string_view text, std::string_view caption, int flags);

  // The back end's hints (platform/qt/hint_controller.h on Qt).
  THintController& Hints();

 private:
  void AddForm(std::unique_ptr<TForm> form);

  std::string program_name_;
  std::unique_ptr<TApplicationBackend> backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::string title_;
  std::string help_file_;
  bool terminated_ = false;
};

// The one application object; null before it is made and after it is gone.
extern TApplication* Application;

}  // namespace quembrel
